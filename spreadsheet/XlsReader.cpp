/*
 * Reads the cells of one worksheet from a BIFF5/7 or BIFF8 workbook held in an OLE2 container.
 * readFileStream or readXlsBytes first checks the container directory through checkOle2Directory,
 * then opens the container with libgsf and copies its workbook stream into memory. readBiffStream
 * walks that stream with Records: readGlobals gathers the code page, date mode, formats, XF format
 * ids, sheet list, active tab and shared strings into a Globals. It then seeks to the chosen
 * sheet's BOUNDSHEET offset, where SheetReader turns cell records into text through StyleFormats,
 * and record bodies split over CONTINUE records are read through Pieces. A failure clears the
 * collected cells, and WorkbookLimits caps each step.
 */
#include "XlsReader.h"

#include <cstring>
#include <mutex>
#include <optional>

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include "NumberFormat.h"
#include "Ole2Directory.h"

using namespace Qt::Literals::StringLiterals;

namespace spreadsheet {

namespace {

// Record types of BIFF5/7 and BIFF8 ([MS-XLS] 2.3).
constexpr quint16 rtFormula = 0x0006;
constexpr quint16 rtEof = 0x000A;
constexpr quint16 rtDateMode = 0x0022;
constexpr quint16 rtFilePass = 0x002F;
constexpr quint16 rtContinue = 0x003C;
constexpr quint16 rtWindow1 = 0x003D;
constexpr quint16 rtCodePage = 0x0042;
constexpr quint16 rtBoundSheet = 0x0085;
constexpr quint16 rtMulRk = 0x00BD;
constexpr quint16 rtMulBlank = 0x00BE;
constexpr quint16 rtRString = 0x00D6;
constexpr quint16 rtXf = 0x00E0;
constexpr quint16 rtMergedCells = 0x00E5;
constexpr quint16 rtSst = 0x00FC;
constexpr quint16 rtLabelSst = 0x00FD;
constexpr quint16 rtBlank = 0x0201;
constexpr quint16 rtNumber = 0x0203;
constexpr quint16 rtLabel = 0x0204;
constexpr quint16 rtBoolErr = 0x0205;
constexpr quint16 rtString = 0x0207;
constexpr quint16 rtRk = 0x027E;
constexpr quint16 rtFormat = 0x041E;
constexpr quint16 rtBof = 0x0809;

// The BOF substream kind of the workbook globals; bofWorksheet below is the kind a sheet's offset
// must lead to.
constexpr quint16 bofGlobals = 0x0005;

// A cell names its XF in 16 bits, so no more than 65536 XF records can ever be referenced; later
// ones are dropped.
constexpr size_t maxXfs = 65536;
constexpr qsizetype maxFormatCode = 255; // spreadsheets keep no longer code; NumberFormat reads one as General
constexpr quint16 bofWorksheet = 0x0010;

// Little-endian, and the caller has already checked that the bytes lie inside the record: bytes
// 0x34 0x12 give 0x1234.
quint16 u16(const uchar *p)
{
    return static_cast<quint16>(p[0] | (p[1] << 8));
}

quint32 u32(const uchar *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// Builds the eight little-endian bytes into one 64-bit pattern, then copies its bits into a double
// rather than casting pointers.
double f64(const uchar *p)
{
    const quint64 bits = quint64(u32(p)) | (quint64(u32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// An RK number: a 30-bit integer or the top 30 bits of a double, divided by 100 when the lowest bit says so.
double rkValue(quint32 rk)
{
    // Bit 1 picks the kind, and bit 0 the division by 100.
    double v;
    // Integer form: the arithmetic shift keeps the sign. For example, rk = 406 has bit 1 set and
    // bit 0 clear, so the value is 406 >> 2 = 101; rk = 407 gives 101 / 100 = 1.01.
    if (rk & 2) {
        v = double(static_cast<qint32>(rk) >> 2);
    } else {
        // Float form: the 30 bits become the high half of a double with the two flag bits cleared
        // and the low 32 bits zero.
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100 : v;
}

// Maps a BIFF error code to the text a spreadsheet shows for it; for any other code it clears
// `known` and returns an empty string, which boolOrError turns into "#N/A".
QString errorText(quint8 code, bool &known)
{
    known = true;
    switch (code) {
    case 0x00:
        return u"#NULL!"_s;
    case 0x07:
        return u"#DIV/0!"_s;
    case 0x0F:
        return u"#VALUE!"_s;
    case 0x17:
        return u"#REF!"_s;
    case 0x1D:
        return u"#NAME?"_s;
    case 0x24:
        return u"#NUM!"_s;
    case 0x2A:
        return u"#N/A"_s;
    case 0x2B:
        return u"#GETTING_DATA"_s;
    default:
        known = false;
        return {};
    }
}

// A view into the workbook stream's bytes, owning nothing: it is valid only while the QByteArray
// holding the stream lives.
struct Span
{
    const uchar *data = nullptr;
    quint32 size = 0;
};

// A record's type and body, the 4-byte header left out of the body.
struct Record
{
    quint16 type = 0;
    Span body;
};

// The records of a stream, each header and length checked against what is left of it.
class Records
{
public:
    // End comes only when the position is exactly at the stream's end; a header or body that
    // overruns it is Damaged.
    enum class Step { Record, End, Damaged };

    explicit Records(QByteArrayView stream)
        : m_data(reinterpret_cast<const uchar *>(stream.data()))
        , m_size(static_cast<quint64>(stream.size()))
    {
    }

    // A position equal to the size is allowed, and next() then reports End; it is used to jump to
    // a sheet's BOUNDSHEET offset.
    bool seek(quint64 pos)
    {
        if (pos > m_size)
            return false;
        m_pos = pos;
        return true;
    }

    // The header is the type, then the body length, each 16 bits.
    Step next(Record &r)
    {
        if (m_pos == m_size)
            return Step::End;
        if (m_size - m_pos < 4)
            return Step::Damaged;
        const quint16 type = u16(m_data + m_pos);
        const quint16 length = u16(m_data + m_pos + 2);
        // The check above guarantees at least 4 bytes are left, so this subtraction cannot wrap.
        // For example, with 10 bytes left and a length of 8, 8 > 6 gives Damaged.
        if (length > m_size - m_pos - 4)
            return Step::Damaged;
        r.type = type;
        r.body = {m_data + m_pos + 4, length};
        m_pos += 4 + quint64(length);
        return Step::Record;
    }

    // The CONTINUE records that follow, which carry on the record just read.
    void takeContinues(std::vector<Span> &pieces)
    {
        // Stops at the first record of another type or at a CONTINUE too short for its length,
        // leaving the position there.
        while (m_size - m_pos >= 4 && u16(m_data + m_pos) == rtContinue) {
            const quint16 length = u16(m_data + m_pos + 2);
            if (length > m_size - m_pos - 4)
                return; // the next step reports it
            pieces.push_back({m_data + m_pos + 4, length});
            m_pos += 4 + quint64(length);
        }
    }

private:
    const uchar *m_data;
    quint64 m_size;
    quint64 m_pos = 0;
};

// A record with its CONTINUE records, read as one: bytes run on from one piece into the next, except inside the
// characters of a BIFF8 string, where each new piece begins with a byte telling whether they are one byte
// (compressed) or two bytes (UTF-16LE) wide.
class Pieces
{
public:
    // Fills m_after backwards, so each entry is the sum of the sizes after it: sizes 5, 3, 4 give
    // 7, 4, 0.
    explicit Pieces(std::vector<Span> pieces)
        : m_pieces(std::move(pieces))
        , m_after(m_pieces.size(), 0)
    {
        for (size_t i = m_pieces.size(); i-- > 1;)
            m_after[i - 1] = m_after[i] + m_pieces[i].size;
    }

    // The rest of the current piece plus everything after it: at offset 2 in the first piece of 5,
    // 3, 4, this is 3 + 7 = 10.
    quint64 left() const
    {
        return m_index < m_pieces.size() ? m_pieces[m_index].size - m_offset + m_after[m_index] : 0;
    }

    // settle() first, so that exhausted or empty pieces do not count as data.
    bool atEnd()
    {
        settle();
        return m_index >= m_pieces.size();
    }

    // Bytes flow across piece boundaries with no flag byte taken out. On false, `out` may already
    // hold part of the bytes.
    bool read(uchar *out, quint32 n)
    {
        while (n > 0) {
            settle();
            if (m_index >= m_pieces.size())
                return false;
            const Span &p = m_pieces[m_index];
            const quint32 take = std::min(n, p.size - m_offset);
            std::memcpy(out, p.data + m_offset, take);
            out += take;
            m_offset += take;
            n -= take;
        }
        return true;
    }

    // Like read() but copies nothing; it is used to pass over rich-text runs and phonetic data.
    bool skip(quint64 n)
    {
        while (n > 0) {
            settle();
            if (m_index >= m_pieces.size())
                return false;
            const quint32 take = static_cast<quint32>(std::min<quint64>(n, m_pieces[m_index].size - m_offset));
            m_offset += take;
            n -= take;
        }
        return true;
    }

    // Handles piece boundaries itself instead of calling settle(), because each new piece starts
    // with a flag byte whose bit 0 replaces the caller's width. The reserve is capped by left(),
    // so a crafted count cannot reserve more than the data holds.
    bool chars(quint32 count, bool wide, QString &out)
    {
        out.clear();
        out.reserve(static_cast<qsizetype>(std::min<quint64>(count, left())));
        while (count > 0) {
            if (m_index >= m_pieces.size())
                return false;
            if (m_offset == m_pieces[m_index].size) {
                ++m_index;
                m_offset = 0;
                if (m_index >= m_pieces.size() || m_pieces[m_index].size == 0)
                    return false;
                // An empty next piece has no flag byte and fails above.
                wide = m_pieces[m_index].data[0] & 1;
                m_offset = 1;
                continue;
            }
            const Span &p = m_pieces[m_index];
            const quint32 avail = p.size - m_offset;
            const uchar *at = p.data + m_offset;
            if (wide) {
                // Whole characters only. For example, with 5 wide characters wanted and 7 bytes
                // left in the piece, 3 are taken; the single byte left then gives take = 0 and the
                // read fails.
                const quint32 take = std::min(count, avail / 2);
                if (take == 0)
                    return false; // half a character before the boundary
                for (quint32 i = 0; i < take; ++i)
                    out += QChar(char16_t(u16(at + 2 * i)));
                m_offset += take * 2;
                count -= take;
            } else {
                const quint32 take = std::min(count, avail);
                // A compressed character is the low byte of its UTF-16 unit, so reading it as
                // Latin-1 gives the same character.
                out += QLatin1StringView(reinterpret_cast<const char *>(at), take);
                m_offset += take;
                count -= take;
            }
        }
        return true;
    }

    bool bytes(quint32 count, QByteArray &out)
    {
        // The count is checked against what is left before resize, so a crafted length allocates
        // no more than the record holds.
        if (count > left())
            return false;
        out.resize(count);
        return read(reinterpret_cast<uchar *>(out.data()), count);
    }

private:
    // Moves past every piece that is used up, empty ones included.
    void settle()
    {
        while (m_index < m_pieces.size() && m_offset == m_pieces[m_index].size) {
            ++m_index;
            m_offset = 0;
        }
    }

    std::vector<Span> m_pieces;
    std::vector<quint64> m_after; // bytes in the pieces after each one
    size_t m_index = 0;
    // The read position inside the current piece.
    quint32 m_offset = 0;
};

// The code page of BIFF5 byte strings as a converter name.
QByteArray codePageName(quint16 cp)
{
    // Turns CODEPAGE values into names a QStringDecoder may know. 874 and 1250 to 1258 get
    // "windows-", and any other unlisted value gets "cp": 1251 gives "windows-1251", 437 gives
    // "cp437". readGlobals keeps a name only if a decoder for it is valid.
    switch (cp) {
    case 367:
        return "US-ASCII";
    case 932:
        return "windows-31j";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1200:
        return "UTF-16LE";
    case 10000:
    case 32768:
        return "macintosh";
    case 32769:
        return "windows-1252";
    default:
        if (cp == 874 || (cp >= 1250 && cp <= 1258))
            return "windows-" + QByteArray::number(cp);
        return "cp" + QByteArray::number(cp);
    }
}

// What the workbook globals say.
struct Globals
{
    // Set from the BOF version in readGlobals before any string is read.
    bool biff8 = true;
    bool date1904 = false;
    // Used when the globals hold no CODEPAGE record, or only one that has no converter.
    QByteArray codePage = "windows-1252";
    mutable std::optional<QStringDecoder> decoder; // made at the first byte string, once the code page is known
    QHash<int, QString> formatCodes;               // FORMAT records by id
    std::vector<quint16> xfFormatIds;              // every XF record's format id, in record order
    struct Sheet
    {
        // The stream position of the sheet's own BOF record, where readBiffStream seeks.
        quint32 offset = 0;
        quint8 type = 0; // 0 worksheet, 1 macro sheet, 2 chart, 6 VB module
        QString name;
    };
    std::vector<Sheet> sheets;
    // Counts every BOUNDSHEET entry, chart and macro sheets included; listWorksheets turns it into
    // an index among worksheets.
    int activeTab = 0;
    // Only the first WINDOW1 record sets the active tab.
    bool window1Seen = false;
    // Indexed by the 32-bit index of LABELSST records; an index past its end is Damaged.
    std::vector<QString> sst;
};

// Reads a string as cells and formats hold it: BIFF8 XLUnicodeString (length, flags, characters) or BIFF5
// (length, bytes in the workbook's code page). The length is 16 bits, or 8 where `shortLength`.
bool readString(Pieces &p, const Globals &g, bool shortLength, QString &out)
{
    uchar head[2] = {0, 0};
    if (!p.read(head, shortLength ? 1 : 2))
        return false;
    // In BIFF8 the count is characters; in BIFF5 it is bytes.
    const quint32 count = shortLength ? head[0] : u16(head);
    if (g.biff8) {
        uchar flags = 0;
        if (!p.read(&flags, 1))
            return false;
        // Flag bit 0 says two-byte characters; rich-text and phonetic extras are not part of this
        // string form.
        return p.chars(count, flags & 1, out);
    }
    QByteArray bytes;
    if (!p.bytes(count, bytes))
        return false;
    // Made lazily and kept on the const Globals through `mutable`; Stateless so that each string
    // decodes on its own.
    if (!g.decoder)
        g.decoder.emplace(g.codePage.constData(), QStringConverter::Flag::Stateless);
    // Falls back to Latin-1 when the decoder has no valid converter.
    out = g.decoder->isValid() ? g.decoder->decode(bytes) : QString::fromLatin1(bytes);
    return true;
}

// The usual outcome for a workbook that breaks the structure the reader expects.
ReadOutcome damaged(const QString &what)
{
    return failed(WorkbookFailure::Damaged, what);
}

// The shared strings: XLUnicodeRichExtendedString after XLUnicodeRichExtendedString, rich-text runs and phonetic
// data skipped, over SST and CONTINUE records. A string past the cell cap fails before it is read.
ReadOutcome readSst(Pieces &p, qint64 maxCellBytes, std::vector<QString> &sst)
{
    // One outcome shared by every structural failure below.
    const ReadOutcome bad = damaged(u"bad shared string table"_s);
    uchar head[8];
    // The SST body starts with a total count and a unique count, 4 bytes each; only the unique
    // count drives the loop.
    if (!p.read(head, 8))
        return bad;
    const quint32 unique = u32(head + 4);
    // Three bytes at least per string: a crafted count reserves no more than the data could hold.
    sst.reserve(static_cast<size_t>(std::min<quint64>(unique, p.left() / 3)));
    for (quint32 i = 0; i < unique; ++i) {
        if (p.atEnd())
            return {}; // fewer strings than counted: a reference past them fails later
        uchar h[3];
        if (!p.read(h, 3))
            return bad;
        // Each string header is a 16-bit character count and a flags byte: 0x01 wide, 0x04
        // phonetic block, 0x08 rich-text runs.
        const quint32 count = u16(h);
        const uchar flags = h[2];
        quint16 runs = 0;
        qint32 extSize = 0;
        if (flags & 0x08) {
            uchar r[2];
            if (!p.read(r, 2))
                return bad;
            runs = u16(r);
        }
        if (flags & 0x04) {
            uchar e[4];
            if (!p.read(e, 4))
                return bad;
            // The phonetic block's size is read as signed, and a negative one is refused before it
            // can be skipped.
            extSize = static_cast<qint32>(u32(e));
            if (extSize < 0)
                return bad;
        }
        // Checked before any character is read, so a huge count fails as TooLarge rather than
        // allocating.
        if (utf16Bytes(count) > maxCellBytes)
            return failed(WorkbookFailure::TooLarge, u"a shared string passes the cell cap"_s);
        QString text;
        // The order follows the layout: characters, then 4 bytes per rich-text run, then the
        // phonetic block.
        if (!p.chars(count, flags & 1, text) || !p.skip(quint64(runs) * 4) || !p.skip(quint64(extSize)))
            return bad;
        sst.push_back(std::move(text));
    }
    return {};
}

// Reads from the start of the stream through the globals' EOF, leaving `records` just past it. The
// first record must be a BOF of the globals kind, with version 0x0600 and up read as BIFF8 and
// 0x0500 and up as BIFF5; a version such as 0x0400 fails with the detail "BIFF version 0400".
ReadOutcome readGlobals(Records &records, const WorkbookLimits &limits, Globals &g)
{
    Record r;
    if (records.next(r) != Records::Step::Record || r.type != rtBof || r.body.size < 4)
        return failed(WorkbookFailure::Unsupported, u"the workbook stream begins with no BIFF5 or BIFF8 BOF"_s);
    const quint16 version = u16(r.body.data);
    const quint16 kind = u16(r.body.data + 2);
    if (kind != bofGlobals)
        return failed(WorkbookFailure::Unsupported, u"the workbook stream begins with no workbook globals"_s);
    if (version >= 0x0600)
        g.biff8 = true;
    else if (version >= 0x0500)
        g.biff8 = false;
    else
        return failed(WorkbookFailure::Unsupported, u"BIFF version %1"_s.arg(version, 4, 16, QChar(u'0')));

    // Record types not listed below are passed over; the stream ending before EOF is Damaged.
    for (;;) {
        const Records::Step step = records.next(r);
        if (step == Records::Step::End)
            return damaged(u"the workbook globals end without EOF"_s);
        if (step == Records::Step::Damaged)
            return damaged(u"a record runs past the end of the workbook stream"_s);
        const uchar *d = r.body.data;
        const quint32 n = r.body.size;
        switch (r.type) {
        case rtEof:
            return {};
        case rtFilePass:
            // Stops at once: what follows FILEPASS cannot be read as plain records.
            return failed(WorkbookFailure::Encrypted, u"password-protected workbook"_s);
        case rtCodePage:
            if (n >= 2) {
                const QByteArray name = codePageName(u16(d));
                // Accepts the code page only when a converter exists, and drops any decoder made
                // for the old one so that the next string uses the new one.
                if (QStringDecoder(name.constData()).isValid()) {
                    g.codePage = name;
                    g.decoder.reset();
                }
            }
            break;
        case rtDateMode:
            if (n >= 2)
                g.date1904 = u16(d) == 1;
            break;
        case rtWindow1:
            if (!g.window1Seen && n >= 12) {
                // The active tab is at byte 10 of WINDOW1.
                g.activeTab = u16(d + 10);
                g.window1Seen = true;
            }
            break;
        case rtBoundSheet: {
            if (n < 6)
                return damaged(u"short BOUNDSHEET record"_s);
            Pieces p({{d + 6, n - 6}});
            QString name;
            if (!readString(p, g, true, name))
                name.clear(); // the name is only shown: a bad one costs the sheet nothing
            g.sheets.push_back({u32(d), d[5], std::move(name)});
            break;
        }
        case rtXf:
            if (n < 4)
                return damaged(u"short XF record"_s);
            // The XF's format id is at byte 2; records past the cap are dropped, so the styles
            // keep their record order.
            if (g.xfFormatIds.size() < maxXfs) // a cell names its XF in 16 bits
                g.xfFormatIds.push_back(u16(d + 2));
            break;
        case rtFormat: {
            if (n < 2)
                return damaged(u"short FORMAT record"_s);
            Pieces p({{d + 2, n - 2}});
            QString code;
            if (!readString(p, g, !g.biff8, code))
                return damaged(u"bad FORMAT record"_s);
            // A later record with the same id replaces the earlier one; a code longer than
            // maxFormatCode is kept as "General".
            g.formatCodes.insert(u16(d), code.size() > maxFormatCode ? u"General"_s : code);
            break;
        }
        case rtSst: {
            // The SST and its CONTINUE records are read as one body.
            std::vector<Span> pieces{r.body};
            records.takeContinues(pieces);
            Pieces p(std::move(pieces));
            const ReadOutcome o = readSst(p, limits.maxCellBytes, g.sst);
            if (!o.ok())
                return o;
            break;
        }
        default:
            break;
        }
    }
}

// Adds one style per XF in record order, so the XF index a cell names is the style index passed to
// forStyle. Ids without a stored code use builtinNumberFormat.
StyleFormats buildFormats(const Globals &g, int maxNumberFormats)
{
    StyleFormats f(maxNumberFormats);
    for (const quint16 id : g.xfFormatIds) {
        // 14 and 22 show the short date of the settings, whatever code the writer stored for them.
        const auto it = g.formatCodes.constFind(id);
        const bool stored = it != g.formatCodes.cend() && id != 14 && id != 22;
        f.addStyle(stored ? *it : builtinNumberFormat(id));
    }
    return f;
}

// Turns the cell records of one worksheet into cells and merged areas, running each value through
// the cap guards before it is stored. It keeps references to the Globals, StyleFormats, cell
// vector and merge list it is given, so it must not outlive them. A FORMULA with a text result
// leaves its cell pending until the STRING record that follows.
class SheetReader
{
public:
    SheetReader(const Globals &g, StyleFormats &f, const WorkbookLimits &limits, std::vector<SheetCell> &cells,
                std::vector<MergedArea> &merges)
        : m_g(g)
        , m_f(f)
        , m_guard(limits.maxCells)
        , m_text(limits)
        , m_maxMergedAreas(limits.maxMergedAreas)
        , m_maxNumberFormats(limits.maxNumberFormats)
        , m_cells(cells)
        , m_merges(merges)
    {
    }

    // Starts at the position readBiffStream sought to; that record must be a worksheet BOF.
    ReadOutcome read(Records &records)
    {
        Record r;
        if (records.next(r) != Records::Step::Record || r.type != rtBof || r.body.size < 4
            || u16(r.body.data + 2) != bofWorksheet)
            return damaged(u"the sheet's offset holds no worksheet BOF"_s);
        int depth = 0; // inside a chart or object substream embedded in the sheet
        for (;;) {
            const Records::Step step = records.next(r);
            if (step == Records::Step::End)
                return damaged(u"the worksheet ends without EOF"_s);
            if (step == Records::Step::Damaged)
                return damaged(u"a record runs past the end of the workbook stream"_s);
            // BOF and EOF pairs of embedded substreams change only the depth, and records inside
            // them are skipped, so chart data is not taken for cells.
            if (r.type == rtBof) {
                ++depth;
                continue;
            }
            if (r.type == rtEof) {
                if (depth == 0)
                    return {};
                --depth;
                continue;
            }
            if (depth > 0)
                continue;
            const ReadOutcome o = cellRecord(r, records);
            if (!o.ok())
                return o;
        }
    }

private:
    ReadOutcome add(quint32 row, quint32 col, QString text)
    {
        // Any cell record ends the wait for a STRING record, even one that adds no text.
        m_pendingString.reset();
        // An empty value costs no cap and is not stored.
        if (text.isEmpty())
            return {};
        if (col >= maxSheetColumns)
            return failed(WorkbookFailure::TooLarge, u"cell outside the sheet"_s);
        if (!m_guard.add(row, col))
            return failed(WorkbookFailure::TooLarge, u"used range past the cell cap"_s);
        // Counts the text before storing it, so the sheet text cap fails before the cell is kept.
        const ReadOutcome o = m_text.add(text); // a shared string counts at every use
        if (!o.ok())
            return o;
        m_cells.add(row, col, std::move(text));
        return {};
    }

    ReadOutcome addNumber(quint32 row, quint32 col, quint16 xf, double value)
    {
        // forStyle returns null once more distinct formats are in use than the limit allows.
        const NumberFormat *format = m_f.forStyle(xf);
        if (!format)
            return failed(WorkbookFailure::TooLarge, u"more than %1 number formats in use"_s.arg(m_maxNumberFormats));
        return add(row, col, format->format(value, m_g.date1904));
    }

    ReadOutcome cellRecord(const Record &r, Records &records)
    {
        // Cell records share one layout: the row at byte 0, the column at 2, the XF at 4, then the
        // value.
        const uchar *d = r.body.data;
        const quint32 n = r.body.size;
        auto tooShort = [&](quint32 need) { return n < need; };
        switch (r.type) {
        case rtNumber:
            if (tooShort(14))
                return damaged(u"short NUMBER record"_s);
            return addNumber(u16(d), u16(d + 2), u16(d + 4), f64(d + 6));
        case rtRk:
            if (tooShort(10))
                return damaged(u"short RK record"_s);
            return addNumber(u16(d), u16(d + 2), u16(d + 4), rkValue(u32(d + 6)));
        case rtMulRk: {
            // MULRK: row, first column, a 6-byte XF and RK pair per cell, and the last column in
            // the final 2 bytes. For example, n = 18 gives 2 cells, and the last column must be
            // first + 1; n = 20 is refused.
            if (n < 6 || (n - 6) % 6 != 0)
                return damaged(u"bad MULRK record"_s);
            const quint32 row = u16(d);
            const quint32 first = u16(d + 2);
            const quint32 count = (n - 6) / 6;
            if (count == 0 || u16(d + n - 2) != first + count - 1)
                return damaged(u"bad MULRK record"_s);
            for (quint32 i = 0; i < count; ++i) {
                const uchar *e = d + 4 + 6 * i;
                const ReadOutcome o = addNumber(row, first + i, u16(e), rkValue(u32(e + 2)));
                if (!o.ok())
                    return o;
            }
            return {};
        }
        case rtBlank:
        // Blanks hold no text, but they do end a pending STRING wait.
        case rtMulBlank:
            m_pendingString.reset();
            return {};
        case rtLabelSst: {
            if (tooShort(10))
                return damaged(u"short LABELSST record"_s);
            // The shared string index is at byte 6; the string is copied, so each use counts
            // against the text cap.
            const quint32 index = u32(d + 6);
            if (index >= m_g.sst.size())
                return damaged(u"shared string index past the table"_s);
            return add(u16(d), u16(d + 2), m_g.sst[index]);
        }
        case rtLabel:
        case rtRString: {
            if (tooShort(6))
                return damaged(u"short LABEL record"_s);
            // The string starts at byte 6 with a 16-bit length, and CONTINUE records may carry the
            // rest of its characters.
            std::vector<Span> pieces{{d + 6, n - 6}};
            records.takeContinues(pieces);
            Pieces p(std::move(pieces));
            QString text;
            if (!readString(p, m_g, false, text))
                return damaged(u"bad LABEL record"_s);
            return add(u16(d), u16(d + 2), std::move(text));
        }
        case rtBoolErr: {
            if (tooShort(8))
                return damaged(u"short BOOLERR record"_s);
            // Byte 6 holds the value and byte 7 says whether it is an error code rather than a
            // boolean.
            return add(u16(d), u16(d + 2), boolOrError(d[6], d[7] != 0));
        }
        case rtFormula: {
            if (tooShort(20))
                return damaged(u"short FORMULA record"_s);
            const quint32 row = u16(d);
            const quint32 col = u16(d + 2);
            const uchar *v = d + 6;
            // An 8-byte result whose last two bytes are not both 0xFF is a double; otherwise byte
            // 0 holds the type: 0 text, 1 boolean, 2 error, 3 empty.
            if (v[6] != 0xFF || v[7] != 0xFF)
                return addNumber(row, col, u16(d + 4), f64(v));
            switch (v[0]) {
            case 0: { // a text result, in the STRING record that follows
                // The order matters: add() clears any pending cell, so the new one is set only
                // after it.
                const ReadOutcome o = add(row, col, QString());
                m_pendingString = std::make_pair(row, col);
                return o;
            }
            case 1:
                return add(row, col, boolOrError(v[2], false));
            case 2:
                return add(row, col, boolOrError(v[2], true));
            case 3:
                return add(row, col, QString());
            default:
                return damaged(u"unknown formula result type"_s);
            }
        }
        case rtString: {
            // Read even when no formula is waiting, so that its CONTINUE records are used up and
            // not met as records of their own.
            std::vector<Span> pieces{r.body};
            records.takeContinues(pieces);
            Pieces p(std::move(pieces));
            QString text;
            if (!readString(p, m_g, false, text))
                return damaged(u"bad STRING record"_s);
            if (!m_pendingString)
                return {}; // no formula waits for it
            const auto [row, col] = *m_pendingString;
            return add(row, col, std::move(text));
        }
        case rtMergedCells: {
            // The count is checked against the body before the loop: each area takes 8 bytes.
            if (tooShort(2) || n < 2 + 8 * quint32(u16(d)))
                return damaged(u"short MERGEDCELLS record"_s);
            const quint32 count = u16(d);
            for (quint32 i = 0; i < count; ++i) {
                const uchar *a = d + 2 + 8 * i;
                // Each reference holds the first row, the last row, the first column and the last
                // column; they are reordered into MergedArea's fields.
                MergedArea m{u16(a), u16(a + 4), u16(a + 2), u16(a + 6)};
                // Reversed corners are swapped so that first is never past last: rows 5 to 2
                // become 2 to 5.
                if (m.lastRow < m.firstRow)
                    std::swap(m.firstRow, m.lastRow);
                if (m.lastCol < m.firstCol)
                    std::swap(m.firstCol, m.lastCol);
                const ReadOutcome o = addMergedArea(m_merges, m, m_maxMergedAreas);
                if (!o.ok())
                    return o;
            }
            return {};
        }
        default:
            return {};
        }
    }

    // An error code errorText does not know is shown as "#N/A".
    QString boolOrError(quint8 value, bool error)
    {
        if (!error)
            return value ? u"TRUE"_s : u"FALSE"_s;
        bool known = false;
        QString text = errorText(value, known);
        return known ? text : u"#N/A"_s;
    }

    const Globals &m_g;
    StyleFormats &m_f;
    UsedRangeGuard m_guard;
    SheetTextGuard m_text;
    qint64 m_maxMergedAreas;
    int m_maxNumberFormats;
    CellCollector m_cells;
    std::vector<MergedArea> &m_merges;
    // The cell of a text-result FORMULA waiting for its STRING record; any other cell record
    // clears it.
    std::optional<std::pair<quint32, quint32>> m_pendingString;
};

// ---- the OLE2 container ------------------------------------------------------------------------------------------

template <typename T>
struct GObjectRef
{
    // Holds one GObject reference and drops it on destruction; copying is deleted so that the
    // reference is released once.
    T *ptr = nullptr;
    GObjectRef() = default;
    explicit GObjectRef(T *p)
        : ptr(p)
    {
    }
    ~GObjectRef()
    {
        if (ptr)
            g_object_unref(ptr);
    }
    GObjectRef(const GObjectRef &) = delete;
    GObjectRef &operator=(const GObjectRef &) = delete;
};

// std::call_once runs gsf_init once per process, even when threads race to it.
void initGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// A stream of the container by name, letter case aside: some writers store "WORKBOOK" or "book".
GsfInput *childNamed(GsfInfile *infile, const char *name)
{
    // ASCII letter case is ignored. A match is returned from gsf_infile_child_by_index, and the
    // caller holds it in a GObjectRef.
    const int n = gsf_infile_num_children(infile);
    for (int i = 0; i < n; ++i) {
        const char *child = gsf_infile_name_by_index(infile, i);
        if (child && g_ascii_strcasecmp(child, name) == 0)
            return gsf_infile_child_by_index(infile, i);
    }
    return nullptr;
}

// The workbook stream of the container, whole.
ReadOutcome readWorkbookStream(GsfInput *input, const WorkbookLimits &limits, QByteArray &bytes)
{
    // The GError is only freed; failure is judged by the null result.
    GError *error = nullptr;
    GObjectRef<GsfInfile> ole(gsf_infile_msole_new(input, &error));
    if (error)
        g_error_free(error);
    if (!ole.ptr)
        return damaged(u"not a readable OLE2 container"_s);
    // "Workbook" is looked for first and "Book" only when it is absent.
    GObjectRef<GsfInput> stream(childNamed(ole.ptr, "Workbook"));
    if (!stream.ptr)
        stream.ptr = childNamed(ole.ptr, "Book");
    if (!stream.ptr) {
        // An encrypted .xlsx is an OLE2 container with an "EncryptedPackage" stream and no workbook stream.
        GObjectRef<GsfInput> package(childNamed(ole.ptr, "EncryptedPackage"));
        if (package.ptr)
            return failed(WorkbookFailure::Encrypted, u"encrypted OOXML package"_s);
        return failed(WorkbookFailure::Unsupported, u"no workbook stream in the OLE2 container"_s);
    }
    const gsf_off_t size = gsf_input_size(stream.ptr);
    // The stream's size is checked against the container file's size and maxFileBytes before the
    // buffer is allocated.
    if (size < 0 || size > gsf_input_size(input) || size > limits.maxFileBytes)
        return damaged(u"the workbook stream is larger than its file"_s);
    bytes = QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized);
    gsf_off_t done = 0;
    while (done < size) {
        // Reads at most 1 MiB per call until the whole stream is in `bytes`.
        const gsf_off_t chunk = std::min<gsf_off_t>(size - done, 1 << 20);
        if (!gsf_input_read(stream.ptr, static_cast<size_t>(chunk), reinterpret_cast<guint8 *>(bytes.data()) + done))
            return damaged(u"the workbook stream cannot be read whole"_s);
        done += chunk;
    }
    return {};
}

// The OLE2 directory is checked through QFile before libgsf parses the container, and the file is
// closed before libgsf opens the path itself.
ReadOutcome readFileStream(const QString &path, const WorkbookLimits &limits, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(WorkbookFailure::CannotRead, file.errorString());
    // The callback reads `size` bytes at `offset` and reports a short read or a failed seek as
    // false.
    const ReadOutcome checked = checkOle2Directory(static_cast<quint64>(file.size()), [&file](quint64 offset, char *out,
                                                                                              quint32 size) {
        return file.seek(static_cast<qint64>(offset)) && file.read(out, size) == qint64(size);
    });
    if (!checked.ok())
        return checked;
    file.close();
    initGsf();
    GError *error = nullptr;
    GObjectRef<GsfInput> input(gsf_input_stdio_new(QFile::encodeName(path).constData(), &error));
    if (error)
        g_error_free(error);
    if (!input.ptr)
        return failed(WorkbookFailure::CannotRead, u"cannot open "_s + path);
    return readWorkbookStream(input.ptr, limits, bytes);
}

} // namespace

namespace {

// The worksheets in BOUNDSHEET order. The active tab counts every sheet; a chart sheet there, or no valid tab, means
// the first worksheet.
std::vector<const Globals::Sheet *> listWorksheets(const Globals &g, Worksheets &sheets)
{
    // Fills `sheets` and returns pointers into g.sheets, which stay valid while `g` lives. For
    // example, types [2, 0, 0] with active tab 2 give two names and active = 1; an active tab of 0
    // (the chart) leaves active at -1, which then becomes 0.
    std::vector<const Globals::Sheet *> found;
    for (size_t tab = 0; tab < g.sheets.size(); ++tab) {
        if (g.sheets[tab].type != 0)
            continue;
        if (g.activeTab >= 0 && tab == static_cast<size_t>(g.activeTab))
            sheets.active = static_cast<int>(found.size());
        sheets.names << g.sheets[tab].name;
        found.push_back(&g.sheets[tab]);
    }
    if (sheets.active < 0 && !found.empty())
        sheets.active = 0;
    return found;
}

} // namespace

// Reads only the globals, no sheet; on failure `sheets` stays empty because it is reset first.
ReadOutcome readBiffSheetNames(QByteArrayView stream, const WorkbookLimits &limits, Worksheets &sheets)
{
    sheets = {};
    Records records(stream);
    Globals g;
    const ReadOutcome r = readGlobals(records, limits, g);
    if (r.ok())
        listWorksheets(g, sheets);
    return r;
}

// Parses the globals, picks the worksheet, reads its cells, sorts them, drops the values merged
// areas hide, and checks the used range; any failure leaves `cells` empty.
ReadOutcome readBiffStream(QByteArrayView stream, const WorkbookLimits &limits, std::vector<SheetCell> &cells,
                           int sheetIndex)
{
    cells.clear();
    Records records(stream);
    Globals g;
    ReadOutcome r = readGlobals(records, limits, g);
    if (!r.ok())
        return r;
    Worksheets sheets;
    const std::vector<const Globals::Sheet *> worksheets = listWorksheets(g, sheets);
    // With the activeSheet sentinel, a workbook without worksheets is an empty sheet, not a
    // failure; an explicit index past the list is Unsupported.
    if (sheetIndex == activeSheet && sheets.active < 0)
        return {}; // no worksheet: an empty sheet
    const int index = sheetIndex == activeSheet ? sheets.active : sheetIndex;
    if (index < 0 || static_cast<size_t>(index) >= worksheets.size())
        return failed(WorkbookFailure::Unsupported, u"no worksheet %1"_s.arg(sheetIndex));
    // The offset comes from BOUNDSHEET and is checked only against the stream's size here;
    // SheetReader checks that a worksheet BOF is there.
    if (!records.seek(worksheets[static_cast<size_t>(index)]->offset))
        return damaged(u"the sheet's offset lies past the workbook stream"_s);
    StyleFormats formats = buildFormats(g, limits.maxNumberFormats);
    std::vector<MergedArea> merges;
    r = SheetReader(g, formats, limits, cells, merges).read(records);
    if (!r.ok()) {
        cells.clear();
        return r;
    }
    sortCells(cells);
    dropMergedAreas(cells, std::move(merges));
    r = checkUsedRange(cells, limits.maxCells);
    if (!r.ok())
        cells.clear();
    return r;
}

// The in-memory form: the directory check reads through a bounds-checked copy from `fileBytes`.
// Because the memory input is made with FALSE, it does not take over the buffer, so `fileBytes`
// must stay alive while `input` is used.
ReadOutcome readXlsBytes(QByteArrayView fileBytes, const WorkbookLimits &limits, std::vector<SheetCell> &cells)
{
    cells.clear();
    const ReadOutcome checked = checkOle2Directory(static_cast<quint64>(fileBytes.size()),
                                                   [fileBytes](quint64 offset, char *out, quint32 size) {
                                                       if (offset > quint64(fileBytes.size())
                                                           || size > quint64(fileBytes.size()) - offset)
                                                           return false;
                                                       std::memcpy(out, fileBytes.data() + offset, size);
                                                       return true;
                                                   });
    if (!checked.ok())
        return checked;
    initGsf();
    GObjectRef<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8 *>(fileBytes.data()),
                                                    static_cast<gsf_off_t>(fileBytes.size()), FALSE));
    if (!input.ptr)
        return damaged(u"not a readable OLE2 container"_s);
    QByteArray stream;
    const ReadOutcome r = readWorkbookStream(input.ptr, limits, stream);
    return r.ok() ? readBiffStream(stream, limits, cells) : r;
}

// The file form, reading either the active sheet or the worksheet at `sheet`.
ReadOutcome readXlsCells(const QString &path, const WorkbookLimits &limits, std::vector<SheetCell> &cells, int sheet)
{
    cells.clear();
    QByteArray stream;
    const ReadOutcome r = readFileStream(path, limits, stream);
    return r.ok() ? readBiffStream(stream, limits, cells, sheet) : r;
}

// Lists worksheet names from a file without reading any sheet's cells.
ReadOutcome readXlsSheetNames(const QString &path, const WorkbookLimits &limits, Worksheets &sheets)
{
    sheets = {};
    QByteArray stream;
    const ReadOutcome r = readFileStream(path, limits, stream);
    return r.ok() ? readBiffSheetNames(stream, limits, sheets) : r;
}

} // namespace spreadsheet
