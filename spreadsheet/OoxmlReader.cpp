#include "OoxmlReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <queue>
#include <unordered_map>

#include <QHash>

#include <minizip/unzip.h>
#include <pugixml.hpp>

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

class ZipArchive
{
public:
    ZipArchive(QByteArrayView bytes, const WorkbookLimits &limits, ReadOutcome &outcome)
        : m_limits(limits)
        , m_outcome(outcome)
    {
        m_stream.data = bytes.data();
        m_stream.size = static_cast<quint64>(bytes.size());
        zlib_filefunc64_def io {};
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

    // Lists the entries once; part names compare without regard to case.
    ReadOutcome index()
    {
        int rc = unzGoToFirstFile(m_zip);
        while (rc == UNZ_OK) {
            if (static_cast<qsizetype>(m_entries.size()) >= maxZipEntries)
                return failed(WorkbookFailure::TooLarge, u"too many zip entries"_s);
            unz_file_info64 info {};
            char name[1024];
            if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                return failed(WorkbookFailure::Damaged, u"bad zip directory"_s);
            unz64_file_pos pos {};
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

    // The inflated bytes of one entry, counted while reading against the cap; the size in the header is not trusted.
    ReadOutcome read(const QString &part, QByteArray &out)
    {
        out.clear();
        const auto it = m_entries.find(part.toLower());
        if (it == m_entries.end())
            return failed(WorkbookFailure::Damaged, u"missing part "_s + part);
        unz64_file_pos pos = it->second;
        unz_file_info64 info {};
        if (unzGoToFilePos64(m_zip, &pos) != UNZ_OK
            || unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return failed(WorkbookFailure::Damaged, u"bad zip entry "_s + part);
        if (info.flag & 1)
            return failed(WorkbookFailure::Encrypted, u"encrypted zip entry "_s + part);
        if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
            return failed(WorkbookFailure::Damaged, u"unknown compression in "_s + part);
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return failed(WorkbookFailure::Damaged, u"bad zip entry "_s + part);
        // The header's size only sizes the first allocation, within the cap; the cap counts what inflates.
        // Deflate expands at most about 1032 to 1, so a lying header on a small entry reserves little.
        const quint64 plausible = info.compressed_size * 1032 + readChunk;
        out.reserve(static_cast<qsizetype>(
            std::min({info.uncompressed_size, plausible, static_cast<quint64>(m_limits.maxEntryBytes)})));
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
            out.append(buf, n);
        }
        m_outcome.largestEntryInflated = std::max(m_outcome.largestEntryInflated, total);
        const int closed = unzCloseCurrentFile(m_zip);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        const bool checksumOk = closed == UNZ_OK || closed == UNZ_CRCERROR; // or every mutation ends here
#else
        const bool checksumOk = closed == UNZ_OK;
#endif
        if (result.ok() && !checksumOk)
            result = failed(WorkbookFailure::Damaged, u"bad checksum in "_s + part);
        if (!result.ok())
            out.clear();
        return result;
    }

private:
    MemoryStream m_stream;
    unzFile m_zip = nullptr;
    const WorkbookLimits &m_limits;
    ReadOutcome &m_outcome;
    std::unordered_map<QString, unz64_file_pos> m_entries;
};

// ---- XML helpers -----------------------------------------------------------------------------------------------

// Element names compare without their prefix: some writers use "x:row" for "row".
bool named(const pugi::xml_node &node, const char *local)
{
    const char *name = node.name();
    const char *colon = std::strrchr(name, ':');
    return std::strcmp(colon ? colon + 1 : name, local) == 0;
}

pugi::xml_node child(const pugi::xml_node &node, const char *local)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && named(c, local))
            return c;
    }
    return {};
}

// "r:id" under any prefix.
const char *relationshipId(const pugi::xml_node &node)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char *name = a.name();
        const char *colon = std::strrchr(name, ':');
        if (colon && std::strcmp(colon + 1, "id") == 0)
            return a.value();
    }
    return "";
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

bool parseXml(QByteArray &bytes, pugi::xml_document &doc, const QString &part, ReadOutcome &outcome)
{
    // No DOCTYPE processing and no entities beyond the five predefined ones and character references.
    // A lone text is kept inside its element ("<v>12</v>" is one node, not two): a fifth of the memory of a
    // million-row sheet.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;
    const pugi::xml_parse_result r = doc.load_buffer_inplace(bytes.data(), static_cast<size_t>(bytes.size()), options);
    if (!r) {
        outcome = failed(WorkbookFailure::Damaged, u"bad XML in %1: %2"_s.arg(part, text(r.description())));
        return false;
    }
    return true;
}

// ---- parts and relationships -----------------------------------------------------------------------------------

struct Relationship
{
    QString type;
    QString target; // resolved part name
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
    const QString full = target.startsWith(u'/') ? target.mid(1) : (sourceFolder.isEmpty() ? target : sourceFolder + u'/' + target);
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

ReadOutcome readRelationships(ZipArchive &zip, const QString &part, QHash<QString, Relationship> &rels,
                              QList<Relationship> &ordered)
{
    const QString relsPart = relsPartOf(part);
    if (!zip.contains(relsPart))
        return {};
    QByteArray bytes;
    ReadOutcome r = zip.read(relsPart, bytes);
    if (!r.ok())
        return r;
    pugi::xml_document doc;
    if (!parseXml(bytes, doc, relsPart, r))
        return r;
    const pugi::xml_node root = doc.document_element();
    const QString folder = folderOf(part);
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element || !named(n, "Relationship"))
            continue;
        if (std::strcmp(n.attribute("TargetMode").value(), "External") == 0)
            continue;
        Relationship rel;
        rel.type = text(n.attribute("Type").value());
        rel.target = resolvePart(folder, text(n.attribute("Target").value()));
        rels.insert(text(n.attribute("Id").value()), rel);
        ordered << rel;
    }
    return {};
}

bool typeIs(const QString &type, const QString &suffix)
{
    return type.endsWith(u'/' + suffix);
}

// ---- cell references ---------------------------------------------------------------------------------------------

// "C3" is row 2, column 2 (from 0); false for anything else or a place outside A1:XFD1048576.
enum class RefResult { Ok, Bad, Outside };

RefResult parseCellRef(const char *ref, quint32 &row, quint32 &col)
{
    const char *p = ref;
    quint64 c = 0;
    int letters = 0;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        c = c * 26 + static_cast<quint64>((*p >= 'a' ? *p - 'a' : *p - 'A') + 1);
        ++p;
        if (++letters > 4)
            return RefResult::Outside;
    }
    quint64 r = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + static_cast<quint64>(*p - '0');
        ++p;
        if (++digits > 9)
            return RefResult::Outside;
    }
    if (*p || letters == 0 || digits == 0 || r == 0)
        return RefResult::Bad;
    if (c > maxSheetColumns || r > maxSheetRows)
        return RefResult::Outside;
    row = static_cast<quint32>(r - 1);
    col = static_cast<quint32>(c - 1);
    return RefResult::Ok;
}

bool parseUInt(const char *s, quint64 &v)
{
    const char *end = s + std::strlen(s);
    const auto res = std::from_chars(s, end, v);
    return res.ec == std::errc() && res.ptr == end && end != s;
}

bool parseDouble(const char *s, double &v)
{
    while (*s == ' ')
        ++s;
    const char *end = s + std::strlen(s);
    while (end > s && end[-1] == ' ')
        --end;
    if (*s == '+')
        ++s;
    const auto res = std::from_chars(s, end, v);
    return res.ec == std::errc() && res.ptr == end && end != s && std::isfinite(v);
}

// ---- shared strings and styles -------------------------------------------------------------------------------------

// The text of an "si" or "is" element: its "t", or its rich-text runs joined; phonetic runs are left out.
QString richText(const pugi::xml_node &node)
{
    QString out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        if (named(c, "t")) {
            out += text(c.child_value());
        } else if (named(c, "r")) {
            const pugi::xml_node t = child(c, "t");
            if (t)
                out += text(t.child_value());
        }
    }
    return decodeOoxmlEscapes(out);
}

struct Styles
{
    std::vector<NumberFormat> formats;
    std::vector<int> xfFormat; // cell style index -> formats index
    int general = 0;

    const NumberFormat &forStyle(quint64 s) const
    {
        return s < xfFormat.size() ? formats[static_cast<size_t>(xfFormat[s])] : formats[static_cast<size_t>(general)];
    }
};

void buildStyles(const pugi::xml_document *doc, Styles &styles)
{
    QHash<QString, int> byCode;
    auto formatIndex = [&](const QString &code) {
        const auto it = byCode.constFind(code);
        if (it != byCode.cend())
            return *it;
        const int index = static_cast<int>(styles.formats.size());
        styles.formats.emplace_back(code);
        byCode.insert(code, index);
        return index;
    };
    styles.general = formatIndex(u"General"_s);
    if (!doc)
        return;
    const pugi::xml_node root = doc->document_element();
    QHash<quint64, QString> custom;
    for (pugi::xml_node n = child(child(root, "numFmts"), "numFmt"); n; n = n.next_sibling()) {
        quint64 id = 0;
        if (n.type() == pugi::node_element && named(n, "numFmt") && parseUInt(n.attribute("numFmtId").value(), id))
            custom.insert(id, text(n.attribute("formatCode").value()));
    }
    for (pugi::xml_node n = child(child(root, "cellXfs"), "xf"); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element || !named(n, "xf"))
            continue;
        quint64 id = 0;
        parseUInt(n.attribute("numFmtId").value(), id);
        const auto it = custom.constFind(id);
        const QString code = it != custom.cend() ? *it : builtinNumberFormat(id > 1000 ? 0 : static_cast<int>(id));
        styles.xfFormat.push_back(formatIndex(code));
    }
}

// ---- merged cells ----------------------------------------------------------------------------------------------------

struct Area
{
    quint32 r1, c1, r2, c2;
};

// Drops the values inside merged areas but their top-left cell, in one sweep over the sorted cells:
// "A1:C2" keeps A1 and clears B1, C1, A2, B2, C2.
void dropMergedCells(std::vector<SheetCell> &cells, std::vector<Area> areas)
{
    if (areas.empty() || cells.empty())
        return;
    std::sort(areas.begin(), areas.end(), [](const Area &a, const Area &b) { return a.r1 < b.r1; });
    std::multimap<quint32, Area> active; // by first column
    using Ending = std::pair<quint32, std::multimap<quint32, Area>::iterator>;
    auto later = [](const Ending &a, const Ending &b) { return a.first > b.first; };
    std::priority_queue<Ending, std::vector<Ending>, decltype(later)> endings(later);
    size_t next = 0;
    size_t kept = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        SheetCell &cell = cells[i];
        while (next < areas.size() && areas[next].r1 <= cell.row) {
            const auto it = active.emplace(areas[next].c1, areas[next]);
            endings.emplace(areas[next].r2, it);
            ++next;
        }
        while (!endings.empty() && endings.top().first < cell.row) {
            active.erase(endings.top().second);
            endings.pop();
        }
        bool hidden = false;
        auto it = active.upper_bound(cell.col); // areas do not overlap: the nearest one to the left decides
        if (it != active.begin()) {
            const Area &a = std::prev(it)->second;
            hidden = cell.col <= a.c2 && !(cell.row == a.r1 && cell.col == a.c1);
        }
        if (hidden)
            continue;
        if (kept != i)
            cells[kept] = std::move(cell);
        ++kept;
    }
    cells.resize(kept);
}

// ---- the worksheet -------------------------------------------------------------------------------------------------

struct SheetContext
{
    const Styles &styles;
    const std::vector<QString> &sharedStrings;
    bool date1904 = false;
    const WorkbookLimits &limits;
};

ReadOutcome readSheet(pugi::xml_document &doc, const SheetContext &ctx, std::vector<SheetCell> &cells,
                      std::vector<Area> &merges)
{
    const pugi::xml_node root = doc.document_element();
    if (!named(root, "worksheet"))
        return failed(WorkbookFailure::Damaged, u"the sheet part is no worksheet"_s);
    UsedRangeGuard guard(ctx.limits.maxCells);
    const pugi::xml_node data = child(root, "sheetData");
    quint64 rowIndex = 0; // 1-based number of the row before the next one
    for (pugi::xml_node rowNode = data.first_child(); rowNode; rowNode = rowNode.next_sibling()) {
        if (rowNode.type() != pugi::node_element || !named(rowNode, "row"))
            continue;
        quint64 r = 0;
        if (parseUInt(rowNode.attribute("r").value(), r) && r >= 1)
            rowIndex = r;
        else
            ++rowIndex;
        if (rowIndex > maxSheetRows)
            return failed(WorkbookFailure::TooLarge, u"row %1 outside the sheet"_s.arg(rowIndex));
        quint32 nextCol = 0;
        for (pugi::xml_node c = rowNode.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element || !named(c, "c"))
                continue;
            quint32 row = static_cast<quint32>(rowIndex - 1);
            quint32 col = nextCol;
            const pugi::xml_attribute ref = c.attribute("r");
            if (ref) {
                const RefResult rr = parseCellRef(ref.value(), row, col);
                if (rr == RefResult::Bad)
                    return failed(WorkbookFailure::Damaged, u"bad cell reference "_s + text(ref.value()));
                if (rr == RefResult::Outside)
                    return failed(WorkbookFailure::TooLarge, u"cell outside the sheet: "_s + text(ref.value()));
            } else if (col >= maxSheetColumns) {
                return failed(WorkbookFailure::TooLarge, u"cell outside the sheet"_s);
            }
            nextCol = col + 1;

            const char *type = c.attribute("t").value();
            const pugi::xml_node v = child(c, "v");
            QString value;
            if (std::strcmp(type, "inlineStr") == 0) {
                value = richText(child(c, "is"));
            } else if (!v) {
                continue;
            } else if (std::strcmp(type, "s") == 0) {
                quint64 index = 0;
                if (!parseUInt(v.child_value(), index) || index >= ctx.sharedStrings.size())
                    return failed(WorkbookFailure::Damaged, u"bad shared string index"_s);
                value = ctx.sharedStrings[static_cast<size_t>(index)];
            } else if (std::strcmp(type, "str") == 0) {
                value = decodeOoxmlEscapes(text(v.child_value()));
            } else if (std::strcmp(type, "b") == 0) {
                value = std::strcmp(v.child_value(), "0") == 0 || *v.child_value() == 0 ? u"FALSE"_s : u"TRUE"_s;
            } else if (std::strcmp(type, "e") == 0) {
                value = text(v.child_value());
            } else {
                quint64 style = 0;
                parseUInt(c.attribute("s").value(), style);
                const NumberFormat &format = ctx.styles.forStyle(style);
                double number = 0;
                if (std::strcmp(type, "d") == 0 && serialFromIsoDate(text(v.child_value()), ctx.date1904, number))
                    value = format.format(number, ctx.date1904);
                else if (parseDouble(v.child_value(), number))
                    value = format.format(number, ctx.date1904);
                else
                    value = text(v.child_value()); // a value no spreadsheet wrote: shown as it stands
            }
            if (value.isEmpty())
                continue;
            if (!guard.add(row, col))
                return failed(WorkbookFailure::TooLarge, u"used range past the cell cap"_s);
            cells.push_back({row, col, std::move(value)});
        }
    }
    for (pugi::xml_node m = child(child(root, "mergeCells"), "mergeCell"); m; m = m.next_sibling()) {
        if (m.type() != pugi::node_element || !named(m, "mergeCell"))
            continue;
        const QByteArray ref = m.attribute("ref").value();
        const qsizetype colon = ref.indexOf(':');
        if (colon < 0)
            continue;
        Area a {};
        if (parseCellRef(ref.left(colon).constData(), a.r1, a.c1) != RefResult::Ok
            || parseCellRef(ref.mid(colon + 1).constData(), a.r2, a.c2) != RefResult::Ok)
            continue;
        if (a.r2 < a.r1)
            std::swap(a.r1, a.r2);
        if (a.c2 < a.c1)
            std::swap(a.c1, a.c2);
        merges.push_back(a);
    }
    return {};
}

} // namespace

ReadOutcome readOoxmlCells(QByteArrayView zipBytes, const WorkbookLimits &limits, std::vector<SheetCell> &cells)
{
    cells.clear();
    ReadOutcome outcome;
    ZipArchive zip(zipBytes, limits, outcome);
    if (!zip.isOpen())
        return failed(WorkbookFailure::Damaged, u"not a readable zip"_s);
    auto fail = [&outcome](const ReadOutcome &r) {
        ReadOutcome out = r;
        out.largestEntryInflated = outcome.largestEntryInflated;
        return out;
    };
    ReadOutcome r = zip.index();
    if (!r.ok())
        return fail(r);

    // The package relationships name the workbook part; a zip without one (".ods") holds no OOXML workbook.
    QHash<QString, Relationship> rootRels;
    QList<Relationship> rootOrdered;
    r = readRelationships(zip, QString(), rootRels, rootOrdered);
    if (!r.ok())
        return fail(r);
    QString workbookPart;
    for (const auto &rel : rootOrdered) {
        if (typeIs(rel.type, u"officeDocument"_s)) {
            workbookPart = rel.target;
            break;
        }
    }
    if (workbookPart.isEmpty() && zip.contains(u"xl/workbook.xml"_s))
        workbookPart = u"xl/workbook.xml"_s;
    if (workbookPart.isEmpty())
        return fail(failed(WorkbookFailure::Unsupported, u"no OOXML workbook in the zip"_s));
    if (workbookPart.endsWith(u".bin"_s, Qt::CaseInsensitive))
        return fail(failed(WorkbookFailure::Unsupported, u"binary workbook (.xlsb)"_s));

    QByteArray workbookBytes;
    r = zip.read(workbookPart, workbookBytes);
    if (!r.ok())
        return fail(r);
    pugi::xml_document workbook;
    if (!parseXml(workbookBytes, workbook, workbookPart, r))
        return fail(r);
    const pugi::xml_node wbRoot = workbook.document_element();
    if (!named(wbRoot, "workbook"))
        return fail(failed(WorkbookFailure::Unsupported, u"the office document is no workbook"_s));

    QHash<QString, Relationship> wbRels;
    QList<Relationship> wbOrdered;
    r = readRelationships(zip, workbookPart, wbRels, wbOrdered);
    if (!r.ok())
        return fail(r);

    const QString date1904Attr = text(child(wbRoot, "workbookPr").attribute("date1904").value());
    const bool date1904 = date1904Attr == u"1"_s || date1904Attr.compare(u"true"_s, Qt::CaseInsensitive) == 0;

    // The active tab counts every sheet in workbook order; a chart sheet there, or no valid tab, means the first
    // worksheet.
    quint64 activeTab = 0;
    parseUInt(child(child(wbRoot, "bookViews"), "workbookView").attribute("activeTab").value(), activeTab);
    QString sheetPart;
    QString firstWorksheet;
    quint64 tab = 0;
    for (pugi::xml_node s = child(child(wbRoot, "sheets"), "sheet"); s; s = s.next_sibling()) {
        if (s.type() != pugi::node_element || !named(s, "sheet"))
            continue;
        const auto it = wbRels.constFind(text(relationshipId(s)));
        const bool worksheet = it != wbRels.cend() && typeIs(it->type, u"worksheet"_s);
        if (worksheet && firstWorksheet.isEmpty())
            firstWorksheet = it->target;
        if (worksheet && tab == activeTab)
            sheetPart = it->target;
        ++tab;
    }
    if (sheetPart.isEmpty())
        sheetPart = firstWorksheet;
    if (sheetPart.isEmpty() && tab > 0 && wbRels.isEmpty())
        return fail(failed(WorkbookFailure::Damaged, u"missing part "_s + relsPartOf(workbookPart)));
    if (sheetPart.isEmpty())
        return fail({}); // a workbook of chart sheets only: an empty sheet

    QString stylesPart;
    QString stringsPart;
    for (const auto &rel : wbOrdered) {
        if (stylesPart.isEmpty() && typeIs(rel.type, u"styles"_s))
            stylesPart = rel.target;
        if (stringsPart.isEmpty() && typeIs(rel.type, u"sharedStrings"_s))
            stringsPart = rel.target;
    }

    std::vector<QString> sharedStrings;
    if (!stringsPart.isEmpty()) {
        QByteArray bytes;
        r = zip.read(stringsPart, bytes);
        if (!r.ok())
            return fail(r);
        pugi::xml_document doc;
        if (!parseXml(bytes, doc, stringsPart, r))
            return fail(r);
        for (pugi::xml_node si = doc.document_element().first_child(); si; si = si.next_sibling()) {
            if (si.type() == pugi::node_element && named(si, "si"))
                sharedStrings.push_back(richText(si));
        }
    }

    Styles styles;
    {
        QByteArray bytes;
        pugi::xml_document doc;
        bool have = false;
        if (!stylesPart.isEmpty()) {
            r = zip.read(stylesPart, bytes);
            if (!r.ok())
                return fail(r);
            if (!parseXml(bytes, doc, stylesPart, r))
                return fail(r);
            have = true;
        }
        buildStyles(have ? &doc : nullptr, styles);
    }

    std::vector<Area> merges;
    {
        QByteArray bytes;
        r = zip.read(sheetPart, bytes);
        if (!r.ok())
            return fail(r);
        // About one cell per 40 bytes of sheet XML ("<c r="B12" s="3"><v>1234.5</v></c>").
        cells.reserve(static_cast<size_t>(std::min<qint64>(bytes.size() / 40, limits.maxCells)));
        pugi::xml_document doc;
        if (!parseXml(bytes, doc, sheetPart, r))
            return fail(r);
        r = readSheet(doc, {styles, sharedStrings, date1904, limits}, cells, merges);
        if (!r.ok()) {
            cells.clear();
            return fail(r);
        }
    }
    sortCells(cells);
    dropMergedCells(cells, std::move(merges));
    r = checkUsedRange(cells, limits.maxCells);
    if (!r.ok()) {
        cells.clear();
        return fail(r);
    }
    return fail({});
}

} // namespace spreadsheet
