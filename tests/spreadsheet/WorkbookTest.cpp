#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "Workbook.h"
#include "XlsReader.h"
#include "XlsxFixture.h"

using namespace Qt::Literals::StringLiterals;
using spreadsheet::WorkbookFailure;

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray textCells(const QByteArray &a1, const QByteArray &b1)
{
    xlsxfixture::Workbook wb;
    wb.sheets.push_back(xlsxfixture::worksheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + a1
                                               + R"(</t></is></c><c r="B1" t="inlineStr"><is><t>)" + b1
                                               + "</t></is></c></row>"));
    return wb.bytes();
}

} // namespace

TEST(Workbook, FormatIsToldByContentNotByName)
{
    QTemporaryDir dir;
    const QByteArray xlsx = textCells("Date", "Amount");
    for (const QString name : {u"a.xlsx"_s, u"b.xls"_s, u"c.xlsm"_s, u"d.bin"_s}) {
        SCOPED_TRACE(name.toStdString());
        const spreadsheet::SheetText t = spreadsheet::readActiveSheetText(writeFile(dir, name, xlsx), u',');
        EXPECT_TRUE(t.ok()) << t.detail.toStdString();
        EXPECT_EQ(t.text, u"Date,Amount\n"_s);
    }
    const spreadsheet::SheetText xls
        = spreadsheet::readActiveSheetText(testsupport::dataPath(u"spreadsheet/statement.xls"_s), u',');
    EXPECT_TRUE(xls.ok()) << xls.detail.toStdString();

    const struct
    {
        QString name;
        QByteArray bytes;
        WorkbookFailure failure;
    } bad[] = {
        {u"text.xls"_s, testsupport::readData(u"spreadsheet/text-named.xls"_s), WorkbookFailure::UnknownFormat},
        {u"empty.xlsx"_s, QByteArray(), WorkbookFailure::UnknownFormat},
        {u"short.xls"_s, QByteArray("PK"), WorkbookFailure::UnknownFormat},
        {u"truncated.xls"_s, testsupport::readData(u"spreadsheet/truncated.xls"_s), WorkbookFailure::Damaged},
        {u"word.xls"_s, QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0'), WorkbookFailure::Damaged},
    };
    for (const auto &b : bad) {
        SCOPED_TRACE(b.name.toStdString());
        EXPECT_EQ(spreadsheet::readActiveSheetText(writeFile(dir, b.name, b.bytes), u',').failure, b.failure);
    }
    EXPECT_EQ(spreadsheet::readActiveSheetText(dir.filePath(u"missing.xlsx"_s), u',').failure,
              WorkbookFailure::CannotRead);
}

TEST(Workbook, EncodesAsAskedWithQuestionMarksForMissingCharacters)
{
    QTemporaryDir dir;
    // "Caf\u00e9 \u20ac" fits windows-1252; "\u0141\u00f3d\u017a" (Polish) and an emoji do not wholly.
    const QString path = writeFile(dir, u"enc.xlsx"_s,
                                   textCells("Caf\xc3\xa9 \xe2\x82\xac", "\xc5\x81\xc3\xb3" "d\xc5\xba \xf0\x9f\x98\x80"));
    const spreadsheet::SheetBytes utf8 = spreadsheet::exportActiveSheet(path, u'\t', u"UTF-8"_s);
    ASSERT_TRUE(utf8.ok()) << utf8.detail.toStdString();
    EXPECT_EQ(utf8.bytes, QByteArray("Caf\xc3\xa9 \xe2\x82\xac\t\xc5\x81\xc3\xb3" "d\xc5\xba \xf0\x9f\x98\x80\n"));

    const spreadsheet::SheetBytes ansi = spreadsheet::exportActiveSheet(path, u'\t', u"windows-1252"_s);
    ASSERT_TRUE(ansi.ok()) << ansi.detail.toStdString();
    EXPECT_EQ(ansi.bytes, QByteArray("Caf\xe9 \x80\t?\xf3" "d? ?\n"));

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
    EXPECT_TRUE(b.bytes.isEmpty());
}

TEST(Workbook, XlsTextNumbersAndDates)
{
    // FreeXL gives no number formats: dates come as ISO text, numbers in General, booleans as 1.
    const spreadsheet::SheetText t
        = spreadsheet::readActiveSheetText(testsupport::dataPath(u"spreadsheet/statement.xls"_s), u',');
    ASSERT_TRUE(t.ok()) << t.detail.toStdString();
    EXPECT_EQ(t.text, u"Date,Payee,Amount,Note,,\n"
                      "2023-03-15,\"Smith, John\",-1234.5,\"say \"\"hi\"\"\",,\n"
                      "2023-03-16,Caf\u00e9 \u20ac,42,,,\n"
                      "2023-03-17,Big,1.23457E+15,1,,\n"
                      ",,,,,\n"
                      ",,,,,0.3\n"_s);

    testsupport::useGermanFormatSettings();
    const spreadsheet::SheetText de
        = spreadsheet::readActiveSheetText(testsupport::dataPath(u"spreadsheet/statement.xls"_s), u';');
    ASSERT_TRUE(de.ok());
    EXPECT_TRUE(de.text.contains(u"2023-03-15;Smith, John;-1234,5;"_s)) << de.text.toStdString();
}

TEST(Workbook, XlsActiveSheetFromWindow1)
{
    EXPECT_EQ(spreadsheet::xlsActiveTab(testsupport::dataPath(u"spreadsheet/active-second.xls"_s)), 1);
    EXPECT_EQ(spreadsheet::xlsActiveTab(testsupport::dataPath(u"spreadsheet/statement.xls"_s)), 0);
    EXPECT_EQ(spreadsheet::xlsActiveTab(testsupport::dataPath(u"spreadsheet/text-named.xls"_s)), -1);
    EXPECT_EQ(spreadsheet::xlsActiveTab(testsupport::dataPath(u"spreadsheet/truncated.xls"_s)), -1);

    const spreadsheet::SheetText t
        = spreadsheet::readActiveSheetText(testsupport::dataPath(u"spreadsheet/active-second.xls"_s), u',');
    ASSERT_TRUE(t.ok()) << t.detail.toStdString();
    EXPECT_EQ(t.text, u"second sheet,7\n"_s);
}
