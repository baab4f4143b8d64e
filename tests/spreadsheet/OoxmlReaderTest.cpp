/*
 * Tests of the OOXML workbook reader. Fixtures built by xlsxfixture::Workbook are zipped in
 * memory, then read either into cells with readOoxmlCells or into delimited text with
 * readOoxmlSheetText. The helpers sheetText and failureOf wrap the text reader: the first expects
 * success, the second returns only the failure kind. Cases cover how each cell type is shown, the
 * used range from A1, quoting, number and date formats, the active sheet and merged areas. They
 * also cover the WorkbookLimits caps and the failures for damaged, foreign and encrypted packages.
 * One test switches to German format settings and sets US settings back before it ends.
 */
#include <gtest/gtest.h>

#include "OoxmlReader.h"
#include "TestSupport.h"
#include "Workbook.h"
#include "XlsxFixture.h"

using namespace Qt::Literals::StringLiterals;
using spreadsheet::WorkbookFailure;
using spreadsheet::WorkbookLimits;
using xlsxfixture::worksheet;

namespace {

// Reads the chosen sheet as text with the given delimiter. A failed read is recorded as a test
// failure carrying the reader's detail, and whatever text came back is still returned, so the
// caller's comparison fails as well.
QString sheetText(const QByteArray &zip, QChar delimiter = u',', const WorkbookLimits &limits = {})
{
    const spreadsheet::SheetText t = spreadsheet::readOoxmlSheetText(zip, delimiter, limits);
    EXPECT_TRUE(t.ok()) << t.detail.toStdString();
    return t.text;
}

// Returns only the failure kind, WorkbookFailure::None on success, for cases that check how a read
// ends rather than what it shows.
WorkbookFailure failureOf(const QByteArray &zip, const WorkbookLimits &limits = {})
{
    return spreadsheet::readOoxmlSheetText(zip, u',', limits).failure;
}

// Zips a workbook with one worksheet made from the given sheetData rows, plus markup placed after
// them, such as mergeCells.
QByteArray oneSheet(const QByteArray &rows, const QByteArray &after = {})
{
    xlsxfixture::Workbook wb;
    wb.sheets.push_back(worksheet(rows, after));
    return wb.bytes();
}

} // namespace

TEST(OoxmlReader, CellKindsShowTheirValues)
{
    xlsxfixture::Workbook wb;
    // Shared string 1 joins its two rich-text runs and drops the phonetic rPh text. In string 2,
    // _x0042_ decodes to B while _x005F_ escapes the underscore, leaving _x0043_ literal.
    wb.sharedStrings = "<si><t>Smith, John</t></si>"
                       "<si><r><t xml:space=\"preserve\">Hello </t></r><r><rPr><b/></rPr><t>World</t></r>"
                       "<rPh><t>ignored</t></rPh></si>"
                       "<si><t>A_x0042__x005F_x0043_</t></si>";
    wb.sheets.push_back(
        worksheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>)"
                  R"(<c r="D1" t="b"><v>1</v></c><c r="E1" t="b"><v>0</v></c><c r="F1" t="e"><v>#N/A</v></c>)"
                  R"(<c r="G1" t="str"><f>UPPER("x")</f><v>X</v></c><c r="H1"><f>1+1</f><v>2</v></c>)"
                  R"(<c r="I1" t="inlineStr"><is><t> padded </t></is></c><c r="J1"><f>A1</f></c></row>)"));
    // J1 has a formula but no cached v, so it shows nothing and adds no field; the line ends at
    // I1, whose surrounding spaces are kept. Only A1 is quoted, because its text holds the comma
    // delimiter.
    EXPECT_EQ(sheetText(wb.bytes()), u"\"Smith, John\",Hello World,AB_x0043_,TRUE,FALSE,#N/A,X,2, padded \n"_s);
}

TEST(OoxmlReader, UsedRangeFromA1WithEqualFieldCounts)
{
    // Values only in A1 and C3; the hidden row and the styled empty cell add nothing.
    const QByteArray rows = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>A1</t></is></c></row>)"
                            R"(<row r="2" hidden="1"><c r="B2" s="0"/></row>)"
                            R"(<row r="3"><c r="C3" t="inlineStr"><is><t>C3</t></is></c><c r="E3" s="0"/></row>)"
                            R"(<row r="9"><c r="A9" t="inlineStr"><is><t></t></is></c></row>)";
    // A9 holds an empty string and, like B2 in the hidden row and the styled E3, does not extend
    // the range. The range ends at C3, giving three lines of three fields.
    EXPECT_EQ(sheetText(oneSheet(rows)), u"A1,,\n,,\n,,C3\n"_s);

    // Values away from A1 still start the lines at column A and row 1.
    EXPECT_EQ(sheetText(oneSheet(R"(<row r="2"><c r="B2"><v>5</v></c></row>)")), u",\n,5\n"_s);
    // Without r attributes rows and cells follow one another.
    EXPECT_EQ(sheetText(oneSheet(R"(<row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>)")),
              u"1,2\n3,\n"_s);
    // An empty sheet gives an empty string with no line at all, not a single newline.
    EXPECT_EQ(sheetText(oneSheet({})), QString());
}

TEST(OoxmlReader, QuotesOnlyCellsThatNeedIt)
{
    const QByteArray rows = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>say "hi"</t></is></c>)"
                            R"(<c r="B1" t="inlineStr"><is><t>two_x000D__x000A_lines</t></is></c>)"
                            R"(<c r="C1" t="inlineStr"><is><t>a,b</t></is></c>)"
                            R"(<c r="D1" t="inlineStr"><is><t>a;b</t></is></c></row>)";
    const QByteArray zip = oneSheet(rows);
    // Quoting depends on the delimiter: a,b is quoted only under a comma and a;b only under a
    // semicolon. Embedded quotes, which are doubled, and the CR LF decoded from _x000D__x000A_
    // force quotes under every delimiter.
    EXPECT_EQ(sheetText(zip), u"\"say \"\"hi\"\"\",\"two\r\nlines\",\"a,b\",a;b\n"_s);
    EXPECT_EQ(sheetText(zip, u';'), u"\"say \"\"hi\"\"\";\"two\r\nlines\";a,b;\"a;b\"\n"_s);
    EXPECT_EQ(sheetText(zip, u'\t'), u"\"say \"\"hi\"\"\"\t\"two\r\nlines\"\ta,b\ta;b\n"_s);
}

TEST(OoxmlReader, NumbersAsTheirFormatsShowThem)
{
    xlsxfixture::Workbook wb;
    wb.numFmts = R"x(<numFmt numFmtId="164" formatCode="#,##0.00;(#,##0.00)"/>)x"
                 R"(<numFmt numFmtId="165" formatCode="dd/mm/yyyy"/>)";
    wb.cellXfs = R"(<xf numFmtId="0"/><xf numFmtId="4"/><xf numFmtId="164"/><xf numFmtId="14"/><xf numFmtId="165"/>)";
    wb.sheets.push_back(
        worksheet(R"(<row r="1"><c r="A1" s="1"><v>1234.5</v></c><c r="B1" s="2"><v>-1234.5</v></c>)"
                  R"(<c r="C1"><v>1234567890123456</v></c><c r="D1"><v>0.30000000000000004</v></c>)"
                  R"(<c r="E1" s="3"><v>45000</v></c><c r="F1" s="4"><v>45000</v></c><c r="G1" s="99"><v>7</v></c>)"
                  R"(<c r="H1" s="3" t="d"><v>2023-03-15T00:00:00</v></c></row>)"));
    const QByteArray zip = wb.bytes();
    // With a comma delimiter the thousands separator forces quotes around 1,234.50. Style 99 lies
    // past the five cellXfs, so G1 falls back to General. H1's t="d" ISO text is turned into a
    // serial and shown through format 14.
    EXPECT_EQ(sheetText(zip),
              u"\"1,234.50\",\"(1,234.50)\",1.23456789012346E+15,0.3,3/15/2023,15/03/2023,7,3/15/2023\n"_s);
    EXPECT_EQ(sheetText(zip, u';'),
              u"1,234.50;(1,234.50);1.23456789012346E+15;0.3;3/15/2023;15/03/2023;7;3/15/2023\n"_s);

    // German settings change the separators and format 14's short date, but the custom dd/mm/yyyy
    // in F1 stays as written. The US settings are restored so that later tests see the defaults.
    testsupport::useGermanFormatSettings();
    EXPECT_EQ(sheetText(zip, u';'),
              u"1.234,50;(1.234,50);1,23456789012346E+15;0,3;15/03/2023;15/03/2023;7;15/03/2023\n"_s);
    testsupport::useUsFormatSettings();
}

TEST(OoxmlReader, DateSystem1904)
{
    xlsxfixture::Workbook wb;
    wb.workbookPr = "date1904=\"1\"";
    wb.cellXfs = R"(<xf numFmtId="14"/>)";
    wb.sheets.push_back(worksheet(R"(<row r="1"><c r="A1" s="0"><v>45000</v></c></row>)"));
    // date1904 in workbookPr moves serial 45000 to 16 March 2027, the same result as the 1904 case
    // in the number-format tests.
    EXPECT_EQ(sheetText(wb.bytes()), u"3/16/2027\n"_s);
}

TEST(OoxmlReader, ReadsTheActiveSheet)
{
    auto book = [](const QByteArray &view, std::vector<std::string> charts = {}) {
        xlsxfixture::Workbook wb;
        wb.sheets.push_back(worksheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>first</t></is></c></row>)"));
        wb.sheets.push_back(worksheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>second</t></is></c></row>)"));
        wb.bookViews = view;
        wb.chartSheets = std::move(charts);
        return wb.bytes();
    };
    // activeTab is a zero-based index into the sheets. An index past them falls back to the first
    // sheet, and so does an active chart sheet.
    EXPECT_EQ(sheetText(book("activeTab=\"1\"")), u"second\n"_s);
    EXPECT_EQ(sheetText(book("")), u"first\n"_s);
    EXPECT_EQ(sheetText(book("activeTab=\"7\"")), u"first\n"_s);
    EXPECT_EQ(sheetText(book("activeTab=\"2\"", {"Chart1"})), u"first\n"_s); // a chart sheet has no cells
}

TEST(OoxmlReader, MergedAreaKeepsItsTopLeftValueOnly)
{
    const QByteArray rows = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>top</t></is></c>)"
                            R"(<c r="B1" t="inlineStr"><is><t>stale</t></is></c>)"
                            R"(<c r="C1" t="inlineStr"><is><t>out</t></is></c></row>)"
                            R"(<row r="2"><c r="A2"><v>9</v></c><c r="B2"><v>9</v></c><c r="D2"><v>4</v></c></row>)";
    // A1:B2 is merged, so B1's stale text and the values in A2 and B2 are blanked. C1 and D2 lie
    // outside the area and stay.
    EXPECT_EQ(sheetText(oneSheet(rows, R"(<mergeCells count="1"><mergeCell ref="A1:B2"/></mergeCells>)")),
              u"top,,out,\n,,,4\n"_s);
}

TEST(OoxmlReader, UsedRangeAndSheetBoundsAreCapped)
{
    // XFD1048576 is the last addressable cell, yet one value there is TooLarge, because the range
    // counted from A1 spans 16384 × 1048576 cells. Column XFE and row 1048577 lie beyond the sheet
    // itself.
    EXPECT_EQ(failureOf(oneSheet(R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)")),
              WorkbookFailure::TooLarge);
    EXPECT_EQ(failureOf(oneSheet(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)")), WorkbookFailure::TooLarge);
    EXPECT_EQ(failureOf(oneSheet(R"(<row r="1048577"><c><v>1</v></c></row>)")), WorkbookFailure::TooLarge);

    WorkbookLimits small;
    small.maxCells = 100;
    // The cap counts the whole range from A1, not the cells holding values. One value in J11 means
    // 11 rows by 10 columns, 110 cells, past 100; J10 makes exactly 100 and passes.
    const QByteArray j11 = oneSheet(R"(<row r="11"><c r="J11"><v>1</v></c></row>)"); // 11 x 10 cells
    EXPECT_EQ(failureOf(j11, small), WorkbookFailure::TooLarge);
    const QByteArray j10 = oneSheet(R"(<row r="10"><c r="J10"><v>1</v></c></row>)"); // 10 x 10 cells
    EXPECT_EQ(failureOf(j10, small), WorkbookFailure::None);
}

TEST(OoxmlReader, ZipBombStopsAtTheCap)
{
    // bomb.xlsx: a sheet part of 300 MiB of blanks in 300 KiB.
    const QByteArray bomb = testsupport::readData(u"spreadsheet/bomb.xlsx"_s);
    ASSERT_FALSE(bomb.isEmpty());
    std::vector<spreadsheet::SheetCell> cells;
    const WorkbookLimits limits;
    // Inflating stops just past maxEntryBytes, so largestEntryInflated is at most one byte over
    // the cap yet more than half of it, and no cells are handed back.
    const spreadsheet::ReadOutcome r = spreadsheet::readOoxmlCells(bomb, limits, cells);
    EXPECT_EQ(r.failure, WorkbookFailure::TooLarge);
    EXPECT_LE(r.largestEntryInflated, limits.maxEntryBytes + 1);
    EXPECT_GT(r.largestEntryInflated, limits.maxEntryBytes / 2);
    EXPECT_TRUE(cells.empty());

    // The cap is counted on what inflates, whatever the entry's header says.
    xlsxfixture::Workbook wb;
    // 4 MiB of blanks as the sheet, read against a 1 MiB cap, fails in the same way while it
    // inflates.
    wb.sheets.push_back(worksheet(QByteArray(4 * 1024 * 1024, ' ')));
    WorkbookLimits small;
    small.maxEntryBytes = 1024 * 1024;
    const spreadsheet::ReadOutcome r2 = spreadsheet::readOoxmlCells(wb.bytes(), small, cells);
    EXPECT_EQ(r2.failure, WorkbookFailure::TooLarge);
    EXPECT_LE(r2.largestEntryInflated, small.maxEntryBytes + 1);
}

TEST(OoxmlReader, DamagedPackagesFail)
{
    const QByteArray good = oneSheet(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
    ASSERT_EQ(failureOf(good), WorkbookFailure::None);

    // Half a package, the first four bytes followed by junk, and empty input are all Damaged
    // rather than any other kind.
    EXPECT_EQ(failureOf(good.left(good.size() / 2)), WorkbookFailure::Damaged);
    EXPECT_EQ(failureOf(good.left(4) + QByteArray(200, 'x')), WorkbookFailure::Damaged);
    EXPECT_EQ(failureOf(QByteArray()), WorkbookFailure::Damaged);

    // A flipped byte inside the compressed sheet: bad data or a bad checksum, never a crash.
    xlsxfixture::Workbook wb;
    wb.sheets.push_back(worksheet(QByteArray(4000, ' ') + R"(<row r="1"><c r="A1"><v>1</v></c></row>)"));
    // The search relies on the sheet's markup appearing verbatim in these zipped bytes; ASSERT_GT
    // stops the test if it does not.
    QByteArray flipped = xlsxfixture::zipBytes(wb.entries(), 0);
    const qsizetype at = flipped.indexOf("<v>1</v>");
    ASSERT_GT(at, 0);
    // at + 3 is the digit after <v>. Turning 1 into 2 leaves well-formed XML, so the failure can
    // come only from the package's own checks.
    flipped[at + 3] = '2';
    EXPECT_EQ(failureOf(flipped), WorkbookFailure::Damaged);

    // An unclosed cell, a reference with its digits before its letters, and a shared-string index
    // 3 that no given string covers are also Damaged.
    EXPECT_EQ(failureOf(oneSheet(R"(<row r="1"><c r="A1"><v>1</v></row>)")), WorkbookFailure::Damaged);
    EXPECT_EQ(failureOf(oneSheet(R"(<row r="1"><c r="1A"><v>1</v></c></row>)")), WorkbookFailure::Damaged);
    EXPECT_EQ(failureOf(oneSheet(R"(<row r="1"><c r="A1" t="s"><v>3</v></c></row>)")), WorkbookFailure::Damaged);

    // Builds a one-sheet workbook with a shared string and removes the named part, so the absence
    // of each required part is checked on its own.
    auto without = [](const std::string &part) {
        xlsxfixture::Workbook wb;
        wb.sheets.push_back(worksheet(R"(<row r="1"><c r="A1"><v>1</v></c></row>)"));
        wb.sharedStrings = "<si><t>x</t></si>";
        auto entries = wb.entries();
        std::erase_if(entries, [&](const auto &e) { return e.first == part; });
        return xlsxfixture::zipBytes(entries);
    };
    EXPECT_EQ(failureOf(without("xl/worksheets/sheet1.xml")), WorkbookFailure::Damaged);
    EXPECT_EQ(failureOf(without("xl/sharedStrings.xml")), WorkbookFailure::Damaged);
    EXPECT_EQ(failureOf(without("xl/workbook.xml")), WorkbookFailure::Damaged);
    EXPECT_EQ(failureOf(without("xl/_rels/workbook.xml.rels")), WorkbookFailure::Damaged);
}

// Packages that unzip cleanly but are not SpreadsheetML are Unsupported, not Damaged. These are a
// workbook whose main part is a binary file, an OpenDocument spreadsheet with its mimetype entry,
// and a word-processing document.
TEST(OoxmlReader, OtherZippedDocumentsAreNotWorkbooks)
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
    const QByteArray xlsb = xlsxfixture::zipBytes(
        {{"_rels/.rels",
          "<Relationships><Relationship Id=\"r\" Type=\"" + rel + "\" Target=\"xl/workbook.bin\"/></Relationships>"},
         {"xl/workbook.bin", QByteArray(64, '\x01')}});
    EXPECT_EQ(failureOf(xlsb), WorkbookFailure::Unsupported);

    const QByteArray ods = xlsxfixture::zipBytes({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                                  {"content.xml", "<office:document-content/>"}},
                                                 0);
    EXPECT_EQ(failureOf(ods), WorkbookFailure::Unsupported);

    const QByteArray docx = xlsxfixture::zipBytes(
        {{"_rels/.rels",
          "<Relationships><Relationship Id=\"r\" Type=\"" + rel + "\" Target=\"word/document.xml\"/></Relationships>"},
         {"word/document.xml", "<w:document xmlns:w=\"urn:w\"/>"}});
    EXPECT_EQ(failureOf(docx), WorkbookFailure::Unsupported);
}

TEST(OoxmlReader, ExternalEntitiesAreNotExpanded)
{
    const QByteArray sheet =
        R"(<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY e SYSTEM "file:///etc/hostname">]>)"
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>x&e;y</t></is></c></row></sheetData></worksheet>)";
    xlsxfixture::Workbook wb;
    wb.sheets.push_back(sheet);
    // A DOCTYPE is refused before its declarations are read: never the file's contents.
    EXPECT_EQ(failureOf(wb.bytes()), WorkbookFailure::Damaged);
}

// Only the first run of character data in v counts. A comment or processing instruction ends the
// run, and blanks before an element or CDATA are dropped unless xml:space preserves them. Entity
// references join the run, and the decoded newline forces quotes.
TEST(OoxmlReader, TextOfAValueIsItsFirstRun)
{
    struct Case
    {
        QByteArray value;
        QString shown;
    };
    const Case cases[] = {
        {"<v><![CDATA[a<b]]></v>", u"a<b"_s},
        {"<v>a<!-- note -->b</v>", u"a"_s},
        {"<v>a<?pi x?>b</v>", u"a"_s},
        {"<v xml:space=\"preserve\">  </v>", u"  "_s},
        {"<v>  <x/>b</v>", u"b"_s},
        {"<v>  <![CDATA[b]]></v>", u"b"_s},
        {"<v>a&amp;b&#10;c</v>", u"\"a&b\nc\""_s},
    };
    for (const Case &c : cases) {
        const QByteArray rows = R"(<row r="1"><c r="A1" t="str">)" + c.value + "</c></row>";
        EXPECT_EQ(sheetText(oneSheet(rows)), c.shown + u'\n') << c.value.constData();
    }

    // An escaped "&" in an attribute stays one character.
    xlsxfixture::Workbook wb;
    // The code's &quot; and &amp; must decode to " and & before the format is parsed, so 1.5 shows
    // as 1.50 followed by the literal A&B.
    wb.numFmts = R"(<numFmt numFmtId="164" formatCode="0.00 &quot;A&amp;B&quot;"/>)";
    wb.cellXfs = R"(<xf numFmtId="0"/><xf numFmtId="164"/>)";
    wb.sheets.push_back(worksheet(R"(<row r="1"><c r="A1" s="1"><v>1.5</v></c></row>)"));
    EXPECT_EQ(sheetText(wb.bytes()), u"1.50 A&B\n"_s);
}

TEST(OoxmlReader, EmptyCellFloodReadsAsAnEmptySheet)
{
    // Rows full of "<c/>": no cell holds a value, and the sheet is read as it inflates, not held whole.
    QByteArray row = "<row>";
    for (int c = 0; c < 16384; ++c)
        row += "<c/>";
    row += "</row>";
    xlsxfixture::Workbook wb;
    // 16 rows of 16384 empty cells, each <c/> four bytes, so the inflated part exceeds 16 × 16384
    // × 4 = 1,048,576 bytes while no cell is kept.
    wb.sheets.push_back(worksheet(row.repeated(16)));
    std::vector<spreadsheet::SheetCell> cells;
    const spreadsheet::ReadOutcome r = spreadsheet::readOoxmlCells(wb.bytes(), {}, cells);
    EXPECT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_TRUE(cells.empty());
    EXPECT_GT(r.largestEntryInflated, 16 * 16384 * 4);

    // One value in B17 after the empty rows makes a range of 17 rows from A1, so there are 17
    // lines even though the first 16 rows hold nothing.
    wb.sheets[0] = worksheet(row.repeated(16) + R"(<row><c r="B17"><v>7</v></c></row>)");
    EXPECT_EQ(sheetText(wb.bytes()).count(u'\n'), 17);
}

TEST(OoxmlReader, HostileMarkupFailsAsDamaged)
{
    // Elements nested 300 deep, 20,000 distinct element names, and one row with 20,000 attributes
    // must each end as Damaged.
    QByteArray deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    for (int i = 0; i < 300; ++i)
        deep += "</a>";
    QByteArray names; // each new name stays in the parser's dictionary for the whole part
    for (int i = 0; i < 20000; ++i)
        names += "<n" + QByteArray::number(i) + "/>";
    QByteArray attributes = "<row r=\"1\"";
    for (int i = 0; i < 20000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    attributes += "/>";
    for (const QByteArray &rows : {deep, names, attributes})
        EXPECT_EQ(failureOf(oneSheet(rows)), WorkbookFailure::Damaged) << rows.left(40).constData();
}

TEST(OoxmlReader, StartTagsOfManyAttributesAreRefusedBeforeTheParserSeesThem)
{
    // libxml2 takes time that grows with the square of a tag's attributes before it calls back (270,000 took 20 s).
    auto attributes = [](int count, const QByteArray &value) {
        QByteArray tag = "<row";
        for (int i = 0; i < count; ++i)
            tag += " a" + QByteArray::number(i) + "=\"" + value + "\"";
        return tag + R"(><c r="A1"><v>7</v></c></row>)";
    };
    // The apostrophe in this text lies outside any tag. It must not hide the 1001 attributes that
    // follow it from the count.
    const QByteArray strayQuote = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>it's</t></is></c></row>)";
    for (const QByteArray &rows : {attributes(1001, {}), attributes(5000, {}), strayQuote + attributes(1001, {})})
        EXPECT_EQ(failureOf(oneSheet(rows)), WorkbookFailure::Damaged);

    // Signs in quoted values count for nothing, and each tag counts apart, past the end of a chunk too.
    const struct
    {
        const char *name;
        QByteArray rows;
    } reads[] = {
        {"1,000 attributes, the tag longer than a chunk", attributes(1000, QByteArray(100, 'v'))},
        {"values", R"(<row r="1" spans=")" + QByteArray("=").repeated(5000) + R"("><c r="A1"><v>7</v></c></row>)"},
        {"tags apart", "<!--" + QByteArray(" x=1").repeated(900) + "-->" + attributes(900, {})},
        {"tags apart over a chunk's end", "<!--" + QByteArray(" x=1").repeated(900) + QByteArray(70000, ' ') + "-->"
                                              + attributes(900, QByteArray(60, 'v'))},
    };
    for (const auto &r : reads) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(sheetText(oneSheet(r.rows)), u"7\n"_s);
    }
    const QString wide = QString(3000, QChar(0x3D3C)); // bytes 3C 3D, "<="
    // Each character is written low byte then high byte after an FF FE mark, with the declaration
    // changed to UTF-16 so the parser decodes it. The 3000 characters must come back as text, not
    // be refused as markup.
    QByteArray utf16 = QByteArray("\xFF\xFE");
    const QString xml = QString::fromUtf8(worksheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + wide.toUtf8()
                                                    + "</t></is></c></row>"))
                            .replace(u"encoding=\"UTF-8\""_s, u"encoding=\"UTF-16\""_s);
    for (const QChar c : xml)
        utf16 += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
    xlsxfixture::Workbook wb;
    wb.sheets.push_back(utf16);
    EXPECT_EQ(sheetText(wb.bytes()), wide + u'\n');
}

TEST(OoxmlReader, MergedAreasAndNumberFormatsCountAgainstTheirCaps)
{
    // Ten million merged areas once took 941 MB: an area repeated at once is kept once, and areas of one cell not
    // at all.
    const QByteArray rows = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>top</t></is></c>)"
                            R"(<c r="B1" t="inlineStr"><is><t>stale</t></is></c>)"
                            R"(<c r="C1" t="inlineStr"><is><t>out</t></is></c></row>)";
    const QByteArray repeated = QByteArray(R"(<mergeCell ref="A1:B1"/>)").repeated(1000)
                                + QByteArray(R"(<mergeCell ref="C1:C1"/>)").repeated(1000);
    WorkbookLimits two;
    two.maxMergedAreas = 2;
    // With a cap of two, 1000 consecutive copies of A1:B1 count once and the single-cell C1:C1 not
    // at all, so the read succeeds. Adding A2:B2 and A3:B3 makes three areas, past the cap.
    EXPECT_EQ(sheetText(oneSheet(rows, "<mergeCells>" + repeated + "</mergeCells>"), u',', two), u"top,,out\n"_s);
    EXPECT_EQ(failureOf(oneSheet(rows, "<mergeCells>" + repeated + R"(<mergeCell ref="A2:B2"/><mergeCell ref="A3:B3"/>)"
                                           + "</mergeCells>"),
                        two),
              WorkbookFailure::TooLarge);

    // Number formats are parsed for the cells that show them, and only so many.
    xlsxfixture::Workbook wb;
    wb.numFmts = R"(<numFmt numFmtId="164" formatCode="0.0"/><numFmt numFmtId="165" formatCode="0.00"/>)"
                 R"(<numFmt numFmtId="166" formatCode="0.000"/>)";
    wb.cellXfs = R"(<xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="166"/>)";
    const QByteArray threeFormats = R"(<c r="A1" s="1"><v>1</v></c><c r="B1" s="2"><v>1</v></c>)"
                                    R"(<c r="C1"><v>1</v></c><c r="D1" s="3" t="inlineStr"><is><t>x</t></is></c>)";
    wb.sheets = {worksheet("<row>" + threeFormats + "</row>")};
    WorkbookLimits three;
    three.maxNumberFormats = 3;
    // A1, B1 and C1 use three formats, General among them, which meets the cap of three. D1's
    // format is never parsed because D1 holds text. E1 showing a number in that fourth format
    // takes the count past the cap.
    EXPECT_EQ(sheetText(wb.bytes(), u',', three), u"1.0,1.00,1,x\n"_s);
    wb.sheets = {worksheet("<row>" + threeFormats + R"(<c r="E1" s="3"><v>1</v></c></row>)")};
    EXPECT_EQ(failureOf(wb.bytes(), three), WorkbookFailure::TooLarge);
}

TEST(OoxmlReader, FloodsOfListedItemsStopAtTheirCaps)
{
    // Each shared string, sheet or cell style costs memory for the whole read, even an empty one.
    xlsxfixture::Workbook wb;
    wb.sheets.push_back(worksheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"));
    wb.sharedStrings = QByteArray("<si><t>x</t></si>") + QByteArray("<si/>").repeated(9);
    WorkbookLimits small;
    small.maxCells = 10;
    // With maxCells at 10, ten shared-string items pass and an eleventh fails, so the
    // shared-string list is held to the cell cap, empty items included.
    EXPECT_EQ(failureOf(wb.bytes(), small), WorkbookFailure::None);
    wb.sharedStrings += "<si/>";
    EXPECT_EQ(failureOf(wb.bytes(), small), WorkbookFailure::TooLarge);

    xlsxfixture::Workbook styled;
    styled.sheets.push_back(worksheet(R"(<row r="1"><c r="A1"><v>1</v></c></row>)"));
    // 100,001 cell styles are TooLarge under the default limits.
    styled.cellXfs = QByteArray("<xf/>").repeated(100001);
    EXPECT_EQ(failureOf(styled.bytes()), WorkbookFailure::TooLarge);

    auto entries = styled.entries();
    for (auto &[name, data] : entries) {
        if (name == "xl/styles.xml")
            data = "<styleSheet/>";
        if (name == "xl/workbook.xml")
            data = "<workbook><sheets>" + QByteArray("<sheet/>").repeated(100001) + "</sheets></workbook>";
    }
    EXPECT_EQ(failureOf(xlsxfixture::zipBytes(entries)), WorkbookFailure::TooLarge);
}

TEST(OoxmlReader, EncryptedEntryFails)
{
    xlsxfixture::Workbook wb;
    wb.sheets.push_back(worksheet(R"(<row r="1"><c r="A1"><v>1</v></c></row>)"));
    auto entries = wb.entries();
    // Rebuild the package with the sheet part under a password.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(u"enc.zip"_s));
    zipFile zf = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    ASSERT_TRUE(zf);
    for (const auto &[name, data] : entries) {
        zip_fileinfo info{};
        // Only the worksheet part gets a password. Its CRC is computed beforehand because minizip
        // uses the crc argument when it encrypts an entry.
        const bool secret = name == "xl/worksheets/sheet1.xml";
        const unsigned long crc = crc32(0, reinterpret_cast<const Bytef *>(data.constData()),
                                        static_cast<uInt>(data.size()));
        // Deflate at level 6 as raw deflate via -MAX_WBITS, with the password and crc only for the
        // secret entry, and zip64 enabled by the final argument.
        zipOpenNewFileInZip3_64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0, -MAX_WBITS,
                                DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, secret ? "secret" : nullptr, secret ? crc : 0, 1);
        zipWriteInFileInZip(zf, data.constData(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
    QFile f(QString::fromLocal8Bit(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The reader must report Encrypted for the protected entry rather than treating it as Damaged.
    EXPECT_EQ(failureOf(f.readAll()), WorkbookFailure::Encrypted);
}

TEST(OoxmlReader, SheetTextCountsASharedStringAtEveryUse)
{
    // 100 cells of one 1000-character text are 200,200 bytes as read, 200,600 as delimited text: the cells are
    // refused while they are read, the text before it is made.
    QByteArray sharedRows;
    QByteArray inlineRows;
    for (int r = 1; r <= 100; ++r) {
        sharedRows += "<row><c t=\"s\"><v>0</v></c></row>";
        inlineRows += "<row><c t=\"inlineStr\"><is><t>" + QByteArray(1000, 'x') + "</t></is></c></row>";
    }
    xlsxfixture::Workbook shared;
    shared.sharedStrings = "<si><t>" + QByteArray(1000, 'x') + "</t></si>";
    shared.sheets.push_back(worksheet(sharedRows));
    const QByteArray sharedBytes = shared.bytes();
    const QByteArray inlineBytes = oneSheet(inlineRows);
    // A shared string is counted at every cell that shows it, so a cap of 150,000 refuses the
    // shared text just as it refuses the same text inline. The cap of 200,200 admits the cells but
    // not their delimited text, and 200,600 admits both.
    const struct
    {
        const char *name;
        const QByteArray &zip;
        qint64 maxTextBytes;
        WorkbookFailure cells; // what reading the cells gives
        WorkbookFailure text;  // and making their text
    } cases[] = {
        {"one shared string in every cell", sharedBytes, 150000, WorkbookFailure::TooLarge, WorkbookFailure::TooLarge},
        {"the same text inline", inlineBytes, 150000, WorkbookFailure::TooLarge, WorkbookFailure::TooLarge},
        {"cells within the cap, text past it", sharedBytes, 200200, WorkbookFailure::None, WorkbookFailure::TooLarge},
        {"both within the cap", sharedBytes, 200600, WorkbookFailure::None, WorkbookFailure::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WorkbookLimits limits;
        limits.maxTextBytes = c.maxTextBytes;
        std::vector<spreadsheet::SheetCell> cells;
        EXPECT_EQ(spreadsheet::readOoxmlCells(c.zip, limits, cells).failure, c.cells);
        // On failure the cell vector is left empty, never partly filled, and the text is empty
        // too.
        EXPECT_EQ(cells.size(), c.cells == WorkbookFailure::None ? 100u : 0u);
        const spreadsheet::SheetText t = spreadsheet::readOoxmlSheetText(c.zip, u',', limits);
        EXPECT_EQ(t.failure, c.text);
        EXPECT_EQ(t.text, c.text == WorkbookFailure::None ? (QString(1000, u'x') + u'\n').repeated(100) : QString());
    }
}

TEST(OoxmlReader, TextPastTheCellCapStopsTheInflating)
{
    // A cell cap of 64 KiB is 32,768 UTF-16 characters, whatever their UTF-8 length. A text far past it is
    // refused within the first chunks: the part is not inflated to its end.
    const QByteArray euro = "\xe2\x82\xac";      // 3 UTF-8 bytes, 1 UTF-16 unit
    const QByteArray smile = "\xf0\x9f\x98\x80"; // 4 UTF-8 bytes, 2 UTF-16 units
    const QByteArray huge(8 * 1024 * 1024, 'x');
    const QByteArray sharedCell = R"(<c r="A1" t="s"><v>0</v></c>)";
    const QByteArray run = "<r><t>" + QByteArray(30000, 'x') + "</t></r>";
    const struct
    {
        const char *name;
        QByteArray sharedStrings; // none: the cell holds its text
        QByteArray cell;
        WorkbookFailure failure;
        qsizetype chars; // of A1's text when read
    } cases[] = {
        {"a shared string at the cap", "<si><t>" + QByteArray(32768, 'x') + "</t></si>", sharedCell,
         WorkbookFailure::None, 32768},
        {"a shared string one past it", "<si><t>" + QByteArray(32769, 'x') + "</t></si>", sharedCell,
         WorkbookFailure::TooLarge, 0},
        {"three-byte characters at the cap", "<si><t>" + euro.repeated(32768) + "</t></si>", sharedCell,
         WorkbookFailure::None, 32768},
        {"characters past U+FFFF at the cap", "<si><t>" + smile.repeated(16384) + "</t></si>", sharedCell,
         WorkbookFailure::None, 32768},
        {"characters past U+FFFF one past it", "<si><t>" + smile.repeated(16385) + "</t></si>", sharedCell,
         WorkbookFailure::TooLarge, 0},
        {"a string bomb", "<si><t>" + huge + "</t></si>", sharedCell, WorkbookFailure::TooLarge, 0},
        {"a CDATA section at the cap", "<si><t><![CDATA[" + euro.repeated(32768) + "]]></t></si>", sharedCell,
         WorkbookFailure::None, 32768},
        {"a bomb in CDATA", "<si><t><![CDATA[" + huge + "]]></t></si>", sharedCell, WorkbookFailure::TooLarge, 0},
        {"rich-text runs each within the cap", "<si>" + run.repeated(300) + "</si>", sharedCell,
         WorkbookFailure::TooLarge, 0},
        {"an inline string",
         {},
         R"(<c r="A1" t="inlineStr"><is><t>)" + huge + "</t></is></c>",
         WorkbookFailure::TooLarge,
         0},
        {"inline rich-text runs",
         {},
         R"(<c r="A1" t="inlineStr"><is>)" + run.repeated(300) + "</is></c>",
         WorkbookFailure::TooLarge,
         0},
        {"a formula's text",
         {},
         R"(<c r="A1" t="str"><f>REPT("x",9E6)</f><v>)" + huge + "</v></c>",
         WorkbookFailure::TooLarge,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        xlsxfixture::Workbook wb;
        wb.sharedStrings = c.sharedStrings;
        wb.sheets.push_back(worksheet("<row r=\"1\">" + c.cell + "</row>"));
        WorkbookLimits limits;
        // 64 KiB is 32,768 UTF-16 units at two bytes each. 16,384 four-byte characters take two
        // units each and so meet it exactly.
        limits.maxCellBytes = 64 * 1024;
        std::vector<spreadsheet::SheetCell> cells;
        const spreadsheet::ReadOutcome r = spreadsheet::readOoxmlCells(wb.bytes(), limits, cells);
        EXPECT_EQ(r.failure, c.failure) << r.detail.toStdString();
        if (c.failure == WorkbookFailure::None) {
            ASSERT_EQ(cells.size(), 1u);
            EXPECT_EQ(cells[0].text.size(), c.chars);
        } else {
            EXPECT_TRUE(cells.empty());
            // A refused text must stop inflating below 1 MiB, far short of the 8 MiB string. The
            // 300 runs of 30,000 characters are each within the cap but are refused as a whole.
            EXPECT_LT(r.largestEntryInflated, 1024 * 1024);
        }
    }
}

TEST(OoxmlReader, LongSharedStringsAreHeldOnceAndReadAsBefore)
{
    // Long shared strings are kept whole and shared by their cells; short ones sit in one buffer. Either kind reads
    // the same, beside empty items and in any order of use.
    const QString longText = QString(300, u'L') + u",\"end\""_s;
    xlsxfixture::Workbook wb;
    // Items in order: 0 short, 1 empty, 2 the 306-character text with quotes written as &quot;, 3
    // is 255 s's, 4 is 256 w's, 5 after. The cells use them out of order and more than once.
    wb.sharedStrings = "<si><t>short</t></si><si/><si><t>" + longText.toUtf8().replace("\"", "&quot;")
                       + "</t></si><si><t>" + QByteArray(255, 's') + "</t></si><si><t>" + QByteArray(256, 'w')
                       + "</t></si><si><t>after</t></si>";
    wb.sheets.push_back(worksheet(
        R"(<row r="1"><c r="A1" t="s"><v>2</v></c><c r="B1" t="s"><v>0</v></c><c r="C1" t="s"><v>2</v></c></row>)"
        R"(<row r="2"><c r="A2" t="s"><v>4</v></c><c r="B2" t="s"><v>1</v></c><c r="C2" t="s"><v>3</v></c></row>)"
        R"(<row r="3"><c r="A3" t="s"><v>5</v></c><c r="B3" t="s"><v>4</v></c></row>)"));
    const QString quotedLong = u'"' + QString(longText).replace(u"\""_s, u"\"\""_s) + u'"';
    // The long text holds a comma and quotes, so every use is quoted with its quotes doubled. B2
    // uses the empty item and shows an empty field, and row 3 has no C3, so its line ends with an
    // empty field.
    EXPECT_EQ(sheetText(wb.bytes()), quotedLong + u",short,"_s + quotedLong + u'\n' + QString(256, u'w') + u",,"_s
                                         + QString(255, u's') + u"\nafter,"_s + QString(256, u'w') + u",\n"_s);
    // A long string is held once, however many cells show it.
    std::vector<spreadsheet::SheetCell> cells;
    ASSERT_TRUE(spreadsheet::readOoxmlCells(wb.bytes(), {}, cells).ok());
    ASSERT_EQ(cells.size(), 7u);
    // Comparing constData pointers checks that the cells share one buffer, not merely equal text.
    // A1 and C1 both use item 2, and A2 and B3 both use item 4.
    EXPECT_EQ(cells[0].text.constData(), cells[2].text.constData()); // A1 and C1
    EXPECT_EQ(cells[3].text.constData(), cells[6].text.constData()); // A2 and B3
}
