/*
 * Checks the workbook readers end to end: each test writes a small .xlsx with xlsxfixture or an
 * OLE2 container with libgsf into a temporary directory, or uses a recorded file, then reads it
 * through readActiveSheetText, readActiveSheetLines, exportActiveSheet, readSheetNames or
 * readSheetLines. Results are compared as exact delimited text, as lines, as encoded bytes or as a
 * WorkbookFailure code. Lines are held to be the same as rtl::splitLines applied to the text, and
 * caps are set through WorkbookLimits. One test swaps the format settings to German and restores
 * them to US before any assertion can stop it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include "TestSupport.h"
#include "Workbook.h"
#include "XlsxFixture.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;
using spreadsheet::WorkbookFailure;

namespace {

// The path of the file written in dir; empty when it could not be written.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    // The path is returned only when testsupport::writeFile reports success, so a failed write
    // gives an empty QString rather than the path of a file that is not there.
    const QString path = dir.filePath(name);
    return testsupport::writeFile(path, bytes) ? path : QString();
}

// Builds a one-sheet workbook whose first row holds two inline-string cells, A1 and B1; the bytes
// are pasted raw into the XML, so callers pass UTF-8 and XML escapes such as _x000D_ as they are.
QByteArray textCells(const QByteArray &a1, const QByteArray &b1)
{
    xlsxfixture::Workbook wb;
    wb.sheets.push_back(xlsxfixture::worksheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + a1
                                               + R"(</t></is></c><c r="B1" t="inlineStr"><is><t>)" + b1
                                               + "</t></is></c></row>"));
    return wb.bytes();
}

// An OLE2 container holding one stream, the way an encrypted .xlsx holds "EncryptedPackage".
bool writeOle2(const QString &path, const char *streamName)
{
    // libgsf must be set up before any of its output objects are made.
    gsf_init();
    // QFile::encodeName gives the path in the local 8-bit encoding that the stdio sink opens.
    GsfOutput *out = gsf_output_stdio_new(QFile::encodeName(path).constData(), nullptr);
    if (!out)
        return false;
    GsfOutfile *ole = gsf_outfile_msole_new(out);
    g_object_unref(out);
    GsfOutput *stream = gsf_outfile_new_child(ole, streamName, FALSE);
    // The payload's content does not matter; the readers are expected to tell these files apart by
    // the stream's name alone.
    const QByteArray payload(5000, 'x');
    gsf_output_write(stream, static_cast<size_t>(payload.size()),
                     reinterpret_cast<const guint8 *>(payload.constData()));
    gsf_output_close(stream);
    g_object_unref(stream);
    // The container is written out as it is closed, so the file is only complete after this call.
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    return true;
}

} // namespace

// One .xlsx body is saved under four extensions, including .xls and .bin, and each must read the
// same, so the extension is never used to choose the reader.
TEST(Workbook, FormatIsToldByContentNotByName)
{
    QTemporaryDir dir;
    const QByteArray xlsx = textCells("Date", "Amount");
    for (const QString &name : {u"a.xlsx"_s, u"b.xls"_s, u"c.xlsm"_s, u"d.bin"_s}) {
        SCOPED_TRACE(name.toStdString());
        const spreadsheet::SheetText t = spreadsheet::readActiveSheetText(writeFile(dir, name, xlsx), u',');
        EXPECT_TRUE(t.ok()) << t.detail.toStdString();
        EXPECT_EQ(t.text, u"Date,Amount\n"_s);
    }
    const spreadsheet::SheetText xls = spreadsheet::readActiveSheetText(testsupport::dataPath(
                                                                            u"spreadsheet/xls/statement.xls"_s),
                                                                        u',');
    EXPECT_TRUE(xls.ok()) << xls.detail.toStdString();

    // An empty file and the two bytes "PK" are too short to be any format, while a truncated .xls
    // and a container signature followed by 600 zero bytes are recognised but broken, so they give
    // Damaged rather than UnknownFormat.
    const struct
    {
        QString name;
        QByteArray bytes;
        WorkbookFailure failure;
    } bad[] = {
        {u"text.xls"_s, testsupport::readData(u"spreadsheet/text-named.xls"_s), WorkbookFailure::UnknownFormat},
        {u"empty.xlsx"_s, QByteArray(), WorkbookFailure::UnknownFormat},
        {u"short.xls"_s, QByteArray("PK"), WorkbookFailure::UnknownFormat},
        {u"truncated.xls"_s, testsupport::readData(u"spreadsheet/xls/truncated.xls"_s), WorkbookFailure::Damaged},
        {u"header.xls"_s, QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0'), WorkbookFailure::Damaged},
    };
    for (const auto &b : bad) {
        SCOPED_TRACE(b.name.toStdString());
        EXPECT_EQ(spreadsheet::readActiveSheetText(writeFile(dir, b.name, b.bytes), u',').failure, b.failure);
    }
    // A path that does not exist gives CannotRead, which is kept apart from an empty file's
    // UnknownFormat.
    EXPECT_EQ(spreadsheet::readActiveSheetText(dir.filePath(u"missing.xlsx"_s), u',').failure,
              WorkbookFailure::CannotRead);

    // The two containers differ only in their stream's name, which alone decides between Encrypted
    // and Unsupported.
    const QString encrypted = dir.filePath(u"encrypted.xlsx"_s);
    ASSERT_TRUE(writeOle2(encrypted, "EncryptedPackage"));
    EXPECT_EQ(spreadsheet::readActiveSheetText(encrypted, u',').failure, WorkbookFailure::Encrypted);
    const QString word = dir.filePath(u"word.xls"_s);
    ASSERT_TRUE(writeOle2(word, "WordDocument"));
    EXPECT_EQ(spreadsheet::readActiveSheetText(word, u',').failure, WorkbookFailure::Unsupported);
}

TEST(Workbook, StyledPackageEndToEnd)
{
    // The second sheet is active, the workbook counts dates from 1904, B2:C3 is merged and row 4 is hidden.
    const spreadsheet::SheetText t = spreadsheet::readActiveSheetText(testsupport::dataPath(
                                                                          u"spreadsheet/fuzz-seeds/styled.xlsx"_s),
                                                                      u',');
    ASSERT_TRUE(t.ok()) << t.detail.toStdString();
    // Every line has 12 fields, padded to the widest row, and a cell holding CR LF is quoted with
    // its break kept as it is.
    EXPECT_EQ(t.text,
              u"1234.5,\"-1,234.50\",3/16/2027,\"(1,234.50)\",16/03/2027,12.5%,36:00:00,3/4,12K,4.50E+04,-42,$7 \n"
              "Rich text,\"esc\r\naped \"\"q\"\"\",,#N/A,x,inline,43538.4166666667,,,,,\n"
              ",,,,,,,,,,,\n"
              ",,3,,,,,,,,,\n"_s);
}

TEST(Workbook, TextPastTheCapFails)
{
    QTemporaryDir dir;
    xlsxfixture::Workbook wb;
    wb.sharedStrings = "<si><t>" + QByteArray(1000, 'x') + "</t></si>";
    QByteArray rows;
    for (int r = 1; r <= 100; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"s\"><v>0</v></c></row>";
    wb.sheets.push_back(xlsxfixture::worksheet(rows));
    const QString path = writeFile(dir, u"wide.xlsx"_s, wb.bytes());
    spreadsheet::WorkbookLimits limits;
    limits.maxTextBytes = 100000; // 100 cells of one shared string of 1000 characters: 200 KB
    // The string is stored once in the shared table but counted at each of its 100 uses: 100 ×
    // 1000 characters × 2 bytes is 200000, twice the cap.
    EXPECT_EQ(spreadsheet::readActiveSheetText(path, u',', limits).failure, WorkbookFailure::TooLarge);
    // The same file reads under the default limits, so their text cap is above that size.
    EXPECT_TRUE(spreadsheet::readActiveSheetText(path, u',').ok());
}

TEST(Workbook, LinesAreTheTextSplitWithoutTheWholeText)
{
    // The loading road takes the sheet as lines; they must be what splitting its text gives, line breaks in quoted
    // cells included.
    QTemporaryDir dir;
    const QString breaks = writeFile(dir, u"breaks.xlsx"_s,
                                     textCells("two_x000D_\nlines", "cr_x000D_only")); // "_x000D_" is CR
    const QString recorded[] = {
        testsupport::dataPath(u"spreadsheet/fuzz-seeds/styled.xlsx"_s),
        testsupport::dataPath(u"spreadsheet/fuzz-seeds/plain.xlsx"_s),
        testsupport::dataPath(u"spreadsheet/xls/statement.xls"_s),
        testsupport::dataPath(u"spreadsheet/xls/merged.xls"_s),
        testsupport::dataPath(u"spreadsheet/xls/sst-continue.xls"_s),
        breaks,
    };
    for (const QString &path : recorded) {
        SCOPED_TRACE(path.toStdString());
        // A semicolon is used as the delimiter so that the commas inside the recorded files'
        // values are compared unquoted.
        const spreadsheet::SheetText text = spreadsheet::readActiveSheetText(path, u';');
        ASSERT_TRUE(text.ok()) << text.detail.toStdString();
        const spreadsheet::SheetLines lines = spreadsheet::readActiveSheetLines(path, u';');
        ASSERT_TRUE(lines.ok()) << lines.detail.toStdString();
        EXPECT_EQ(lines.lines, rtl::splitLines(text.text));
    }
    // The first cell "two\r\nlines" is quoted and breaks once, and the lone CR in "cr\ronly"
    // breaks again, giving three lines from one row.
    EXPECT_EQ(spreadsheet::readActiveSheetLines(breaks, u';').lines,
              (QStringList{u"\"two"_s, u"lines\";\"cr"_s, u"only\""_s}));

    // Refused as the text is, with no lines.
    xlsxfixture::Workbook wb;
    wb.sharedStrings = "<si><t>" + QByteArray(1000, 'x') + "</t></si>";
    // These rows carry no r attribute, so their places come from their order alone.
    wb.sheets.push_back(xlsxfixture::worksheet(QByteArray("<row><c t=\"s\"><v>0</v></c></row>").repeated(100)));
    spreadsheet::WorkbookLimits limits;
    limits.maxTextBytes = 100000;
    const spreadsheet::SheetLines refused = spreadsheet::readActiveSheetLines(writeFile(dir, u"wide.xlsx"_s,
                                                                                        wb.bytes()),
                                                                              u',', limits);
    // A refused sheet gives a failure with a detail and no partial lines.
    EXPECT_EQ(refused.failure, WorkbookFailure::TooLarge);
    EXPECT_FALSE(refused.detail.isEmpty());
    EXPECT_TRUE(refused.lines.isEmpty());
}

TEST(Workbook, EncodesAsAskedWithQuestionMarksForMissingCharacters)
{
    QTemporaryDir dir;
    // "Caf\u00e9 \u20ac" fits windows-1252; "\u0141\u00f3d\u017a" (Polish) and an emoji do not wholly.
    const QString path = writeFile(dir, u"enc.xlsx"_s,
                                   textCells("Caf\xc3\xa9 \xe2\x82\xac", "\xc5\x81\xc3\xb3"
                                                                         "d\xc5\xba \xf0\x9f\x98\x80"));
    // UTF-8 keeps every character, including the emoji's four bytes, and the delimiter is a tab.
    const spreadsheet::SheetBytes utf8 = spreadsheet::exportActiveSheet(path, u'\t', u"UTF-8"_s);
    ASSERT_TRUE(utf8.ok()) << utf8.detail.toStdString();
    EXPECT_EQ(utf8.bytes, QByteArray("Caf\xc3\xa9 \xe2\x82\xac\t\xc5\x81\xc3\xb3"
                                     "d\xc5\xba \xf0\x9f\x98\x80\n"));

    const spreadsheet::SheetBytes ansi = spreadsheet::exportActiveSheet(path, u'\t', u"windows-1252"_s);
    ASSERT_TRUE(ansi.ok()) << ansi.detail.toStdString();
    // Under windows-1252 each character with no mapping becomes one '?', so the emoji, a surrogate
    // pair in QString, also becomes a single '?' and not two.
    EXPECT_EQ(ansi.bytes, QByteArray("Caf\xe9 \x80\t?\xf3"
                                     "d? ?\n"));

    // An encoding name that is not known fails with UnknownEncoding even though the sheet itself
    // reads.
    const spreadsheet::SheetBytes unknown = spreadsheet::exportActiveSheet(path, u'\t', u"no-such-encoding"_s);
    EXPECT_EQ(unknown.failure, WorkbookFailure::UnknownEncoding);
}

TEST(Workbook, EmptySheetGivesNoText)
{
    QTemporaryDir dir;
    xlsxfixture::Workbook wb;
    wb.sheets.push_back(xlsxfixture::worksheet({}));
    const spreadsheet::SheetBytes b = spreadsheet::exportActiveSheet(writeFile(dir, u"e.xlsx"_s, wb.bytes()), u',',
                                                                     u"UTF-8"_s);
    EXPECT_TRUE(b.ok());
    // An empty sheet succeeds with no bytes at all, not even a line break.
    EXPECT_TRUE(b.bytes.isEmpty());
}

TEST(Workbook, XlsCellsAsTheirFormatsShowThem)
{
    const spreadsheet::SheetText t = spreadsheet::readActiveSheetText(testsupport::dataPath(
                                                                          u"spreadsheet/xls/statement.xls"_s),
                                                                      u',');
    ASSERT_TRUE(t.ok()) << t.detail.toStdString();
    // Every line has six fields, padded to the widest row; the large amount shows 15 significant
    // digits followed by zeros, and values holding the delimiter or quotes are quoted, with quotes
    // doubled.
    EXPECT_EQ(t.text, u"Date,Payee,Amount,Note,,\n"
                      "3/15/2023,\"Smith, John\",\"-1,234.50\",\"say \"\"hi\"\"\",,\n"
                      "3/16/2023,Caf\u00e9 \u20ac,42.00,,,\n"
                      "3/17/2023,Big,\"1,234,567,890,123,460.00\",TRUE,,\n"
                      ",,,,,\n"
                      ",,,,,0.3\n"_s);

    // The short date (format 14) and the separators follow the settings.
    testsupport::useGermanFormatSettings();
    const spreadsheet::SheetText de = spreadsheet::readActiveSheetText(testsupport::dataPath(
                                                                           u"spreadsheet/xls/statement.xls"_s),
                                                                       u';');
    // The settings are restored before any ASSERT so that a failure here does not leave German
    // formats for later tests.
    testsupport::useUsFormatSettings();
    ASSERT_TRUE(de.ok());
    // With ';' as the delimiter, "Smith, John" and "-1.234,50" need no quotes, and the date turns
    // day-first.
    EXPECT_TRUE(de.text.contains(u"15/03/2023;Smith, John;-1.234,50;"_s)) << de.text.toStdString();
}

TEST(Workbook, XlsDamageOutsideTheRecordsReadIsHarmless)
{
    // This file over-read a stack buffer in the FreeXL library once used for .xls. Its four changed bytes lie in
    // an XF's attributes, in the padding after the last EOF and in the container's root entry: it reads, in this
    // process, as the file it was made from.
    const spreadsheet::SheetText t = spreadsheet::readActiveSheetText(testsupport::dataPath(
                                                                          u"spreadsheet/xls/freexl-overread.xls"_s),
                                                                      u',');
    ASSERT_TRUE(t.ok()) << t.detail.toStdString();
    // The damaged copy must give exactly the text of the file it was made from, read in the same
    // process.
    EXPECT_EQ(t.text,
              spreadsheet::readActiveSheetText(testsupport::dataPath(u"spreadsheet/xls/statement.xls"_s), u',').text);
}

TEST(Workbook, XlsActiveSheetFromWindow1)
{
    const spreadsheet::SheetText t = spreadsheet::readActiveSheetText(testsupport::dataPath(
                                                                          u"spreadsheet/xls/active-second.xls"_s),
                                                                      u',');
    ASSERT_TRUE(t.ok()) << t.detail.toStdString();
    EXPECT_EQ(t.text, u"second sheet,7\n"_s);
}

TEST(Workbook, SheetsReadOneByOne)
{
    QTemporaryDir dir;
    xlsxfixture::Workbook wb;
    for (const char *text : {"one", "two", "three"})
        wb.sheets.push_back(xlsxfixture::worksheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + QByteArray(text)
                                                   + "</t></is></c></row>"));
    // The chart sheet and activeTab="1" check that the names list worksheets only and that the
    // active index points into that list.
    wb.chartSheets = {"Chart1"};
    wb.bookViews = R"(activeTab="1")";
    const QString xlsx = writeFile(dir, u"three.xlsx"_s, wb.bytes());
    const struct
    {
        QString path;
        QStringList names;
        int active;
        int other;         // a sheet read by its index
        QString otherLine; // its first line
    } cases[] = {
        {xlsx, {u"Sheet1"_s, u"Sheet2"_s, u"Sheet3"_s}, 1, 2, u"three"_s},
        {testsupport::dataPath(u"spreadsheet/xls/statement.xls"_s),
         {u"Statement"_s, u"Other"_s},
         0,
         1,
         u"not the active sheet"_s},
        {testsupport::dataPath(u"spreadsheet/xls/active-second.xls"_s),
         {u"First"_s, u"Second"_s},
         1,
         0,
         u"first sheet"_s},
        {testsupport::dataPath(u"spreadsheet/xls/chart-first.xls"_s), {u"Data"_s}, 0, 0, u"Date,Amount"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const spreadsheet::SheetNames names = spreadsheet::readSheetNames(c.path);
        ASSERT_TRUE(names.ok()) << names.detail.toStdString();
        EXPECT_EQ(names.names, c.names);
        EXPECT_EQ(names.active, c.active);
        // Reading the active sheet by its index must give the same lines as readActiveSheetLines.
        EXPECT_EQ(spreadsheet::readSheetLines(c.path, names.active, u',').lines,
                  spreadsheet::readActiveSheetLines(c.path, u',').lines);
        const spreadsheet::SheetLines other = spreadsheet::readSheetLines(c.path, c.other, u',');
        ASSERT_TRUE(other.ok()) << other.detail.toStdString();
        ASSERT_FALSE(other.lines.isEmpty());
        EXPECT_EQ(other.lines.first(), c.otherLine);
        // Both -1 and the count of names lie outside the list and fail with Unsupported rather
        // than reading some other sheet.
        for (const int past : {-1, static_cast<int>(c.names.size())})
            EXPECT_EQ(spreadsheet::readSheetLines(c.path, past, u',').failure, WorkbookFailure::Unsupported);
    }

    // A workbook of chart sheets only lists none; a file that is no workbook fails as it does when read.
    xlsxfixture::Workbook charts;
    charts.chartSheets = {"Chart1"};
    const spreadsheet::SheetNames none = spreadsheet::readSheetNames(writeFile(dir, u"charts.xlsx"_s, charts.bytes()));
    EXPECT_TRUE(none.ok()) << none.detail.toStdString();
    EXPECT_TRUE(none.names.isEmpty());
    // With no worksheets the active index is -1, while the read still succeeds.
    EXPECT_EQ(none.active, -1);
    // A file that is no workbook fails here with the same UnknownFormat that readActiveSheetText
    // gives it.
    EXPECT_EQ(spreadsheet::readSheetNames(testsupport::dataPath(u"spreadsheet/text-named.xls"_s)).failure,
              WorkbookFailure::UnknownFormat);
}
