#include "OoxmlReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QHash>

#include <libxml/parser.h>
#include <minizip/unzip.h>

#include "NumberFormat.h"

using namespace Qt::Literals::StringLiterals;

namespace spreadsheet {

namespace {

// ---- zip bytes in memory, read through minizip's I/O hooks -----------------------------------------------------

struct MemoryStream
{
    const char *data = nullptr;
    quint64 size = 0;
    quint64 pos = 0;
};

voidpf ZCALLBACK memOpen(voidpf, const void *stream, int)
{
    return const_cast<void *>(stream);
}

uLong ZCALLBACK memRead(voidpf, voidpf stream, void *buf, uLong size)
{
    auto *m = static_cast<MemoryStream *>(stream);
    const quint64 n = std::min<quint64>(size, m->pos < m->size ? m->size - m->pos : 0);
    if (n)
        std::memcpy(buf, m->data + m->pos, n);
    m->pos += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK memWrite(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream)
{
    return static_cast<MemoryStream *>(stream)->pos;
}

long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *m = static_cast<MemoryStream *>(stream);
    quint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = m->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = m->size;
    if (offset > m->size || base + offset > m->size)
        return -1;
    m->pos = base + offset;
    return 0;
}

int ZCALLBACK memClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK memError(voidpf, voidpf)
{
    return 0;
}

constexpr qsizetype maxZipEntries = 100000;
constexpr uLong readChunk = 64 * 1024;

// False stops the inflating at once.
using ChunkSink = std::function<bool(const char *data, int size)>;

class ZipArchive
{
public:
    explicit ZipArchive(QByteArrayView bytes, const WorkbookLimits &limits)
        : m_limits(limits)
    {
        m_stream.data = bytes.data();
        m_stream.size = static_cast<quint64>(bytes.size());
        zlib_filefunc64_def io{};
        io.zopen64_file = memOpen;
        io.zread_file = memRead;
        io.zwrite_file = memWrite;
        io.ztell64_file = memTell;
        io.zseek64_file = memSeek;
        io.zclose_file = memClose;
        io.zerror_file = memError;
        m_zip = unzOpen2_64(&m_stream, &io);
    }
    ~ZipArchive()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    const WorkbookLimits &limits() const { return m_limits; }
    qint64 largestEntryInflated() const { return m_largestEntryInflated; }

    // Lists the entries once; part names compare without regard to case.
    ReadOutcome index()
    {
        int rc = unzGoToFirstFile(m_zip);
        while (rc == UNZ_OK) {
            if (static_cast<qsizetype>(m_entries.size()) >= maxZipEntries)
                return failed(WorkbookFailure::TooLarge, u"too many zip entries"_s);
            unz_file_info64 info{};
            char name[1024];
            if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                return failed(WorkbookFailure::Damaged, u"bad zip directory"_s);
            unz64_file_pos pos{};
            if (unzGetFilePos64(m_zip, &pos) != UNZ_OK)
                return failed(WorkbookFailure::Damaged, u"bad zip directory"_s);
            const qsizetype len = static_cast<qsizetype>(std::min<uLong>(info.size_filename, sizeof name - 1));
            // Some writers store "xl\worksheets\sheet1.xml".
            const QString key = QString::fromUtf8(name, len).toLower().replace(u'\\', u'/');
            m_entries.emplace(key, pos); // the first of two equal names wins
            rc = unzGoToNextFile(m_zip);
        }
        if (rc != UNZ_END_OF_LIST_OF_FILE)
            return failed(WorkbookFailure::Damaged, u"bad zip directory"_s);
        return {};
    }

    bool contains(const QString &part) const { return m_entries.count(part.toLower()) > 0; }

    // Hands the entry to `sink` in chunks as it inflates, counted against the cap, until the sink has enough; the
    // size in the header is not trusted. A failure comes after the chunks that inflated before it.
    ReadOutcome inflate(const QString &part, const ChunkSink &sink)
    {
        const auto it = m_entries.find(part.toLower());
        if (it == m_entries.end())
            return failed(WorkbookFailure::Damaged, u"missing part "_s + part);
        unz64_file_pos pos = it->second;
        unz_file_info64 info{};
        if (unzGoToFilePos64(m_zip, &pos) != UNZ_OK
            || unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return failed(WorkbookFailure::Damaged, u"bad zip entry "_s + part);
        if (info.flag & 1)
            return failed(WorkbookFailure::Encrypted, u"encrypted zip entry "_s + part);
        if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
            return failed(WorkbookFailure::Damaged, u"unknown compression in "_s + part);
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return failed(WorkbookFailure::Damaged, u"bad zip entry "_s + part);
        qint64 total = 0;
        ReadOutcome result;
        char buf[readChunk];
        for (;;) {
            const qint64 room = m_limits.maxEntryBytes - total + 1; // one byte past the cap tells that it is passed
            const uLong ask = static_cast<uLong>(std::min<qint64>(readChunk, std::max<qint64>(room, 1)));
            const int n = unzReadCurrentFile(m_zip, buf, ask);
            if (n < 0) {
                result = failed(WorkbookFailure::Damaged, u"bad compressed data in "_s + part);
                break;
            }
            if (n == 0)
                break;
            total += n;
            if (total > m_limits.maxEntryBytes) {
                result = failed(WorkbookFailure::TooLarge, u"zip entry inflates past the cap: "_s + part);
                break;
            }
            if (!sink(buf, n))
                break;
        }
        m_largestEntryInflated = std::max(m_largestEntryInflated, total);
        const int closed = unzCloseCurrentFile(m_zip);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        const bool checksumOk = closed == UNZ_OK || closed == UNZ_CRCERROR; // or every mutation ends here
#else
        const bool checksumOk = closed == UNZ_OK;
#endif
        if (result.ok() && !checksumOk)
            result = failed(WorkbookFailure::Damaged, u"bad checksum in "_s + part);
        return result;
    }

private:
    MemoryStream m_stream;
    unzFile m_zip = nullptr;
    const WorkbookLimits &m_limits;
    qint64 m_largestEntryInflated = 0;
    std::unordered_map<QString, unz64_file_pos> m_entries;
};

// ---- XML as it streams -----------------------------------------------------------------------------------------

// The attributes of one element as libxml2 hands them over: local name, prefix, namespace, value start and end.
class Attributes
{
public:
    Attributes(const xmlChar **attributes, int count)
        : m_attributes(attributes)
        , m_count(count)
    {
    }

    // The raw value of the unprefixed attribute `name`, false when the element has none. Numbers and cell
    // references read it as it stands: an escaped "&" fails them either way.
    bool find(const char *name, std::string_view &value) const
    {
        for (int i = 0; i < m_count; ++i) {
            const xmlChar **a = m_attributes + 5 * i;
            if (!a[1] && std::strcmp(reinterpret_cast<const char *>(a[0]), name) == 0) {
                value = view(a);
                return true;
            }
        }
        return false;
    }

    std::string_view value(const char *name) const
    {
        std::string_view v;
        find(name, v);
        return v;
    }

    QString text(const char *name) const { return decoded(value(name)); }

    // "r:id" under any prefix.
    QString relationshipId() const
    {
        for (int i = 0; i < m_count; ++i) {
            const xmlChar **a = m_attributes + 5 * i;
            if (a[1] && std::strcmp(reinterpret_cast<const char *>(a[0]), "id") == 0)
                return decoded(view(a));
        }
        return {};
    }

private:
    static std::string_view view(const xmlChar **a)
    {
        return {reinterpret_cast<const char *>(a[3]), static_cast<size_t>(a[4] - a[3])};
    }

    // Without entity substitution libxml2 hands an escaped "&" on as "&#38;"; with no DOCTYPE accepted no other
    // entity can reach a value.
    static QString decoded(std::string_view v)
    {
        QString out = QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
        if (v.find('&') != std::string_view::npos)
            out.replace(u"&#38;"_s, u"&"_s);
        return out;
    }

    const xmlChar **m_attributes;
    int m_count;
};

// A part reader sees elements by their local name ("x:row" is "row", as some writers prefix them) and depth (the
// root is 0), and the text of the elements it asks for.
class XmlHandler
{
public:
    virtual ~XmlHandler() = default;
    // True asks for the element's text at its end.
    virtual bool startElement(int depth, std::string_view name, const Attributes &attributes) = 0;
    // `text` is the element's text when it was asked for, else empty; the handler may take it.
    virtual void endElement(int depth, std::string &text) = 0;

    // The first fault the handler found in what the part says, once the part is well-formed XML.
    const ReadOutcome &outcome() const { return m_outcome; }

protected:
    ReadOutcome m_outcome;
};

// Lists a part may hold (sheets, relationships, cell styles, number formats) stop here: far more than any
// spreadsheet writes, and each entry costs memory for the whole read.
constexpr qsizetype maxListedItems = 100000;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The UTF-16 code units that UTF-8 bytes decode to: one for each byte that begins a character, one more for a
// character past U+FFFF.
qint64 utf16Units(const char *data, int size)
{
    qint64 units = 0;
    for (int i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        units += (b & 0xC0) != 0x80;
        units += b >= 0xF0;
    }
    return units;
}

// Counts the attributes of every start tag as the bytes stream in, before libxml2 sees them: libxml2 checks each
// attribute of a tag against all the ones before it, in time that grows with the square of their number (270,000
// take 20 s and more), and calls back only once the whole tag is parsed. An attribute value holds no "<", so the
// "=" signs outside quotes from one "<" to the next count at least the attributes of a start tag there, whatever
// came before; text, comments and CDATA sections count too, which a spreadsheet's part gives no cause to fear.
// Only a stretch long enough to hold that many attributes is counted; a part in UTF-16 is counted whole, by code
// units.
class StartTagGuard
{
public:
    static constexpr int maxAttributes = 1000; // a spreadsheet element has a few dozen at most

    // False once more than maxAttributes "=" signs stand between two "<".
    bool scan(const char *data, int size)
    {
        const auto *p = reinterpret_cast<const uchar *>(data);
        const uchar *end = p + size;
        if (m_width == Width::Unknown)
            m_width = widthOf(p, end);
        if (m_width == Width::Byte)
            return scanBytes(p, end);
        const bool little = m_width == Width::Utf16Le;
        for (; p != end; ++p) {
            if (m_half < 0) {
                m_half = *p;
                continue;
            }
            const uchar low = little ? uchar(m_half) : *p;
            const uchar high = little ? *p : uchar(m_half);
            m_half = -1;
            if (high == 0 && !count(low)) // a character beyond ASCII plays no part in markup
                return false;
        }
        return true;
    }

private:
    enum class Width { Unknown, Byte, Utf16Le, Utf16Be };

    // Shorter than maxAttributes attributes can be: each takes at least a blank, a name, "=" and two quotes. A
    // stretch longer holds a whole block.
    static constexpr qsizetype shortStretch = 4096;
    static constexpr qsizetype blockBytes = shortStretch / 2;

    static Width widthOf(const uchar *p, const uchar *end)
    {
        if (end - p < 2)
            return Width::Byte;
        if ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == '<' && p[1] == 0))
            return Width::Utf16Le;
        if ((p[0] == 0xFE && p[1] == 0xFF) || (p[0] == 0 && p[1] == '<'))
            return Width::Utf16Be;
        return Width::Byte;
    }

    // The bytes of a chunk are looked at a block at a time: a block that holds a "<" (most do, in their first few
    // bytes) lies in no long stretch, so only stretches around a block without one are counted, from the "<" before
    // them. The stretch that the chunk's end cuts is held for the next chunk while short.
    bool scanBytes(const uchar *p, const uchar *end)
    {
        if (m_counting) {
            if (!countStretch(p, end))
                return false;
            if (m_counting)
                return true;
        } else {
            const uchar *lt = find(p, end);
            if (m_held.size() + (lt - p) > shortStretch) {
                startCounting();
                for (const char c : std::as_const(m_held)) {
                    if (!count(static_cast<uchar>(c)))
                        return false;
                }
                m_held.clear();
                if (!countStretch(p, end))
                    return false;
                if (m_counting)
                    return true;
            } else if (lt == end) {
                m_held.append(reinterpret_cast<const char *>(p), lt - p);
                return true;
            } else {
                m_held.clear();
                p = lt + 1;
            }
        }
        // p follows a "<" now.
        const uchar *block = p;
        while (end - block > 0) {
            const qsizetype n = std::min<qsizetype>(blockBytes, end - block);
            if (std::memchr(block, '<', static_cast<size_t>(n))) {
                block += n;
                continue;
            }
            if (n < blockBytes)
                break; // the chunk's end: its stretch is looked at below
            p = lastOpen(p - 1, block) + 1;
            startCounting();
            if (!countStretch(p, end))
                return false;
            if (m_counting)
                return true;
            block = p;
        }
        p = lastOpen(p - 1, end) + 1;
        if (end - p > shortStretch) {
            startCounting();
            return countStretch(p, end);
        }
        m_held = QByteArray(reinterpret_cast<const char *>(p), end - p);
        return true;
    }

    static const uchar *find(const uchar *p, const uchar *end)
    {
        const void *lt = std::memchr(p, '<', static_cast<size_t>(end - p));
        return lt ? static_cast<const uchar *>(lt) : end;
    }

    // The last "<" in [from, to), where *from is one.
    static const uchar *lastOpen(const uchar *from, const uchar *to)
    {
        return static_cast<const uchar *>(memrchr(from, '<', static_cast<size_t>(to - from)));
    }

    void startCounting()
    {
        m_counting = true;
        m_quote = 0;
        m_equals = 0;
    }

    // Counts on from p to the "<" that ends the stretch, p then after it, or to the end; false past the cap.
    bool countStretch(const uchar *&p, const uchar *end)
    {
        for (; p != end && m_counting; ++p) {
            if (!count(*p))
                return false;
        }
        return true;
    }

    // False past the cap; a "<" ends the stretch counted.
    bool count(uchar c)
    {
        switch (c) {
        case '<':
            m_counting = false;
            m_quote = 0;
            m_equals = 0;
            return true;
        case '"':
        case '\'':
            if (!m_quote)
                m_quote = c;
            else if (m_quote == c)
                m_quote = 0;
            return true;
        case '=':
            return m_quote || ++m_equals <= maxAttributes;
        default:
            return true;
        }
    }

    Width m_width = Width::Unknown;
    int m_half = -1;         // the first byte of a UTF-16 unit cut by the chunk's end
    bool m_counting = false; // in a long stretch
    QByteArray m_held;       // a short stretch that the chunk's end cut, without its "<"
    uchar m_quote = 0;
    int m_equals = 0;
};

// Feeds one part to libxml2's push parser chunk by chunk, so memory holds the element path and the asked texts,
// not the document. An asked text stops the part once it passes the cell cap, counted in UTF-16 before its
// "_xHHHH_" escapes are decoded, and so does a handler that finds the part too large: nothing more of it is worth
// inflating. No DOCTYPE is accepted, so no entity beyond the five predefined ones and character references is ever
// expanded, and nothing is loaded. libxml2's own limits stay on (name and markup lengths); the names it keeps and
// the nesting are capped here.
//
// An element's text is its first run of characters, as a tree reader gives it: a run ends at any markup (a child
// element, a comment, a processing instruction, a CDATA section, which is a run of its own), and a run of blanks
// only counts when it is the element's whole content ("<t xml:space="preserve"> </t>").
class XmlStream
{
public:
    XmlStream(XmlHandler &handler, qint64 maxTextBytes)
        : m_handler(handler)
        , m_maxTextBytes(maxTextBytes)
    {
        static const bool initialised = (xmlInitParser(), true);
        Q_UNUSED(initialised);
        m_sax.initialized = XML_SAX2_MAGIC;
        m_sax.startElementNs = onStart;
        m_sax.endElementNs = onEnd;
        m_sax.characters = onCharacters;
        m_sax.ignorableWhitespace = onCharacters;
        m_sax.cdataBlock = onCdata;
        m_sax.comment = onComment;
        m_sax.processingInstruction = onInstruction;
        m_sax.internalSubset = onDoctype;
        m_sax.serror = onError;
    }
    ~XmlStream()
    {
        if (m_ctxt)
            xmlFreeParserCtxt(m_ctxt);
    }
    XmlStream(const XmlStream &) = delete;
    XmlStream &operator=(const XmlStream &) = delete;

    // False once nothing more of the part is worth reading: it is refused as too large, or as bad XML that
    // libxml2 must not be given.
    bool feed(const char *data, int size)
    {
        if (!m_error.isEmpty())
            return m_refused.ok();
        if (!m_tags.scan(data, size)) {
            m_error = u"a start tag of more than %1 attributes"_s.arg(StartTagGuard::maxAttributes);
            return false;
        }
        if (!m_ctxt) {
            const int head = std::min(size, 4); // tells the encoding
            if (!start(data, head))
                return true;
            data += head;
            size -= head;
        }
        xmlParseChunk(m_ctxt, data, size, 0);
        check();
        // libxml2 holds a CDATA section, a comment or a tag whole until its end: one held past twice the cell cap,
        // more than the UTF-8 of any cell within it, is refused as that cell would be.
        const qint64 held = m_ctxt->input ? m_ctxt->input->end - m_ctxt->input->cur : 0;
        if (m_refused.ok() && held > 2 * m_maxTextBytes + qint64(readChunk))
            refuse(failed(WorkbookFailure::TooLarge, u"markup held past the cell cap"_s));
        return m_refused.ok();
    }

    // False with error() set when the document is not well-formed.
    bool finish()
    {
        if (m_error.isEmpty() && (m_ctxt || start(nullptr, 0))) {
            xmlParseChunk(m_ctxt, nullptr, 0, 1);
            check();
        }
        return m_error.isEmpty();
    }

    const QString &error() const { return m_error; }
    const ReadOutcome &refused() const { return m_refused; }

private:
    // The parser keeps every name it met and every open element for the whole part.
    static constexpr int maxNames = 10000; // a spreadsheet part uses a few hundred
    static constexpr int maxDepth = 256;   // and nests about ten deep

    bool start(const char *data, int size)
    {
        m_ctxt = xmlCreatePushParserCtxt(&m_sax, this, data, size, nullptr);
        if (!m_ctxt) {
            m_error = u"out of memory"_s;
            return false;
        }
        xmlCtxtUseOptions(m_ctxt, XML_PARSE_NONET);
        m_ctxt
            ->replaceEntities = 0; // whatever the process-wide default: attribute values keep "&#38;" (see Attributes)
        return true;
    }

    void check()
    {
        if (m_ctxt->wellFormed && !m_ctxt->disableSAX && m_stopped.isEmpty())
            return;
        if (!m_stopped.isEmpty())
            m_error = m_stopped;
        else if (!m_fatal.isEmpty())
            m_error = m_fatal;
        else
            m_error = u"not well-formed"_s;
    }

    void stop(const QString &why)
    {
        if (m_stopped.isEmpty())
            m_stopped = why;
        xmlStopParser(m_ctxt);
    }

    void refuse(const ReadOutcome &why)
    {
        if (m_refused.ok())
            m_refused = why;
        stop(why.detail);
    }

    void refuseWhenTooLarge()
    {
        if (m_handler.outcome().failure == WorkbookFailure::TooLarge)
            refuse(m_handler.outcome());
    }

    void clearRun()
    {
        m_run.clear();
        m_runUnits = 0;
    }

    void appendRun(const xmlChar *data, int size)
    {
        const auto *chars = reinterpret_cast<const char *>(data);
        m_runUnits += utf16Units(chars, size);
        if (utf16Bytes(m_runUnits) > m_maxTextBytes) {
            refuse(failed(WorkbookFailure::TooLarge, u"a text passes the cell cap"_s));
            return;
        }
        m_run.append(chars, static_cast<size_t>(size));
    }

    bool capturing() const { return m_captureDepth == m_depth && !m_taken; }

    // Markup ends the run of characters before it; a CDATA section's run is kept even when blank.
    void endRun(bool atElementEnd)
    {
        if (m_inCdata) {
            m_inCdata = false;
            if (capturing()) {
                m_text.swap(m_run);
                m_taken = true;
            }
            clearRun();
            return;
        }
        if (!capturing() || m_run.empty())
            return;
        const bool blank = m_run.find_first_not_of(" \t\r\n") == std::string::npos;
        if (!blank || (atElementEnd && !m_hadChildElement)) {
            m_text.swap(m_run);
            m_taken = true;
        }
        clearRun();
    }

    static void onStart(void *self, const xmlChar *localName, const xmlChar *, const xmlChar *, int, const xmlChar **,
                        int attributeCount, int, const xmlChar **attributes)
    {
        auto *s = static_cast<XmlStream *>(self);
        if (xmlDictSize(s->m_ctxt->dict) > maxNames) {
            s->stop(u"more than %1 names"_s.arg(maxNames));
            return;
        }
        if (s->m_depth + 1 >= maxDepth) {
            s->stop(u"elements nested deeper than %1"_s.arg(maxDepth));
            return;
        }
        if (s->m_depth >= 0 && s->m_captureDepth == s->m_depth) {
            s->endRun(false);
            s->m_hadChildElement = true;
        } else {
            s->m_inCdata = false;
        }
        ++s->m_depth;
        const bool wantsText = s->m_handler.startElement(s->m_depth, reinterpret_cast<const char *>(localName),
                                                         Attributes(attributes, attributeCount));
        s->refuseWhenTooLarge();
        if (wantsText && s->m_captureDepth < 0) {
            s->m_captureDepth = s->m_depth;
            s->m_taken = false;
            s->m_hadChildElement = false;
            s->clearRun();
            s->m_text.clear();
        }
    }

    static void onEnd(void *self, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        auto *s = static_cast<XmlStream *>(self);
        s->endRun(true);
        if (s->m_captureDepth == s->m_depth) {
            s->m_captureDepth = -1;
            s->m_handler.endElement(s->m_depth, s->m_text);
            s->m_text.clear();
        } else {
            std::string none;
            s->m_handler.endElement(s->m_depth, none);
        }
        s->refuseWhenTooLarge();
        --s->m_depth;
    }

    static void onCharacters(void *self, const xmlChar *data, int size)
    {
        auto *s = static_cast<XmlStream *>(self);
        if (s->m_inCdata)
            s->endRun(false);
        if (s->capturing())
            s->appendRun(data, size);
    }

    // A long section comes in several blocks.
    static void onCdata(void *self, const xmlChar *data, int size)
    {
        auto *s = static_cast<XmlStream *>(self);
        if (!s->m_inCdata) {
            s->endRun(false);
            s->m_inCdata = true;
        }
        if (s->capturing())
            s->appendRun(data, size);
    }

    static void onComment(void *self, const xmlChar *) { static_cast<XmlStream *>(self)->endRun(false); }

    static void onInstruction(void *self, const xmlChar *, const xmlChar *)
    {
        static_cast<XmlStream *>(self)->endRun(false);
    }

    static void onDoctype(void *self, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        static_cast<XmlStream *>(self)->stop(u"DOCTYPE is not accepted"_s);
    }

    static void onError(void *self, xmlErrorPtr error)
    {
        auto *s = static_cast<XmlStream *>(self);
        if (error && error->level == XML_ERR_FATAL && s->m_fatal.isEmpty())
            s->m_fatal = u"%1 at line %2"_s.arg(text(error->message ? error->message : "").trimmed()).arg(error->line);
    }

    XmlHandler &m_handler;
    StartTagGuard m_tags;
    xmlSAXHandler m_sax{};
    xmlParserCtxtPtr m_ctxt = nullptr;
    QString m_error;
    QString m_stopped;       // why a callback stopped the parser
    QString m_fatal;         // libxml2's first fatal error
    int m_depth = -1;        // of the innermost open element
    int m_captureDepth = -1; // of the element whose text is asked for, -1 for none
    bool m_taken = false;    // its text is found
    bool m_hadChildElement = false;
    bool m_inCdata = false;
    qint64 m_maxTextBytes;
    ReadOutcome m_refused; // why the part is too large
    std::string m_run;
    qint64 m_runUnits = 0; // of m_run, as UTF-16
    std::string m_text;
};

// Reads one part as it inflates. A broken zip entry wins over bad XML, as the entry is read to its end either way;
// a part found too large is read no further.
ReadOutcome parsePart(ZipArchive &zip, const QString &part, XmlHandler &handler)
{
    XmlStream xml(handler, zip.limits().maxCellBytes);
    const ReadOutcome r = zip.inflate(part, [&xml](const char *data, int size) { return xml.feed(data, size); });
    if (!r.ok())
        return r;
    if (!xml.refused().ok())
        return failed(WorkbookFailure::TooLarge, xml.refused().detail + u" in "_s + part);
    if (!xml.finish())
        return failed(WorkbookFailure::Damaged, u"bad XML in %1: %2"_s.arg(part, xml.error()));
    return handler.outcome();
}

// ---- parts and relationships -----------------------------------------------------------------------------------

struct Relationship
{
    QString type;
    QString target; // resolved part name
};

struct Relationships
{
    QHash<QString, Relationship> byId;
    QList<Relationship> ordered;
};

QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// "worksheets/sheet1.xml" from "xl/workbook.xml" is "xl/worksheets/sheet1.xml"; "/xl/x.xml" is absolute.
QString resolvePart(const QString &sourceFolder, const QString &target)
{
    QStringList segments;
    const QString full = target.startsWith(u'/') ? target.mid(1)
                                                 : (sourceFolder.isEmpty() ? target : sourceFolder + u'/' + target);
    for (const QString &seg : full.split(u'/', Qt::SkipEmptyParts)) {
        if (seg == u"."_s)
            continue;
        if (seg == u".."_s) {
            if (!segments.isEmpty())
                segments.removeLast();
            continue;
        }
        segments << seg;
    }
    return segments.join(u'/');
}

QString relsPartOf(const QString &part)
{
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + u"_rels/"_s + file + u".rels"_s;
}

class RelationshipsReader final : public XmlHandler
{
public:
    RelationshipsReader(const QString &sourceFolder, Relationships &rels)
        : m_folder(sourceFolder)
        , m_rels(rels)
    {
    }
    bool startElement(int depth, std::string_view name, const Attributes &attributes) override
    {
        if (depth != 1 || name != "Relationship" || !m_outcome.ok())
            return false;
        if (attributes.value("TargetMode") == "External")
            return false;
        if (m_rels.ordered.size() >= maxListedItems) {
            m_outcome = failed(WorkbookFailure::TooLarge, u"too many relationships"_s);
            return false;
        }
        Relationship rel;
        rel.type = attributes.text("Type");
        rel.target = resolvePart(m_folder, attributes.text("Target"));
        m_rels.byId.insert(attributes.text("Id"), rel);
        m_rels.ordered << rel;
        return false;
    }
    void endElement(int, std::string &) override { }

private:
    QString m_folder;
    Relationships &m_rels;
};

// The relationships of `part`; none when it has no relationships part.
ReadOutcome readRelationships(ZipArchive &zip, const QString &part, Relationships &rels)
{
    const QString relsPart = relsPartOf(part);
    if (!zip.contains(relsPart))
        return {};
    RelationshipsReader reader(folderOf(part), rels);
    return parsePart(zip, relsPart, reader);
}

bool typeIs(const QString &type, const QString &suffix)
{
    return type.endsWith(u'/' + suffix);
}

// The target of the first relationship of the type.
QString relatedPart(const Relationships &rels, const QString &type)
{
    for (const auto &rel : rels.ordered) {
        if (typeIs(rel.type, type))
            return rel.target;
    }
    return {};
}

// ---- cell references ---------------------------------------------------------------------------------------------

// "C3" is row 2, column 2 (from 0); false for anything else or a place outside A1:XFD1048576.
enum class RefResult { Ok, Bad, Outside };

RefResult parseCellRef(std::string_view ref, quint32 &row, quint32 &col)
{
    const char *p = ref.data();
    const char *end = p + ref.size();
    quint64 c = 0;
    int letters = 0;
    while (p != end && ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'))) {
        c = c * 26 + static_cast<quint64>((*p >= 'a' ? *p - 'a' : *p - 'A') + 1);
        ++p;
        if (++letters > 4)
            return RefResult::Outside;
    }
    quint64 r = 0;
    int digits = 0;
    while (p != end && *p >= '0' && *p <= '9') {
        r = r * 10 + static_cast<quint64>(*p - '0');
        ++p;
        if (++digits > 9)
            return RefResult::Outside;
    }
    if (p != end || letters == 0 || digits == 0 || r == 0)
        return RefResult::Bad;
    if (c > maxSheetColumns || r > maxSheetRows)
        return RefResult::Outside;
    row = static_cast<quint32>(r - 1);
    col = static_cast<quint32>(c - 1);
    return RefResult::Ok;
}

// As from_chars reads it: on a number followed by other characters `v` holds the number and the result is false.
bool parseUInt(std::string_view s, quint64 &v)
{
    const char *end = s.data() + s.size();
    const auto res = std::from_chars(s.data(), end, v);
    return res.ec == std::errc() && res.ptr == end && !s.empty();
}

bool parseDouble(std::string_view s, double &v)
{
    const char *p = s.data();
    const char *end = p + s.size();
    while (p != end && *p == ' ')
        ++p;
    while (end > p && end[-1] == ' ')
        --end;
    if (p != end && *p == '+')
        ++p;
    const auto res = std::from_chars(p, end, v);
    return res.ec == std::errc() && res.ptr == end && end != p && std::isfinite(v);
}

// ---- shared strings and styles -------------------------------------------------------------------------------------

// The text of an "si" or "is" element as it streams: its "t", or the first "t" of each rich-text run, joined;
// phonetic runs are left out. Depths count from the "si" or "is" element. Runs joined past the cell cap are not
// kept.
class RichText
{
public:
    explicit RichText(qint64 maxBytes)
        : m_maxBytes(maxBytes)
    {
    }
    void begin()
    {
        m_text.clear();
        m_inRun = false;
        m_runHasText = false;
        m_tooLong = false;
    }
    bool startElement(int depth, std::string_view name)
    {
        if (depth == 1 && name == "t")
            return true;
        if (depth == 1 && name == "r") {
            m_inRun = true;
            m_runHasText = false;
        } else if (depth == 2 && m_inRun && name == "t" && !m_runHasText) {
            m_runHasText = true;
            return true;
        }
        return false;
    }
    void endElement(int depth, const std::string &text)
    {
        if (depth == 1)
            m_inRun = false;
        if (text.empty() || m_tooLong)
            return;
        const QString run = spreadsheet::text(text);
        m_tooLong = utf16Bytes(m_text.size() + run.size()) > m_maxBytes;
        if (m_tooLong)
            m_text.clear();
        else
            m_text += run;
    }
    bool tooLong() const { return m_tooLong; }
    QString finish() const { return decodeOoxmlEscapes(m_text); }

private:
    qint64 m_maxBytes;
    QString m_text;
    bool m_inRun = false;
    bool m_runHasText = false;
    bool m_tooLong = false;
};

// The shared strings in one buffer: a flood of empty items costs an offset each, not a string each. A long item is
// kept whole instead, and every cell that uses it shares it rather than holding a copy.
class SharedStrings
{
public:
    bool add(const QString &item)
    {
        if (item.size() >= wholeFrom) {
            m_whole.insert(static_cast<quint32>(m_ends.size()), item);
            m_ends.push_back(static_cast<quint32>(m_text.size()));
            return true;
        }
        if (quint64(m_text.size()) + quint64(item.size()) > std::numeric_limits<quint32>::max())
            return false;
        m_text += item;
        m_ends.push_back(static_cast<quint32>(m_text.size()));
        return true;
    }
    size_t size() const { return m_ends.size(); }
    QString at(size_t i) const
    {
        const quint32 begin = i ? m_ends[i - 1] : 0;
        if (begin == m_ends[i])
            return m_whole.value(static_cast<quint32>(i));
        return m_text.mid(begin, m_ends[i] - begin);
    }

private:
    static constexpr qsizetype wholeFrom = 256; // characters; a shorter copy costs less than the entry in m_whole

    QString m_text;
    std::vector<quint32> m_ends;
    QHash<quint32, QString> m_whole; // by index
};

class SharedStringsReader final : public XmlHandler
{
public:
    // More items than the cell cap cannot all be in use: a flood of empty items stops there.
    SharedStringsReader(SharedStrings &strings, const WorkbookLimits &limits)
        : m_strings(strings)
        , m_maxItems(limits.maxCells)
        , m_item(limits.maxCellBytes)
    {
    }
    bool startElement(int depth, std::string_view name, const Attributes &) override
    {
        if (depth == 1 && name == "si") {
            m_inItem = true;
            m_item.begin();
            return false;
        }
        return m_inItem && depth > 1 && m_item.startElement(depth - 1, name);
    }
    void endElement(int depth, std::string &text) override
    {
        if (!m_inItem)
            return;
        if (depth == 1) {
            if (m_outcome.ok() && qint64(m_strings.size()) >= m_maxItems)
                m_outcome = failed(WorkbookFailure::TooLarge, u"more shared strings than the cell cap"_s);
            else if (m_outcome.ok() && m_item.tooLong())
                m_outcome = failed(WorkbookFailure::TooLarge, u"a shared string passes the cell cap"_s);
            else if (m_outcome.ok() && !m_strings.add(m_item.finish()))
                m_outcome = failed(WorkbookFailure::TooLarge, u"shared strings past 4G characters"_s);
            m_inItem = false;
        } else {
            m_item.endElement(depth - 1, text);
            if (m_outcome.ok() && m_item.tooLong())
                m_outcome = failed(WorkbookFailure::TooLarge, u"a shared string passes the cell cap"_s);
        }
    }

private:
    SharedStrings &m_strings;
    qint64 m_maxItems;
    RichText m_item;
    bool m_inItem = false;
};

// The number formats of the styles part: the custom codes of the first "numFmts" and the format ids of the cell
// styles of the first "cellXfs".
struct StyleSheet
{
    QHash<quint64, QString> custom;
    std::vector<quint64> xfFormatIds;
};

class StylesReader final : public XmlHandler
{
public:
    explicit StylesReader(StyleSheet &sheet)
        : m_sheet(sheet)
    {
    }
    bool startElement(int depth, std::string_view name, const Attributes &attributes) override
    {
        if (depth == 1) {
            m_in = None;
            if (name == "numFmts" && !m_seenNumFmts) {
                m_seenNumFmts = true;
                m_in = NumFmts;
            } else if (name == "cellXfs" && !m_seenCellXfs) {
                m_seenCellXfs = true;
                m_in = CellXfs;
            }
        } else if (depth == 2 && (m_in == NumFmts || m_in == CellXfs) && ++m_listed > maxListedItems) {
            m_outcome = failed(WorkbookFailure::TooLarge, u"too many styles"_s);
            m_in = None;
        } else if (depth == 2 && m_in == NumFmts && name == "numFmt") {
            quint64 id = 0;
            const QString code = attributes.text("formatCode");
            // A spreadsheet keeps codes to 255 characters; NumberFormat reads a longer one as General.
            if (parseUInt(attributes.value("numFmtId"), id))
                m_sheet.custom.insert(id, code.size() > 255 ? u"General"_s : code);
        } else if (depth == 2 && m_in == CellXfs && name == "xf") {
            quint64 id = 0;
            parseUInt(attributes.value("numFmtId"), id);
            m_sheet.xfFormatIds.push_back(id);
        }
        return false;
    }
    void endElement(int depth, std::string &) override
    {
        if (depth == 1)
            m_in = None;
    }

private:
    enum Section { None, NumFmts, CellXfs };
    StyleSheet &m_sheet;
    Section m_in = None;
    bool m_seenNumFmts = false;
    bool m_seenCellXfs = false;
    qsizetype m_listed = 0;
};

void buildStyles(const StyleSheet &sheet, StyleFormats &styles)
{
    for (const quint64 id : sheet.xfFormatIds) {
        const auto it = sheet.custom.constFind(id);
        styles.addStyle(it != sheet.custom.cend() ? *it : builtinNumberFormat(id > 1000 ? 0 : static_cast<int>(id)));
    }
}

// ---- the worksheet -------------------------------------------------------------------------------------------------

struct SheetContext
{
    StyleFormats &styles;
    const SharedStrings &sharedStrings;
    bool date1904 = false;
    const WorkbookLimits &limits;
};

// Cells of the first "sheetData" and areas of the first "mergeCells" as they stream. The first fault in document
// order is kept and nothing more is collected; the parse still runs on, so that bad XML later in the part wins,
// unless the fault is a cap passed: then the part is read no further.
class SheetReader final : public XmlHandler
{
public:
    SheetReader(const SheetContext &ctx, std::vector<SheetCell> &cells, std::vector<MergedArea> &merges)
        : m_ctx(ctx)
        , m_cells(cells)
        , m_merges(merges)
        , m_guard(ctx.limits.maxCells)
        , m_text(ctx.limits)
        , m_inlineText(ctx.limits.maxCellBytes)
    {
    }

    bool startElement(int depth, std::string_view name, const Attributes &attributes) override
    {
        if (!m_outcome.ok())
            return false;
        switch (depth) {
        case 0:
            if (name != "worksheet")
                m_outcome = failed(WorkbookFailure::Damaged, u"the sheet part is no worksheet"_s);
            return false;
        case 1:
            m_in = None;
            if (name == "sheetData" && !m_seenSheetData) {
                m_seenSheetData = true;
                m_in = SheetData;
            } else if (name == "mergeCells" && !m_seenMergeCells) {
                m_seenMergeCells = true;
                m_in = MergeCells;
            }
            return false;
        case 2:
            if (m_in == SheetData && name == "row")
                startRow(attributes);
            else if (m_in == MergeCells && name == "mergeCell")
                addMergedArea(attributes);
            return false;
        case 3:
            if (m_inRow && name == "c")
                startCell(attributes);
            return false;
        case 4:
            if (!m_inCell)
                return false;
            if (name == "v" && !m_cell.hasValue) {
                m_cell.hasValue = true;
                m_inValue = true;
                return true;
            }
            if (name == "is" && !m_cell.hasInline) {
                m_cell.hasInline = true;
                m_inInline = true;
                m_inlineText.begin();
            }
            return false;
        default:
            return m_inInline && m_inlineText.startElement(depth - 4, name);
        }
    }

    void endElement(int depth, std::string &text) override
    {
        if (!m_outcome.ok())
            return;
        switch (depth) {
        case 1:
            m_in = None;
            break;
        case 2:
            m_inRow = false;
            break;
        case 3:
            if (m_inCell)
                finishCell();
            m_inCell = false;
            break;
        case 4:
            if (m_inValue)
                m_cell.value.swap(text);
            m_inValue = false;
            m_inInline = false;
            break;
        default:
            if (!m_inInline)
                break;
            m_inlineText.endElement(depth - 4, text);
            if (m_inlineText.tooLong())
                m_outcome = failed(WorkbookFailure::TooLarge, u"an inline string passes the cell cap"_s);
        }
    }

private:
    enum Section { None, SheetData, MergeCells };
    enum class Kind { Number, Date, SharedString, InlineString, FormulaString, Boolean, Error };

    struct Cell
    {
        quint32 row = 0;
        quint32 col = 0;
        Kind kind = Kind::Number;
        quint64 style = 0;
        bool hasValue = false;  // a "v" child
        bool hasInline = false; // an "is" child
        std::string value;      // the first "v"
    };

    static Kind kindOf(std::string_view type)
    {
        if (type == "inlineStr")
            return Kind::InlineString;
        if (type == "s")
            return Kind::SharedString;
        if (type == "str")
            return Kind::FormulaString;
        if (type == "b")
            return Kind::Boolean;
        if (type == "e")
            return Kind::Error;
        if (type == "d")
            return Kind::Date;
        return Kind::Number;
    }

    void startRow(const Attributes &attributes)
    {
        quint64 r = 0;
        if (parseUInt(attributes.value("r"), r) && r >= 1)
            m_rowIndex = r;
        else
            ++m_rowIndex;
        if (m_rowIndex > maxSheetRows) {
            m_outcome = failed(WorkbookFailure::TooLarge, u"row %1 outside the sheet"_s.arg(m_rowIndex));
            return;
        }
        m_inRow = true;
        m_nextCol = 0;
    }

    void startCell(const Attributes &attributes)
    {
        quint32 row = static_cast<quint32>(m_rowIndex - 1);
        quint32 col = m_nextCol;
        if (std::string_view ref; attributes.find("r", ref)) {
            const RefResult rr = parseCellRef(ref, row, col);
            if (rr == RefResult::Bad) {
                m_outcome = failed(WorkbookFailure::Damaged, u"bad cell reference "_s + text(ref));
                return;
            }
            if (rr == RefResult::Outside) {
                m_outcome = failed(WorkbookFailure::TooLarge, u"cell outside the sheet: "_s + text(ref));
                return;
            }
        } else if (col >= maxSheetColumns) {
            m_outcome = failed(WorkbookFailure::TooLarge, u"cell outside the sheet"_s);
            return;
        }
        m_nextCol = col + 1;
        m_cell.row = row;
        m_cell.col = col;
        m_cell.kind = kindOf(attributes.value("t"));
        m_cell.style = 0;
        parseUInt(attributes.value("s"), m_cell.style);
        m_cell.hasValue = false;
        m_cell.hasInline = false;
        m_cell.value.clear();
        m_inCell = true;
    }

    // The cell as its number format shows it; nothing for a cell without a value.
    bool cellText(QString &out)
    {
        const std::string &v = m_cell.value;
        switch (m_cell.kind) {
        case Kind::InlineString:
            out = m_cell.hasInline ? m_inlineText.finish() : QString();
            return true;
        case Kind::SharedString: {
            quint64 index = 0;
            if (!parseUInt(v, index) || index >= m_ctx.sharedStrings.size()) {
                m_outcome = failed(WorkbookFailure::Damaged, u"bad shared string index"_s);
                return false;
            }
            out = m_ctx.sharedStrings.at(static_cast<size_t>(index));
            return true;
        }
        case Kind::FormulaString:
            out = decodeOoxmlEscapes(text(v));
            return true;
        case Kind::Boolean:
            out = v == "0" || v.empty() ? u"FALSE"_s : u"TRUE"_s;
            return true;
        case Kind::Error:
            out = text(v);
            return true;
        case Kind::Number:
        case Kind::Date:
            break;
        }
        double number = 0;
        if (!(m_cell.kind == Kind::Date && serialFromIsoDate(text(v), m_ctx.date1904, number))
            && !parseDouble(v, number)) {
            out = text(v); // a value no spreadsheet wrote: shown as it stands
            return true;
        }
        const NumberFormat *format = m_ctx.styles.forStyle(m_cell.style);
        if (!format) {
            m_outcome = failed(WorkbookFailure::TooLarge,
                               u"more than %1 number formats in use"_s.arg(m_ctx.limits.maxNumberFormats));
            return false;
        }
        out = format->format(number, m_ctx.date1904);
        return true;
    }

    void finishCell()
    {
        if (m_cell.kind != Kind::InlineString && !m_cell.hasValue)
            return;
        QString value;
        if (!cellText(value) || value.isEmpty())
            return;
        if (!m_guard.add(m_cell.row, m_cell.col)) {
            m_outcome = failed(WorkbookFailure::TooLarge, u"used range past the cell cap"_s);
            return;
        }
        m_outcome = m_text.add(value);
        if (m_outcome.ok())
            m_cells.add(m_cell.row, m_cell.col, std::move(value));
    }

    void addMergedArea(const Attributes &attributes)
    {
        const std::string_view ref = attributes.value("ref");
        const size_t colon = ref.find(':');
        if (colon == std::string_view::npos)
            return;
        MergedArea a;
        if (parseCellRef(ref.substr(0, colon), a.firstRow, a.firstCol) != RefResult::Ok
            || parseCellRef(ref.substr(colon + 1), a.lastRow, a.lastCol) != RefResult::Ok)
            return;
        if (a.lastRow < a.firstRow)
            std::swap(a.firstRow, a.lastRow);
        if (a.lastCol < a.firstCol)
            std::swap(a.firstCol, a.lastCol);
        m_outcome = spreadsheet::addMergedArea(m_merges, a, m_ctx.limits.maxMergedAreas);
    }

    const SheetContext &m_ctx;
    CellCollector m_cells;
    std::vector<MergedArea> &m_merges;
    UsedRangeGuard m_guard;
    SheetTextGuard m_text;
    Section m_in = None;
    bool m_seenSheetData = false;
    bool m_seenMergeCells = false;
    quint64 m_rowIndex = 0; // 1-based number of the row before the next one
    bool m_inRow = false;
    quint32 m_nextCol = 0;
    bool m_inCell = false;
    bool m_inValue = false;
    bool m_inInline = false;
    Cell m_cell;
    RichText m_inlineText;
};

// ---- the workbook
// ----------------------------------------------------------------------------------------------------

// What the workbook part says: the date system, the active tab and the names and relationship ids of its sheets in
// order.
struct WorkbookInfo
{
    bool isWorkbook = false;
    bool date1904 = false;
    quint64 activeTab = 0;
    QStringList sheetIds;
    QStringList sheetNames;
};

class WorkbookReader final : public XmlHandler
{
public:
    explicit WorkbookReader(WorkbookInfo &info)
        : m_info(info)
    {
    }
    bool startElement(int depth, std::string_view name, const Attributes &attributes) override
    {
        if (depth == 0) {
            m_info.isWorkbook = name == "workbook";
        } else if (depth == 1) {
            m_in = None;
            if (name == "workbookPr" && !m_seenPr) {
                m_seenPr = true;
                const QString date1904 = attributes.text("date1904");
                m_info.date1904 = date1904 == u"1"_s || date1904.compare(u"true"_s, Qt::CaseInsensitive) == 0;
            } else if (name == "bookViews" && !m_seenViews) {
                m_seenViews = true;
                m_in = BookViews;
            } else if (name == "sheets" && !m_seenSheets) {
                m_seenSheets = true;
                m_in = Sheets;
            }
        } else if (depth == 2 && m_in == BookViews && name == "workbookView" && !m_seenView) {
            m_seenView = true;
            parseUInt(attributes.value("activeTab"), m_info.activeTab);
        } else if (depth == 2 && m_in == Sheets && name == "sheet") {
            if (m_info.sheetIds.size() >= maxListedItems) {
                m_outcome = failed(WorkbookFailure::TooLarge, u"too many sheets"_s);
                m_in = None;
            } else {
                m_info.sheetIds << attributes.relationshipId();
                m_info.sheetNames << attributes.text("name");
            }
        }
        return false;
    }
    void endElement(int depth, std::string &) override
    {
        if (depth == 1)
            m_in = None;
    }

private:
    enum Section { None, BookViews, Sheets };
    WorkbookInfo &m_info;
    Section m_in = None;
    bool m_seenPr = false;
    bool m_seenViews = false;
    bool m_seenView = false;
    bool m_seenSheets = false;
};

// ---- the road from the zip to the cells --------------------------------------------------------------------------

// The package relationships name the workbook part; a zip without one (".ods") holds no OOXML workbook.
ReadOutcome findWorkbookPart(ZipArchive &zip, QString &workbookPart)
{
    Relationships rootRels;
    const ReadOutcome r = readRelationships(zip, QString(), rootRels);
    if (!r.ok())
        return r;
    workbookPart = relatedPart(rootRels, u"officeDocument"_s);
    if (workbookPart.isEmpty() && zip.contains(u"xl/workbook.xml"_s))
        workbookPart = u"xl/workbook.xml"_s;
    if (workbookPart.isEmpty())
        return failed(WorkbookFailure::Unsupported, u"no OOXML workbook in the zip"_s);
    if (workbookPart.endsWith(u".bin"_s, Qt::CaseInsensitive))
        return failed(WorkbookFailure::Unsupported, u"binary workbook (.xlsb)"_s);
    return {};
}

ReadOutcome readWorkbook(ZipArchive &zip, const QString &workbookPart, WorkbookInfo &info, Relationships &rels)
{
    WorkbookReader reader(info);
    ReadOutcome r = parsePart(zip, workbookPart, reader);
    if (!r.ok())
        return r;
    if (!info.isWorkbook)
        return failed(WorkbookFailure::Unsupported, u"the office document is no workbook"_s);
    return readRelationships(zip, workbookPart, rels);
}

// The worksheets in workbook order, chart sheets left out. The active tab counts every sheet; a chart sheet there, or
// no valid tab, means the first worksheet.
ReadOutcome listWorksheets(const QString &workbookPart, const WorkbookInfo &info, const Relationships &rels,
                           Worksheets &sheets)
{
    for (qsizetype tab = 0; tab < info.sheetIds.size(); ++tab) {
        const auto it = rels.byId.constFind(info.sheetIds[tab]);
        if (it == rels.byId.cend() || !typeIs(it->type, u"worksheet"_s))
            continue;
        if (quint64(tab) == info.activeTab)
            sheets.active = static_cast<int>(sheets.names.size());
        sheets.names << info.sheetNames.value(tab);
        sheets.parts << it->target;
    }
    if (sheets.active < 0 && !sheets.names.isEmpty())
        sheets.active = 0;
    if (sheets.names.isEmpty() && !info.sheetIds.isEmpty() && rels.byId.isEmpty())
        return failed(WorkbookFailure::Damaged, u"missing part "_s + relsPartOf(workbookPart));
    return {};
}

ReadOutcome readSharedStrings(ZipArchive &zip, const Relationships &rels, const WorkbookLimits &limits,
                              SharedStrings &strings)
{
    const QString part = relatedPart(rels, u"sharedStrings"_s);
    if (part.isEmpty())
        return {};
    SharedStringsReader reader(strings, limits);
    return parsePart(zip, part, reader);
}

ReadOutcome readStyles(ZipArchive &zip, const Relationships &rels, StyleFormats &styles)
{
    const QString part = relatedPart(rels, u"styles"_s);
    StyleSheet sheet;
    if (!part.isEmpty()) {
        StylesReader reader(sheet);
        const ReadOutcome r = parsePart(zip, part, reader);
        if (!r.ok())
            return r;
    }
    buildStyles(sheet, styles);
    return {};
}

ReadOutcome readWorksheet(ZipArchive &zip, const QString &sheetPart, const SheetContext &ctx,
                          std::vector<SheetCell> &cells)
{
    std::vector<MergedArea> merges;
    SheetReader reader(ctx, cells, merges);
    const ReadOutcome r = parsePart(zip, sheetPart, reader);
    if (!r.ok())
        return r;
    sortCells(cells);
    dropMergedAreas(cells, std::move(merges));
    return checkUsedRange(cells, ctx.limits.maxCells);
}

ReadOutcome readWorksheets(ZipArchive &zip, WorkbookInfo &workbook, Relationships &workbookRels, Worksheets &sheets)
{
    if (!zip.isOpen())
        return failed(WorkbookFailure::Damaged, u"not a readable zip"_s);
    ReadOutcome r = zip.index();
    if (!r.ok())
        return r;
    QString workbookPart;
    r = findWorkbookPart(zip, workbookPart);
    if (!r.ok())
        return r;
    r = readWorkbook(zip, workbookPart, workbook, workbookRels);
    if (!r.ok())
        return r;
    return listWorksheets(workbookPart, workbook, workbookRels, sheets);
}

ReadOutcome readSheet(ZipArchive &zip, const WorkbookLimits &limits, int sheet, std::vector<SheetCell> &cells)
{
    WorkbookInfo workbook;
    Relationships workbookRels;
    Worksheets sheets;
    ReadOutcome r = readWorksheets(zip, workbook, workbookRels, sheets);
    if (!r.ok())
        return r;
    if (sheet == activeSheet && sheets.active < 0)
        return {}; // a workbook of chart sheets only: an empty sheet
    const int index = sheet == activeSheet ? sheets.active : sheet;
    if (index < 0 || index >= sheets.parts.size())
        return failed(WorkbookFailure::Unsupported, u"no worksheet %1"_s.arg(sheet));
    SharedStrings sharedStrings;
    r = readSharedStrings(zip, workbookRels, limits, sharedStrings);
    if (!r.ok())
        return r;
    StyleFormats styles(limits.maxNumberFormats);
    r = readStyles(zip, workbookRels, styles);
    if (!r.ok())
        return r;
    return readWorksheet(zip, sheets.parts[index], {styles, sharedStrings, workbook.date1904, limits}, cells);
}

} // namespace

ReadOutcome readOoxmlSheetNames(QByteArrayView zipBytes, const WorkbookLimits &limits, Worksheets &sheets)
{
    sheets = {};
    ZipArchive zip(zipBytes, limits);
    WorkbookInfo workbook;
    Relationships workbookRels;
    ReadOutcome r = readWorksheets(zip, workbook, workbookRels, sheets);
    r.largestEntryInflated = zip.largestEntryInflated();
    if (!r.ok())
        sheets = {};
    return r;
}

ReadOutcome readOoxmlCells(QByteArrayView zipBytes, const WorkbookLimits &limits, std::vector<SheetCell> &cells,
                           int sheet)
{
    cells.clear();
    ZipArchive zip(zipBytes, limits);
    ReadOutcome r = readSheet(zip, limits, sheet, cells);
    r.largestEntryInflated = zip.largestEntryInflated();
    if (!r.ok())
        cells.clear();
    return r;
}

} // namespace spreadsheet
