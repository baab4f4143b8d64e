/*
 * Writes small .xlsx packages, so each test spells out every part of its workbook as XML strings.
 * A Workbook holds the XML fragments a test sets; entries() wraps them in the package parts and
 * their relationships, and zipBytes() writes those entries into a zip in a temporary folder and
 * returns the file's bytes. worksheet() and oneFormattedNumber() build the common cases on top of
 * Workbook.
 */
#pragma once

// Builds small .xlsx packages from XML strings with minizip's zip writer, so that every quirk a test needs is
// spelled out in the test itself.

#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <minizip/zip.h>

namespace xlsxfixture {

using Entries = std::vector<std::pair<std::string, QByteArray>>;

// A zip of the given entries, deflated (level 0 stores them).
inline QByteArray zipBytes(const Entries &entries, int level = 6)
{
    // The temporary folder and the zip in it are removed when `dir` goes out of scope, so the file
    // is read back before the function returns.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("fixture.zip")));
    // An empty QByteArray comes back when the zip cannot be created or read back, so a caller sees
    // a failure as an empty package.
    zipFile zf = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return {};
    for (const auto &[name, data] : entries) {
        zip_fileinfo info{};
        // Method 0 with level 0 stores the entry unpacked; any other level deflates it at that
        // level. The final 1 asks minizip for zip64 headers.
        zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, level ? Z_DEFLATED : 0, level,
                              1);
        zipWriteInFileInZip(zf, data.constData(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
    // The path was encoded with QFile::encodeName for minizip, so it is turned back into a QString
    // before QFile opens it.
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// `rows` goes inside <sheetData>, and `after` holds elements that follow <sheetData> in the
// worksheet.
inline QByteArray worksheet(const QByteArray &rows, const QByteArray &after = {})
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
           + rows + "</sheetData>" + after + "</worksheet>";
}

struct Workbook
{
    std::vector<QByteArray> sheets;       // whole worksheet parts
    QByteArray sharedStrings;             // the <si> elements
    QByteArray numFmts;                   // the <numFmt> elements
    QByteArray cellXfs;                   // the <xf> elements; none means no styles part
    QByteArray workbookPr;                // attributes of <workbookPr>
    QByteArray bookViews;                 // attributes of <workbookView>, e.g. activeTab="1"
    std::vector<std::string> chartSheets; // sheet names listed as chart sheets after the worksheets

    // Worksheets take relationship ids rId1..rIdN and names Sheet1..SheetN. Chart sheets continue
    // that numbering, but only their <sheet> entry and relationship are written; no chartsheet
    // part is added.
    Entries entries() const
    {
        const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        Entries e;
        e.push_back(
            {"[Content_Types].xml",
             R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"});
        e.push_back(
            {"_rels/.rels",
             R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")"
                 + rel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"});
        QByteArray sheetList;
        QByteArray rels;
        int id = 1;
        for (size_t i = 0; i < sheets.size(); ++i, ++id) {
            const QByteArray n = QByteArray::number(id);
            sheetList += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
            rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet" + n
                    + ".xml\"/>";
            e.push_back({"xl/worksheets/sheet" + std::to_string(id) + ".xml", sheets[i]});
        }
        for (const auto &name : chartSheets) {
            const QByteArray n = QByteArray::number(id++);
            sheetList += "<sheet name=\"" + QByteArray::fromStdString(name) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n
                         + "\"/>";
            rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "/chartsheet\" Target=\"chartsheets/sheet" + n
                    + ".xml\"/>";
        }
        // The shared strings part and its relationship are written only when a test gives <si>
        // elements.
        if (!sharedStrings.isEmpty()) {
            rels += "<Relationship Id=\"rIdS\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
            e.push_back(
                {"xl/sharedStrings.xml",
                 R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                     + sharedStrings + "</sst>"});
        }
        // The styles part depends on cellXfs alone, so numFmts set without cellXfs are not
        // written.
        if (!cellXfs.isEmpty()) {
            rels += "<Relationship Id=\"rIdT\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>";
            e.push_back(
                {"xl/styles.xml",
                 R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts>)"
                     + numFmts + "</numFmts><cellXfs>" + cellXfs + "</cellXfs></styleSheet>"});
        }
        e.push_back(
            {"xl/workbook.xml",
             R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r=")"
                 + rel + "\"><workbookPr " + workbookPr + "/><bookViews><workbookView " + bookViews
                 + "/></bookViews><sheets>" + sheetList + "</sheets></workbook>"});
        e.push_back(
            {"xl/_rels/workbook.xml.rels",
             R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                 + rels + "</Relationships>"});
        return e;
    }

    QByteArray bytes() const { return zipBytes(entries()); }
};

// A workbook of one sheet whose single cell A1 holds `value` in the given number format code.
inline QByteArray oneFormattedNumber(const QByteArray &value, const QByteArray &formatCode)
{
    Workbook wb;
    // Number format ids from 164 up are free for custom formats, so 164 cannot collide with a
    // built-in one.
    wb.numFmts = "<numFmt numFmtId=\"164\" formatCode=\"" + formatCode + "\"/>";
    // Style index 0 keeps the general format, and index 1 points at format 164, which is the one
    // cell A1 uses through s="1".
    wb.cellXfs = "<xf numFmtId=\"0\"/><xf numFmtId=\"164\"/>";
    wb.sheets.push_back(worksheet("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>" + value + "</v></c></row>"));
    return wb.bytes();
}

} // namespace xlsxfixture
