/*
 * Tests for the .xls reader. Fixture .xls files are read as active-sheet text and must match both
 * a literal and an .xlsx twin built cell by cell with Twin and read by the OOXML reader. The
 * remaining cases assemble BIFF streams in memory from records with rec, Book and oneSheet. They
 * read them through readStream into an exact-size buffer and render the result with streamText.
 * Some cases wrap a stream in an OLE2 container, either written with libgsf or laid out by hand in
 * containerWithDirectory, to cover code pages, directory depth, damaged input, encryption and the
 * caps in WorkbookLimits.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include "TestSupport.h"
#include "Workbook.h"
#include "XlsReader.h"
#include "XlsxFixture.h"

using namespace Qt::Literals::StringLiterals;
using spreadsheet::WorkbookFailure;

namespace {

// ---- .xlsx twins of the .xls fixtures ----------------------------------------------------------------------------

QByteArray xmlEscaped(const QByteArray &s)
{
    // The ampersand is replaced first so that the entities added by the later replacements are not
    // escaped a second time; "<" becomes "&lt;", not "&amp;lt;".
    return QByteArray(s).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
}

// One worksheet written cell by cell; a format is a built-in id ("14") or a code.
class Twin
{
public:
    // Writes an inline-string cell; xml:space="preserve" keeps leading and trailing spaces. Every
    // builder returns *this so that calls chain.
    Twin &text(const char *ref, const QByteArray &utf8)
    {
        return cell(ref, R"( t="inlineStr"><is><t xml:space="preserve">)" + xmlEscaped(utf8) + "</t></is></c>");
    }
    // The value goes into <v> as given; the format is turned into a cellXfs index by style(), and
    // the default "0" is itself a built-in id.
    Twin &num(const char *ref, const QByteArray &value, const QByteArray &format = "0")
    {
        return cell(ref, " s=\"" + QByteArray::number(style(format)) + "\"><v>" + value + "</v></c>");
    }
    // A formula cell with a cached string result and a placeholder formula "1"; only the cached
    // value is expected in the output.
    Twin &formulaText(const char *ref, const QByteArray &utf8)
    {
        return cell(ref, R"( t="str"><f>1</f><v>)" + xmlEscaped(utf8) + "</v></c>");
    }
    Twin &boolean(const char *ref, bool value)
    {
        return cell(ref, QByteArray(R"( t="b"><v>)") + (value ? "1" : "0") + "</v></c>");
    }
    // The error text is written unescaped, as in "#DIV/0!".
    Twin &error(const char *ref, const QByteArray &text) { return cell(ref, R"( t="e"><v>)" + text + "</v></c>"); }
    // Ranges are only collected here; bytes() wraps them in one mergeCells element, so merges may
    // be added before or after the cells they cover.
    Twin &merge(const char *range)
    {
        m_merges += "<mergeCell ref=\"" + QByteArray(range) + "\"/>";
        return *this;
    }
    Twin &date1904()
    {
        m_wb.workbookPr = "date1904=\"1\"";
        return *this;
    }
    // A chart sheet before the worksheet, which is the active tab.
    Twin &chartSheetFirst()
    {
        m_chartFirst = true;
        return *this;
    }

    // Rows come out in ascending row number because m_rows is a std::map; the cells of one row
    // keep the order of the calls that added them.
    QByteArray bytes()
    {
        QByteArray rows;
        for (const auto &[row, cells] : m_rows)
            rows += "<row r=\"" + QByteArray::number(row) + "\">" + cells + "</row>";
        // With no merges the worksheet gets no mergeCells element at all.
        m_wb.sheets = {xlsxfixture::worksheet(rows, m_merges.isEmpty() ? QByteArray()
                                                                       : "<mergeCells>" + m_merges + "</mergeCells>")};
        m_wb.cellXfs = m_xfs;
        m_wb.numFmts = m_numFmts;
        xlsxfixture::Entries entries;
        // The fixture lists the chart sheet after the worksheet, so its <sheet> element is moved
        // to the front of workbook.xml; activeTab="1" then names the worksheet, now second.
        if (m_chartFirst) {
            m_wb.chartSheets = {"Chart1"};
            m_wb.bookViews = "activeTab=\"1\"";
            entries = m_wb.entries();
            for (auto &[name, data] : entries) {
                if (name != "xl/workbook.xml")
                    continue;
                // chart spans from the start of the Chart1 element through its "/>", hence the +2;
                // once it is removed, the first "<sheet " left is the worksheet's, and the chart
                // is inserted before it.
                const qsizetype at = data.indexOf("<sheet name=\"Chart1\"");
                const QByteArray chart = data.mid(at, data.indexOf("/>", at) + 2 - at);
                data.remove(at, chart.size());
                data.insert(data.indexOf("<sheet "), chart);
            }
        } else {
            entries = m_wb.entries();
        }
        return xlsxfixture::zipBytes(entries);
    }

private:
    // The row number is found by dropping leading non-digits, so "B12" gives "12" and row 12. The
    // opening <c r="..." is joined to rest, which closes the element.
    Twin &cell(const char *ref, const QByteArray &rest)
    {
        QByteArray digits(ref);
        while (!digits.isEmpty() && !std::isdigit(static_cast<unsigned char>(digits[0])))
            digits.remove(0, 1);
        m_rows[digits.toInt()] += "<c r=\"" + QByteArray(ref) + "\"" + rest;
        return *this;
    }
    // Each distinct format gets one xf, memoised by its text. A format that parses as an integer
    // is used as a built-in id. Any other format gets the custom id 164 plus the number of styles
    // so far. The returned index is the xf's position, since m_xfs grows in the same order. For
    // example "0.00", then "14", then "#,##0.00" give ids 164, 14 and 166 at indices 0, 1 and 2.
    int style(const QByteArray &format)
    {
        const auto it = m_styles.constFind(format);
        if (it != m_styles.cend())
            return *it;
        bool builtin = false;
        int id = format.toInt(&builtin);
        if (!builtin) {
            id = 164 + static_cast<int>(m_styles.size());
            m_numFmts += "<numFmt numFmtId=\"" + QByteArray::number(id) + "\" formatCode=\"" + xmlEscaped(format)
                         + "\"/>";
        }
        m_xfs += "<xf numFmtId=\"" + QByteArray::number(id) + "\"/>";
        const int index = static_cast<int>(m_styles.size());
        m_styles.insert(format, index);
        return index;
    }

    // Filled in by bytes(); the members below gather the sheet, merges, custom formats and xfs
    // until then.
    xlsxfixture::Workbook m_wb;
    std::map<int, QByteArray> m_rows;
    QByteArray m_merges;
    QByteArray m_numFmts;
    QByteArray m_xfs;
    QHash<QByteArray, int> m_styles;
    bool m_chartFirst = false;
};

// Reads the first worksheet of the .xlsx bytes as comma-delimited text; a failure becomes "failed:
// " plus its detail, so a failed EXPECT_EQ shows the reason.
QString sheetOf(const QByteArray &xlsx)
{
    const spreadsheet::SheetText t = spreadsheet::readOoxmlSheetText(xlsx, u',');
    return t.ok() ? t.text : u"failed: "_s + t.detail;
}

// The same for a .xls fixture under the test data directory, read as its active sheet.
QString xlsSheet(const QString &name)
{
    const spreadsheet::SheetText t = spreadsheet::readActiveSheetText(testsupport::dataPath(u"spreadsheet/xls/"_s
                                                                                            + name),
                                                                      u',');
    return t.ok() ? t.text : u"failed: "_s + t.detail;
}

// Column c of row 1 names the format that rows 2 to 5 of that column use, so codes and headers
// must stay aligned. The built-in ids 14, 15, 0 and 49 sit under the headers M/D/YY, D-MMM-YY,
// General and @.
QByteArray formatsTwin()
{
    const QByteArray codes[] =
        {"0.00", "#,##0.00",         "#,##0.00;(#,##0.00)", "0.0%", "14", "DD/MM/YYYY",
         "15",   "yyyy-mm-dd hh:mm", "mmm d, yyyy",         "0",    "49", R"("$"#,##0.00_);[Red]\("$"#,##0.00\))"};
    const QByteArray headers[] = {"0.00",
                                  "#,##0.00",
                                  "#,##0.00;(#,##0.00)",
                                  "0.0%",
                                  "M/D/YY",
                                  "DD/MM/YYYY",
                                  "D-MMM-YY",
                                  "yyyy-mm-dd hh:mm",
                                  "mmm d, yyyy",
                                  "General",
                                  "@",
                                  R"("$"#,##0.00_);[Red]\("$"#,##0.00\))"};
    Twin t;
    // 'A' + c runs over columns A to L.
    for (int c = 0; c < 12; ++c) {
        const QByteArray col(1, char('A' + c));
        t.text((col + "1").constData(), headers[c]);
    }
    // Each value fills one row, rows 2 to 5, in all twelve formats.
    const QByteArray values[] = {"1234567.891", "-1234.5", "45351.572916666664", "0"};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 12; ++c)
            t.num((QByteArray(1, char('A' + c)) + QByteArray::number(r + 2)).constData(), values[r], codes[c]);
    }
    return t.bytes();
}

// Yields 260 distinct strings for the shared-string fixture; all but two carry a comma, while
// indices 200 and 255 are longer, have none, and mix in characters beyond Latin-1.
QString sstText(int i)
{
    if (i == 200)
        return u"\u0141\u00f3d\u017a \u20ac "_s + u"\u00e9t\u00e9 \u00e0 Gen\u00e8ve "_s.repeated(6);
    if (i == 255)
        return u"Soci\u00e9t\u00e9 g\u00e9n\u00e9rale "_s.repeated(4) + u"\u0141\u00f3d\u017a \u20ac"_s;
    // The index is padded to three digits with zeros, so 7 reads "007".
    return u"Caf\u00e9 n\u00ba %1 \u00e0 Z\u00fcrich, \u00f1and\u00fa"_s.arg(i, 3, 10, QChar(u'0'));
}

// One string per row, A1 to A260.
QByteArray sharedStringsTwin()
{
    Twin t;
    for (int i = 0; i < 260; ++i)
        t.text(("A" + QByteArray::number(i + 1)).constData(), sstText(i).toUtf8());
    return t.bytes();
}

} // namespace

TEST(XlsReader, FixturesExportAsTheirXlsxTwins)
{
    // Every expected line is quoted because of the comma in "Zürich, ñandú"; the two comma-free
    // strings, 200 and 255, then have their quotes taken off.
    QString sst;
    for (int i = 0; i < 260; ++i)
        sst += u'"' + sstText(i) + u"\"\n"_s;
    sst.replace(u"\""_s + sstText(200) + u'"', sstText(200)).replace(u"\""_s + sstText(255) + u'"', sstText(255));

    const struct
    {
        QString xls;
        QByteArray twin;
        QString expected;
    } cases[] = {
        {u"formats.xls"_s, formatsTwin(),
         u"0.00,\"#,##0.00\",\"#,##0.00;(#,##0.00)\",0.0%,M/D/YY,DD/MM/YYYY,D-MMM-YY,yyyy-mm-dd hh:mm,\"mmm d, yyyy\","
         "General,@,\"\"\"$\"\"#,##0.00_);[Red]\\(\"\"$\"\"#,##0.00\\)\"\n"
         "1234567.89,\"1,234,567.89\",\"1,234,567.89\",123456789.1%,2/15/5280,15/02/5280,15-Feb-80,"
         "5280-02-15 21:23,\"Feb 15, 5280\",1234567.891,1234567.891,\"$1,234,567.89 \"\n"
         "-1234.50,\"-1,234.50\",\"(1,234.50)\",-123450.0%,-1234.5,-1234.5,-1234.5,-1234.5,-1234.5,-1234.5,-1234.5,"
         "\"($1,234.50)\"\n"
         "45351.57,\"45,351.57\",\"45,351.57\",4535157.3%,2/29/2024,29/02/2024,29-Feb-24,2024-02-29 13:45,"
         "\"Feb 29, 2024\",45351.5729166667,45351.5729166667,\"$45,351.57 \"\n"
         "0.00,0.00,0.00,0.0%,1/0/1900,00/01/1900,0-Jan-00,1900-01-00 00:00,\"Jan 0, 1900\",0,0,$0.00 \n"_s},
        {u"dates1904.xls"_s,
         Twin()
             .date1904()
             .num("A1", "43538.4375", "yyyy-mm-dd")
             .num("B1", "43538.4375", "d mmmm yyyy")
             .num("C1", "43538.4375", "14")
             .num("D1", "43538.4375", "h:mm:ss")
             .num("A2", "1", "yyyy-mm-dd")
             .num("B2", "1", "d mmmm yyyy")
             .num("C2", "1", "14")
             .num("D2", "1", "h:mm:ss")
             .bytes(),
         u"2023-03-15,15 March 2023,3/15/2023,10:30:00\n1904-01-02,2 January 1904,1/2/1904,0:00:00\n"_s},
        {u"sst-continue.xls"_s, sharedStringsTwin(), sst},
        {u"formulas.xls"_s,
         Twin()
             .num("A1", "1234.5", "#,##0.00")
             .text("B1", "Caf\xc3\xa9")
             .num("A2", "-2469", "#,##0.00")
             .formulaText("B2", "Caf\xc3\xa9 cr\xc3\xa8me")
             .boolean("C2", true)
             .error("D2", "#DIV/0!")
             .formulaText("E2", "")
             .text("F2", "after")
             .bytes(),
         u"\"1,234.50\",Caf\u00e9,,,,\n\"-2,469.00\",Caf\u00e9 cr\u00e8me,TRUE,#DIV/0!,,after\n"_s},
        {u"merged.xls"_s,
         Twin()
             .text("A1", "Header over two columns")
             .text("B1", "hidden by the merge")
             .text("A2", "Tall")
             .num("B2", "5")
             .text("A3", "hidden too")
             .num("B3", "6")
             .merge("A1:B1")
             .merge("A2:A3")
             .bytes(),
         u"Header over two columns,\nTall,5\n,6\n"_s},
        {u"rk-mulrk.xls"_s,
         Twin()
             .num("A1", "1")
             .num("B1", "-2", "0.00")
             .num("C1", "0.01")
             .num("D1", "-12.34", "0.00")
             .num("E1", "536870911")
             .num("F1", "-536870912", "0.00")
             .num("G1", "0.5")
             .num("H1", "1234567.891", "0.00")
             .num("D2", "7")
             .bytes(),
         u"1,-2.00,0.01,-12.34,536870911,-536870912.00,0.5,1234567.89\n,,,7,,,,\n"_s},
        {u"chart-first.xls"_s,
         Twin()
             .chartSheetFirst()
             .text("A1", "Date")
             .text("B1", "Amount")
             .num("A2", "45322", "14")
             .num("B2", "-50", "#,##0.00")
             .bytes(),
         u"Date,Amount\n1/31/2024,-50.00\n"_s},
    };
    // Each fixture must give the same text as its twin through the OOXML reader, and also the
    // literal, so the two readers are checked against each other as well as against a fixed
    // answer.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xls.toStdString());
        const QString xls = xlsSheet(c.xls);
        EXPECT_EQ(xls, sheetOf(c.twin));
        EXPECT_EQ(xls, c.expected);
    }
}

// ---- BIFF records built in the test ------------------------------------------------------------------------------

namespace {

// Keeps the low 16 bits, low byte first; -1 becomes FF FF.
QByteArray le16(int v)
{
    const quint16 u = static_cast<quint16>(v);
    return QByteArray(1, char(u & 0xFF)) + char(u >> 8);
}

// The low half goes first, matching le16's byte order.
QByteArray le32(quint32 v)
{
    return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>(v >> 16));
}

// The double's eight bytes are copied in the host's order.
QByteArray f64(double d)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &d, 8);
    return b;
}

// A record is its 16-bit type, its 16-bit body length, then the body; a body must stay below 65536
// bytes for the length to hold it.
QByteArray rec(quint16 type, const QByteArray &body)
{
    return le16(type) + le16(static_cast<int>(body.size())) + body;
}

// The row, column and xf index that begin each cell record built here.
QByteArray cell(int row, int col, int xf = 0)
{
    return le16(row) + le16(col) + le16(xf);
}

// BIFF8 XLUnicodeString, compressed when every character fits a byte.
QByteArray xlString(const QString &s)
{
    // One character above 0xFF makes the whole string wide: two bytes per character and flags 1;
    // otherwise one byte each and flags 0. "été" gives 03 00 00 E9 74 E9.
    bool wide = false;
    for (const QChar c : s)
        wide = wide || c.unicode() > 0xFF;
    QByteArray chars;
    for (const QChar c : s)
        chars += wide ? le16(c.unicode()) : QByteArray(1, char(c.unicode()));
    return le16(static_cast<int>(s.size())) + char(wide ? 1 : 0) + chars;
}

// A workbook stream: globals records, then one substream per sheet, each BOUNDSHEET pointing at its BOF.
struct Book
{
    // Selects the version word in each BOF, the 8 extra BOF bytes and the sheet-name encoding.
    bool biff8 = true;
    QByteArray globals;
    std::vector<std::pair<int, QByteArray>> sheets; // sheet type (0 worksheet, 2 chart) and records

    // kind is the substream type used by bytes(): 5 for the globals, 0x10 for a worksheet, 0x20
    // for a chart.
    QByteArray bof(int kind) const
    {
        return rec(0x0809, le16(biff8 ? 0x0600 : 0x0500) + le16(kind) + le16(0x0DBB) + le16(0x07CC)
                               + (biff8 ? le32(0) + le32(6) : QByteArray()));
    }
    // Writes the globals BOF, the globals records, one BOUNDSHEET per sheet and the globals EOF,
    // then each sheet's substream, which bof() opens and an EOF closes. Every sheet is named "S":
    // after a flags byte in BIFF8, after just a length byte in BIFF5.
    QByteArray bytes() const
    {
        const QByteArray name = biff8 ? QByteArray("\x01\x00S", 3) : QByteArray("\x01S", 2);
        // A BOUNDSHEET is a 4-byte header, a 4-byte offset, two bytes, and the name; for BIFF8
        // that is 4 + 6 + 3 = 13.
        const qsizetype boundSheet = 4 + 6 + name.size();
        // offset is where the first substream starts: BOF, globals, every BOUNDSHEET, and the
        // 4-byte empty EOF. For one BIFF8 sheet and no globals that is 20 + 0 + 13 + 4 = 37.
        qsizetype offset = bof(5).size() + globals.size() + boundSheet * qsizetype(sheets.size()) + 4;
        QByteArray out = bof(5) + globals;
        QByteArray subs;
        for (const auto &[type, records] : sheets) {
            // Each sheet's offset adds the substreams already laid out, so sheets stay in the
            // order given.
            out += rec(0x0085, le32(static_cast<quint32>(offset + subs.size())) + char(0) + char(type) + name);
            subs += bof(type == 2 ? 0x20 : 0x10) + records + rec(0x000A, {});
        }
        return out + rec(0x000A, {}) + subs;
    }
};

// A workbook with the given globals and a single worksheet.
QByteArray oneSheet(const QByteArray &globals, const QByteArray &sheet)
{
    Book b;
    b.globals = globals;
    b.sheets.push_back({0, sheet});
    return b.bytes();
}

// The default limits are those of a default-constructed WorkbookLimits.
spreadsheet::ReadOutcome readStream(const QByteArray &stream, std::vector<spreadsheet::SheetCell> &cells,
                                    const spreadsheet::WorkbookLimits &limits = {})
{
    // An exact-size copy, so that a read past the end lands in AddressSanitizer's red zone.
    std::unique_ptr<char[]> copy(new char[static_cast<size_t>(stream.size())]);
    std::memcpy(copy.get(), stream.constData(), static_cast<size_t>(stream.size()));
    // The view covers only the copy, so the reader sees exactly stream.size() bytes.
    return spreadsheet::readBiffStream(QByteArrayView(copy.get(), stream.size()), limits, cells);
}

// Reads with default limits; the text is capped at 1 << 20 bytes and a failure reads as "failed: "
// plus its detail.
QString streamText(const QByteArray &stream)
{
    std::vector<spreadsheet::SheetCell> cells;
    const spreadsheet::ReadOutcome r = readStream(stream, cells);
    if (!r.ok())
        return u"failed: "_s + r.detail;
    QString text;
    spreadsheet::delimitedText(cells, u',', 1 << 20, text);
    return text;
}

} // namespace

TEST(XlsReader, SharedStringsOverContinueRecords)
{
    // "Hello" with two rich-text runs split by the boundary; "\u0141\u00f3dka!" wide in the first piece and
    // compressed after the boundary, then 10 bytes of phonetic data split by the next one; "end" starts a piece.
    const QByteArray runs = le16(0) + le16(1) + le16(3) + le16(2);
    // The SST header gives 3 strings in total and 3 unique. "Hello" has 5 characters, flags 0x08
    // for rich text and 2 runs, and only the first of its two 4-byte runs fits before the record
    // ends.
    const QByteArray piece0 = le32(3) + le32(3) + le16(5) + char(0x08) + le16(2) + "Hello" + runs.left(4);
    // The rest of the runs opens the first CONTINUE with no flags byte. Then the second string: 6
    // characters, flags 0x05 for wide with phonetic data, 10 phonetic bytes, and three wide
    // characters.
    const QByteArray piece1 = runs.mid(4) + le16(6) + char(0x05) + le32(10) + le16(0x0141) + le16(0xF3) + le16('d');
    // A character boundary, so this CONTINUE begins with a flags byte, here 0 for compressed;
    // "ka!" follows, then 6 of the 10 phonetic bytes.
    const QByteArray piece2 = QByteArray(1, '\0') + "ka!" + QByteArray(6, 'p');
    // The last 4 phonetic bytes, then "end" with its own count and flags.
    const QByteArray piece3 = QByteArray(4, 'p') + le16(3) + char(0) + "end";
    const QByteArray globals = rec(0x00FC, piece0) + rec(0x003C, piece1) + rec(0x003C, piece2) + rec(0x003C, piece3);
    // Three cells in row 0 name shared strings 0, 1 and 2.
    const QByteArray sheet = rec(0x00FD, cell(0, 0) + le32(0)) + rec(0x00FD, cell(0, 1) + le32(1))
                             + rec(0x00FD, cell(0, 2) + le32(2));
    EXPECT_EQ(streamText(oneSheet(globals, sheet)), u"Hello,\u0141\u00f3dka!,end\n"_s);
}

TEST(XlsReader, FormulaResultsAndTheirStringRecords)
{
    // Formula result bytes ending FF FF mark a result that is not a number. A first byte of 0
    // means a string held in the STRING record that follows, 1 a boolean, 2 an error and 3 an
    // empty string.
    const QByteArray text = QByteArray(1, '\0') + QByteArray(5, '\0') + "\xFF\xFF";
    const QByteArray formula = le16(0) + le32(0) + le16(0); // grbit, chn, an empty formula
    const QByteArray sheet =
        // A text result whose STRING follows a shared formula and runs on in a CONTINUE, there wide.
        rec(0x0006, cell(0, 0) + text + formula) + rec(0x04BC, QByteArray(10, '\0'))
        + rec(0x0207, le16(6) + char(0) + "Cre")
        + rec(0x003C, QByteArray(1, '\x01') + le16(0x0300) + le16('m') + le16('e'))
        // A text result that another cell follows: its string is lost, the stray STRING is not placed anywhere.
        + rec(0x0006, cell(1, 0) + text + formula) + rec(0x0203, cell(1, 1) + f64(2.5))
        + rec(0x0207, xlString(u"x"_s))
        // Booleans and errors as results and as cells, an empty-string result.
        + rec(0x0006, cell(2, 0) + QByteArray("\x01\x00\x00\x00\x00\x00\xFF\xFF", 8) + formula)
        + rec(0x0006, cell(2, 1) + QByteArray("\x02\x00\x2A\x00\x00\x00\xFF\xFF", 8) + formula)
        + rec(0x0006, cell(2, 2) + QByteArray("\x03\x00\x00\x00\x00\x00\xFF\xFF", 8) + formula)
        + rec(0x0205, cell(2, 3) + char(1) + char(0)) + rec(0x0205, cell(2, 4) + char(0x17) + char(1))
        + rec(0x0205, cell(2, 5) + char(0x1D) + char(1));
    // Row 0: "Cre" is compressed, then the CONTINUE's flags byte 1 turns wide for U+0300, "m" and
    // "e". Row 1: the NUMBER 2.5 comes between the formula and its STRING, so A2 stays empty. Row
    // 2: the boolean result 0 gives FALSE and error 0x2A gives #N/A. BOOLERR records give TRUE for
    // (1, 0), #REF! for (0x17, 1) and #NAME? for (0x1D, 1).
    EXPECT_EQ(streamText(oneSheet({}, sheet)), u"Cre\u0300me,,,,,\n,2.5,,,,\nFALSE,#N/A,,TRUE,#REF!,#NAME?\n"_s);
}

TEST(XlsReader, ActiveTabAndEmbeddedSubstreams)
{
    Book b;
    // The active tab index sits 10 bytes into this record.
    b.globals = rec(0x003D, QByteArray(10, '\0') + le16(2) + QByteArray(6, '\0')); // the third tab
    b.sheets.push_back({0, rec(0x0204, cell(0, 0) + xlString(u"first"_s))});
    b.sheets.push_back({2, {}});
    // Cell records inside an embedded chart's BOF/EOF are the chart's, not the sheet's.
    b.sheets.push_back({0, rec(0x0204, cell(0, 0) + xlString(u"third"_s)) + b.bof(0x20)
                               + rec(0x0204, cell(0, 1) + xlString(u"chart"_s)) + rec(0x000A, {})
                               + rec(0x027E, cell(0, 2) + le32((12345u << 2) | 3))});
    // Sheet index 2 is shown. The label inside the embedded chart's BOF/EOF is skipped, leaving
    // column B empty. The RK (12345 << 2) | 3 has both low bits set, integer and divide by 100, so
    // it gives 123.45.
    EXPECT_EQ(streamText(b.bytes()), u"third,,123.45\n"_s);

    b.globals = rec(0x003D, QByteArray(10, '\0') + le16(1) + QByteArray(6, '\0')); // a chart sheet: the first sheet
    // Tab 1 is the chart sheet, so the first worksheet is shown instead.
    EXPECT_EQ(streamText(b.bytes()), u"first\n"_s);
    b.globals = rec(0x003D, QByteArray(10, '\0') + le16(9) + QByteArray(6, '\0')); // no such tab
    EXPECT_EQ(streamText(b.bytes()), u"first\n"_s);

    // A workbook of chart sheets alone reads as empty text rather than failing.
    Book charts;
    charts.sheets.push_back({2, {}});
    EXPECT_EQ(streamText(charts.bytes()), QString());
}

TEST(XlsReader, DamagedStreamsFailAsDamaged)
{
    // Two shared strings, format 164 "0.00", XF 0 all zeros and XF 1 pointing at format 164.
    const QByteArray globals = rec(0x00FC, le32(2) + le32(2) + xlString(u"a"_s) + xlString(u"\u00e9t\u00e9"_s))
                               + rec(0x041E, le16(164) + xlString(u"0.00"_s)) + rec(0x00E0, QByteArray(20, '\0'))
                               + rec(0x00E0, le16(0) + le16(164) + QByteArray(16, '\0'));
    // A1 is shared string 1, "été"; B1 is -3 shown through XF 1. The MULRK on row 1 puts 7 with XF
    // 1 in A2 and 8 with XF 0 in B2. The MERGEDCELLS area, rows 1 to 1 and columns 0 to 1, hides
    // B2, so the second line reads "7.00,".
    const QByteArray sheet = rec(0x00FD, cell(0, 0) + le32(1)) + rec(0x0203, cell(0, 1, 1) + f64(-3))
                             + rec(0x00BD, le16(1) + le16(0) + le16(1) + le32((7u << 2) | 2) + le16(0)
                                               + le32((8u << 2) | 2) + le16(1))
                             + rec(0x00E5, le16(1) + le16(1) + le16(1) + le16(0) + le16(1));
    const QByteArray good = oneSheet(globals, sheet);
    ASSERT_EQ(streamText(good), u"\u00e9t\u00e9,-3.00\n7.00,\n"_s);

    // Every cut short of the whole stream fails, and nothing reads past the end of what is left.
    for (qsizetype n = 0; n < good.size(); ++n) {
        std::vector<spreadsheet::SheetCell> cells;
        const spreadsheet::ReadOutcome r = readStream(good.left(n), cells);
        // A BIFF8 globals BOF is 4 + 16 = 20 bytes, so a shorter prefix does not even read as a
        // workbook; any longer prefix is damaged.
        EXPECT_EQ(r.failure, n < 20 ? WorkbookFailure::Unsupported : WorkbookFailure::Damaged) << n;
        // A failed read leaves no partial cells behind.
        EXPECT_TRUE(cells.empty());
    }

    // The two offset cases overwrite the offset field 4 bytes past the first BOUNDSHEET type found
    // in the good stream.
    const struct
    {
        const char *what;
        QByteArray stream;
    } damaged[] = {
        {"a string longer than the table", oneSheet(rec(0x00FC, le32(1) + le32(1) + le16(40) + char(0) + "short"), {})},
        {"negative phonetic size",
         oneSheet(rec(0x00FC, le32(1) + le32(1) + le16(1) + char(4) + le32(0xFFFFFFF0) + "a"), {})},
        {"rich runs past the table",
         oneSheet(rec(0x00FC, le32(1) + le32(1) + le16(1) + char(8) + le16(500) + "a"), {})},
        {"half a wide character at a boundary", oneSheet(rec(0x00FC, le32(1) + le32(1) + le16(2) + char(1) + "a")
                                                             + rec(0x003C, "\x01"
                                                                           "bc"),
                                                         {})},
        {"a shared string index past the table", oneSheet(globals, rec(0x00FD, cell(0, 0) + le32(2)))},
        {"a short NUMBER", oneSheet({}, rec(0x0203, cell(0, 0) + "1234"))},
        {"MULRK columns that do not add up",
         oneSheet({}, rec(0x00BD, le16(0) + le16(0) + le16(0) + le32(2) + le16(5)))},
        {"MERGEDCELLS counting more areas than it holds", oneSheet({}, rec(0x00E5, le16(3) + QByteArray(8, '\0')))},
        {"a LABEL longer than its record", oneSheet({}, rec(0x0204, cell(0, 0) + le16(99) + char(0) + "abc"))},
        {"a sheet offset past the stream",
         QByteArray(good).replace(good.indexOf(QByteArray("\x85\x00", 2)) + 4, 4, le32(100000))},
        {"a sheet offset at no BOF", QByteArray(good).replace(good.indexOf(QByteArray("\x85\x00", 2)) + 4, 4, le32(4))},
    };
    // Each stream must be reported as Damaged.
    for (const auto &d : damaged) {
        SCOPED_TRACE(d.what);
        std::vector<spreadsheet::SheetCell> cells;
        EXPECT_EQ(readStream(d.stream, cells).failure, WorkbookFailure::Damaged);
    }
}

TEST(XlsReader, EncryptionOldVersionsAndCaps)
{
    std::vector<spreadsheet::SheetCell> cells;
    // This record type in the globals makes the read report Encrypted, whatever its 54 filler
    // bytes.
    EXPECT_EQ(readStream(oneSheet(rec(0x002F, QByteArray(54, '\x11')), {}), cells).failure, WorkbookFailure::Encrypted);
    // BIFF4 and older, and a stream that holds no workbook globals.
    EXPECT_EQ(readStream(rec(0x0809, le16(0x0400) + le16(5)) + rec(0x000A, {}), cells).failure,
              WorkbookFailure::Unsupported);
    // A BIFF8 BOF of worksheet kind with no globals before it is refused.
    EXPECT_EQ(readStream(rec(0x0809, le16(0x0600) + le16(0x10)) + rec(0x000A, {}), cells).failure,
              WorkbookFailure::Unsupported);
    EXPECT_EQ(readStream(QByteArray("Date,Amount\n"), cells).failure, WorkbookFailure::Unsupported);

    spreadsheet::WorkbookLimits limits;
    // With 100 cells allowed, one cell at row 200 is enough for TooLarge, and then no cells are
    // kept.
    limits.maxCells = 100;
    EXPECT_EQ(readStream(oneSheet({}, rec(0x027E, cell(200, 0) + le32(2))), cells, limits).failure,
              WorkbookFailure::TooLarge);
    EXPECT_TRUE(cells.empty());
    // Under the default limits a cell at column 20000 is refused.
    EXPECT_EQ(readStream(oneSheet({}, rec(0x027E, cell(0, 20000) + le32(2))), cells).failure,
              WorkbookFailure::TooLarge);
}

TEST(XlsReader, SharedStringsCountAtEveryUseAndAgainstTheCellCap)
{
    // One shared string of `chars` characters in each of 100 cells: 100 x (2 x chars + 2) bytes as read.
    const struct
    {
        const char *name;
        quint16 chars;
        qint64 maxCellBytes;
        qint64 maxTextBytes;
        WorkbookFailure failure;
    } cases[] = {
        {"within both caps", 1000, 2000, 200200, WorkbookFailure::None},
        {"the sheet's text past its cap", 1000, 2000, 200199, WorkbookFailure::TooLarge},
        {"the string past the cell cap", 1000, 1999, 1 << 30, WorkbookFailure::TooLarge},
        {"the longest string BIFF8 holds", 65535, 1 << 20, 1 << 30, WorkbookFailure::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The characters run on from SST into CONTINUE records, each beginning with its flags byte.
        const QByteArray chars(c.chars, 'x');
        // 8224 is the largest BIFF8 record body. The SST takes 8 + 2 + 1 = 11 bytes before its
        // characters, and each CONTINUE takes 1 flags byte plus 8223 characters. 65535 characters
        // therefore need the SST and 7 CONTINUE records.
        const qsizetype first = 8224 - 11;
        QByteArray globals = rec(0x00FC, le32(100) + le32(1) + le16(c.chars) + char(0) + chars.left(first));
        for (qsizetype at = first; at < chars.size(); at += 8223)
            globals += rec(0x003C, QByteArray(1, '\0') + chars.mid(at, 8223));
        QByteArray sheet;
        for (int r = 0; r < 100; ++r)
            sheet += rec(0x00FD, cell(r, 0) + le32(0));
        spreadsheet::WorkbookLimits limits;
        // For 1000 characters one cell reads as 2 x 1000 = 2000 bytes, so 2000 passes and 1999
        // fails. The sheet reads as 100 x 2002 = 200200 bytes, so 200200 passes and 200199 fails.
        limits.maxCellBytes = c.maxCellBytes;
        limits.maxTextBytes = c.maxTextBytes;
        std::vector<spreadsheet::SheetCell> cells;
        const spreadsheet::ReadOutcome r = readStream(oneSheet(globals, sheet), cells, limits);
        EXPECT_EQ(r.failure, c.failure) << r.detail.toStdString();
        // A capped read keeps no cells.
        ASSERT_EQ(cells.size(), c.failure == WorkbookFailure::None ? 100u : 0u);
        if (!cells.empty()) {
            EXPECT_EQ(cells[99].text, QString(c.chars, u'x'));
        }
    }
}

namespace {

// An OLE2 container with one stream of the given name, as BIFF5 writers store their "Book".
QString writeContainer(const QTemporaryDir &dir, const char *streamName, const QByteArray &stream)
{
    // libgsf must be set up before any of its objects are made.
    gsf_init();
    const QString path = dir.filePath(u"book.xls"_s);
    GsfOutput *out = gsf_output_stdio_new(QFile::encodeName(path).constData(), nullptr);
    // An empty path tells the caller that the file could not be created.
    if (!out)
        return {};
    // From here on, only the container keeps this function's handle to the stdio output.
    GsfOutfile *ole = gsf_outfile_msole_new(out);
    g_object_unref(out);
    GsfOutput *child = gsf_outfile_new_child(ole, streamName, FALSE);
    gsf_output_write(child, static_cast<size_t>(stream.size()), reinterpret_cast<const guint8 *>(stream.constData()));
    // The child stream is closed before the container, and closing the container writes out the
    // file.
    gsf_output_close(child);
    g_object_unref(child);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    return path;
}

} // namespace

TEST(XlsReader, Biff5BookInItsCodePage)
{
    // Excel 5/95: byte strings in the workbook's code page (here Central European, 1250), 16-byte XF records, an
    // 8-bit length in FORMAT, the 1904 date system.
    Book b;
    b.biff8 = false;
    // Code page 1250, the 1904 flag, and FORMAT 164 with an 8-bit length of 13, where byte B3 is
    // "ł" in that code page. XF 0 has 16 zero bytes; XF 1 points at format 164 and XF 2 at
    // built-in format 15.
    b.globals = rec(0x0042, le16(1250)) + rec(0x0022, le16(1))
                + rec(0x041E, le16(164) + char(13) + QByteArray("#,##0.00 \"z\xb3\"", 13))
                + rec(0x00E0, QByteArray(16, '\0')) + rec(0x00E0, le16(0) + le16(164) + QByteArray(12, '\0'))
                + rec(0x00E0, le16(0) + le16(15) + QByteArray(12, '\0'));
    const QByteArray text = QByteArray(1, '\0') + QByteArray(5, '\0') + "\xFF\xFF";
    // The BIFF5 LABEL has a 16-bit length and no flags byte. The RK holds integer 1 in XF 2, which
    // under the 1904 system is 2 January 1904. The formula's string result has a 16-bit length of
    // 5.
    b.sheets.push_back({0, rec(0x0204, cell(0, 0) + le16(4)
                                           + "\xa3\xf3"
                                             "d\x9f")
                               + rec(0x0203, cell(0, 1, 1) + f64(-1234.5))
                               + rec(0x027E, cell(0, 2, 2) + le32(2 | (1u << 2)))
                               + rec(0x0006, cell(0, 3) + text + le16(0) + le32(0) + le16(0))
                               + rec(0x0207, le16(5) + "Pi\xea\x9c\xe6")});
    const QByteArray stream = b.bytes();
    // With a comma delimiter the formatted number has to be quoted.
    EXPECT_EQ(streamText(stream), u"\u0141\u00f3d\u017a,\"-1,234.50 z\u0142\",2-Jan-04,Pi\u0119\u015b\u0107\n"_s);

    QTemporaryDir dir;
    const QString path = writeContainer(dir, "Book", stream);
    const spreadsheet::SheetText t = spreadsheet::readActiveSheetText(path, u';');
    ASSERT_TRUE(t.ok()) << t.detail.toStdString();
    // With ';' the same number needs no quotes.
    EXPECT_EQ(t.text, u"\u0141\u00f3d\u017a;-1,234.50 z\u0142;2-Jan-04;Pi\u0119\u015b\u0107\n"_s);

    // The same container read from memory.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<spreadsheet::SheetCell> cells;
    // readXlsBytes takes the container bytes directly, with default limits.
    ASSERT_TRUE(spreadsheet::readXlsBytes(f.readAll(), {}, cells).ok());
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[3].text, u"Pi\u0119\u015b\u0107"_s);
}

namespace {

// One entry of an OLE2 directory after the root and the workbook stream: its kind (1 storage, 2 stream) and its
// links by entry number, where 1 is the first of these entries, 0 none and toRoot the root.
constexpr quint32 toRoot = 0xFFFFFFFF;

struct DirectoryEntry
{
    // The default is a stream with no links.
    int kind = 2;
    quint32 left = 0;
    quint32 right = 0;
    quint32 child = 0;
};

// A container whose root holds a "Workbook" stream and the entries given, the first of them as the workbook
// stream's right sibling, in a directory of as many 512-byte sectors as it takes.
QByteArray containerWithDirectory(QByteArray stream, const std::vector<DirectoryEntry> &entries)
{
    constexpr quint32 sector = 512, endOfChain = 0xFFFFFFFE, none = 0xFFFFFFFF;
    // A stream below 4096 bytes would go into the mini stream; padding it keeps it in ordinary
    // sectors.
    stream = stream.leftJustified(std::max<qsizetype>(stream.size(), 4096), '\0'); // past the mini stream's cutoff
    const quint32 dataSectors = static_cast<quint32>((stream.size() + sector - 1) / sector);
    // Four 128-byte entries fit in a sector, and the root and Workbook add 2; five entries give (5
    // + 2 + 3) / 4 = 2 sectors.
    const quint32 dirSectors = static_cast<quint32>((entries.size() + 2 + 3) / 4);
    const quint32 used = dataSectors + dirSectors;
    // Each FAT sector maps 128 sectors, including the FAT sectors themselves. For 33,000 entries:
    // 8 data sectors + 8251 directory sectors = 8259 used, and 66 FAT sectors are the first count
    // where 66 x 128 covers 8259 + 66.
    quint32 fatSectors = 1;
    while (used + fatSectors > fatSectors * 128)
        ++fatSectors;
    QByteArray fat;
    // Data sectors chain from sector 0, the directory chain starts at sector dataSectors, and each
    // FAT sector is marked as such; the padding bytes of 0xFF leave the rest free.
    for (quint32 s = 0; s < dataSectors; ++s)
        fat += le32(s + 1 < dataSectors ? s + 1 : endOfChain);
    for (quint32 s = 0; s < dirSectors; ++s)
        fat += le32(s + 1 < dirSectors ? dataSectors + s + 1 : endOfChain);
    for (quint32 s = 0; s < fatSectors; ++s)
        fat += le32(0xFFFFFFFD);
    fat = fat.leftJustified(fatSectors * sector, '\xFF');
    // Version 3 with 512-byte sectors (shift 9) and 64-byte mini sectors (shift 6). The header
    // also gives the FAT sector count and the directory's first sector (dataSectors), a cutoff of
    // 4096, and no mini FAT or extra DIFAT sectors.
    QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0') + le16(0x3E) + le16(3)
                        + le16(0xFFFE) + le16(9) + le16(6) + QByteArray(6, '\0') + le32(0) + le32(fatSectors)
                        + le32(dataSectors) + le32(0) + le32(4096) + le32(endOfChain) + le32(0) + le32(endOfChain)
                        + le32(0);
    // The header's 109 DIFAT slots list the FAT sectors placed after the data and directory; the
    // header comes to exactly 512 bytes, so sector 0 follows it.
    for (quint32 i = 0; i < 109; ++i)
        header += le32(i < fatSectors ? used + i : none);
    // Each entry holds its UTF-16 name with a terminator, padded to 64 bytes, then the name length
    // in bytes, the kind, a colour byte, the three links, 36 zero bytes, the start sector, the
    // size, and a zero high size.
    auto entry = [](const QString &name, int kind, quint32 left, quint32 right, quint32 child, quint32 start,
                    quint32 size) {
        QByteArray encoded;
        for (const QChar c : name)
            encoded += le16(c.unicode());
        encoded += le16(0);
        return encoded.leftJustified(64, '\0') + le16(static_cast<int>(encoded.size())) + char(kind) + char(1)
               + le32(left) + le32(right) + le32(child) + QByteArray(36, '\0') + le32(start) + le32(size) + le32(0);
    };
    // The extra entries begin at directory slot 2, after the root and Workbook, so link(1) is 2.
    auto link = [](quint32 n) { return n == 0 ? none : n + 1; }; // toRoot + 1 wraps to entry 0
    // The root's child is Workbook, slot 1, and Workbook's right sibling is slot 2 when there are
    // extra entries.
    QByteArray directory = entry(u"Root Entry"_s, 5, none, none, 1, endOfChain, 0)
                           + entry(u"Workbook"_s, 2, none, entries.empty() ? none : 2, none, 0,
                                   static_cast<quint32>(stream.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const DirectoryEntry &e = entries[i];
        // The extra entries are named E1, E2 and so on; streams start at end-of-chain and storages
        // at 0, both with size 0.
        directory += entry(u"E%1"_s.arg(i + 1), e.kind, link(e.left), link(e.right), link(e.child),
                           e.kind == 2 ? endOfChain : 0, 0);
    }
    return header + stream.leftJustified(dataSectors * sector, '\0')
           + directory.leftJustified(dirSectors * sector, '\0') + fat;
}

// Entries chained one after another through the given link.
std::vector<DirectoryEntry> chain(quint32 count, quint32 DirectoryEntry::*link, int kind)
{
    std::vector<DirectoryEntry> entries(count);
    // Entry i links to entry i + 2 in link numbering, which is the next element; the last has no
    // link. For three storages by child: 1 to 2, 2 to 3.
    for (quint32 i = 0; i + 1 < count; ++i) {
        entries[i].kind = kind;
        entries[i].*link = i + 2;
    }
    entries.back().kind = kind;
    return entries;
}

} // namespace

TEST(XlsReader, DeepOrLongDirectoriesAreRefusedBeforeTheContainerIsOpened)
{
    // A single RK holding integer 7.
    const QByteArray stream = oneSheet({}, rec(0x027E, cell(0, 0) + le32(2 | (7u << 2))));
    const struct
    {
        const char *name;
        std::vector<DirectoryEntry> entries;
        bool reads;
    } cases[] = {
        // Read to the depth of one stack frame per entry: 33,000 overflowed the stack.
        {"33,000 nested storages", chain(33000, &DirectoryEntry::child, 1), false},
        {"5,000 nested storages", chain(5000, &DirectoryEntry::child, 1), false},
        {"5,000 streams as left siblings", chain(5000, &DirectoryEntry::left, 2), false},
        {"5,000 streams as right siblings", chain(5000, &DirectoryEntry::right, 2), false},
        {"4,000 nested storages", chain(4000, &DirectoryEntry::child, 1), true},
        {"a few streams", chain(5, &DirectoryEntry::right, 2), true},
        // Links back to entries met before are read once.
        {"a sibling cycle", {{2, 0, 2, 0}, {2, 1, 1, 0}}, true},
        {"a child that is the root", {{1, 0, 0, toRoot}}, true},
    };
    // Up to 4,000 nested storages still read, while 5,000 entries, whether nested or in a sibling
    // chain, are refused as Damaged with no cells. The cycle case links E1 to E2 on the right and
    // E2 back to E1 on both sides.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<spreadsheet::SheetCell> cells;
        const spreadsheet::ReadOutcome r = spreadsheet::readXlsBytes(containerWithDirectory(stream, c.entries), {},
                                                                     cells);
        if (c.reads) {
            ASSERT_TRUE(r.ok()) << r.detail.toStdString();
            ASSERT_EQ(cells.size(), 1u);
            EXPECT_EQ(cells[0].text, u"7"_s);
        } else {
            EXPECT_EQ(r.failure, WorkbookFailure::Damaged);
            EXPECT_TRUE(cells.empty());
        }
    }

    // The same from a file.
    QTemporaryDir dir;
    const QString deep = dir.filePath(u"deep.xls"_s);
    // The file path goes through readActiveSheetText and readSheetNames, which must refuse it too.
    ASSERT_TRUE(testsupport::writeFile(deep, containerWithDirectory(stream, chain(33000, &DirectoryEntry::right, 2))));
    EXPECT_EQ(spreadsheet::readActiveSheetText(deep, u',').failure, WorkbookFailure::Damaged);
    EXPECT_EQ(spreadsheet::readSheetNames(deep).failure, WorkbookFailure::Damaged);
}

TEST(XlsReader, GeneralCellsKeepEveryDigitInBothFormats)
{
    // A narrow column shows 987654321.99 as 987654322: the text of an amount never takes that rounding.
    const double values[] = {123456789.12, 987654321.99, -1234567890.5};
    QByteArray records;
    QByteArray cells;
    for (int i = 0; i < 3; ++i) {
        records += rec(0x0203, cell(0, i) + f64(values[i]));
        // 17 significant digits let the .xlsx value round-trip the same double as the BIFF record.
        cells += "<c><v>" + QByteArray::number(values[i], 'g', 17) + "</v></c>";
    }
    const QString expected = u"123456789.12,987654321.99,-1234567890.5\n"_s;
    EXPECT_EQ(streamText(oneSheet({}, records)), expected);
    xlsxfixture::Workbook wb;
    wb.sheets.push_back(xlsxfixture::worksheet("<row>" + cells + "</row>"));
    EXPECT_EQ(sheetOf(wb.bytes()), expected);
}

TEST(XlsReader, MergedAreasAndNumberFormatsCountAgainstTheirCaps)
{
    // An area is first row, last row, first column and last column.
    auto area = [](int firstRow, int lastRow, int firstCol, int lastCol) {
        return le16(firstRow) + le16(lastRow) + le16(firstCol) + le16(lastCol);
    };
    auto label = [](int col, const QString &text) { return rec(0x0204, cell(0, col) + xlString(text)); };
    const QByteArray cells = label(0, u"top"_s) + label(1, u"stale"_s) + label(2, u"out"_s);
    // 1000 copies of A1:B1 and 3 copies of C1:C1 fit a cap of two, so a repeated area counts once.
    // B1's "stale" is hidden, and "out" stays visible in its one-cell area.
    const QByteArray repeated = rec(0x00E5, le16(1000) + area(0, 0, 0, 1).repeated(1000))
                                + rec(0x00E5, le16(3) + area(0, 0, 2, 2).repeated(3));
    spreadsheet::WorkbookLimits two;
    two.maxMergedAreas = 2;
    std::vector<spreadsheet::SheetCell> read;
    ASSERT_TRUE(readStream(oneSheet({}, cells + repeated), read, two).ok());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].text, u"out"_s);
    // Two more distinct areas take the count past two.
    EXPECT_EQ(readStream(oneSheet({}, cells + repeated + rec(0x00E5, le16(2) + area(1, 1, 0, 1) + area(2, 2, 0, 1))),
                         read, two)
                  .failure,
              WorkbookFailure::TooLarge);

    // Formats are parsed for the cells that show them, and only so many.
    QByteArray globals;
    // Formats 164 to 166 are "0.0", "0.00" and "0.000"; XF 0 uses format 0 and XFs 1 to 3 use 164
    // to 166.
    for (int i = 0; i < 3; ++i)
        globals += rec(0x041E, le16(164 + i) + xlString(u"0."_s + QString(i + 1, u'0')));
    for (int i = 0; i < 4; ++i)
        globals += rec(0x00E0, le16(0) + le16(i == 0 ? 0 : 163 + i) + QByteArray(16, '\0'));
    const QByteArray numbers = rec(0x0203, cell(0, 0, 1) + f64(1)) + rec(0x0203, cell(0, 1, 2) + f64(1))
                               + rec(0x0203, cell(0, 2, 0) + f64(1)) + rec(0x0204, cell(0, 3, 3) + xlString(u"x"_s));
    spreadsheet::WorkbookLimits three;
    three.maxNumberFormats = 3;
    ASSERT_TRUE(readStream(oneSheet(globals, numbers), read, three).ok());
    QString text;
    spreadsheet::delimitedText(read, u',', 1 << 20, text);
    // XF 1 gives "1.0", XF 2 "1.00" and XF 0 "1", while the label in XF 3 shows its text alone.
    EXPECT_EQ(text, u"1.0,1.00,1,x\n"_s);
    // Adding a number in XF 3 to the same sheet takes the read past the cap of three formats.
    EXPECT_EQ(readStream(oneSheet(globals, numbers + rec(0x0203, cell(0, 4, 3) + f64(1))), read, three).failure,
              WorkbookFailure::TooLarge);
}
