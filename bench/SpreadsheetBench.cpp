// Loading a statement workbook: a sheet of rows of date, payee, amount and balance as .xlsx bytes in memory,
// read and turned into delimited text. Run with -DQUORLIN_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <minizip/zip.h>

#include "runtime/FormatSettings.h"
#include "spreadsheet/Workbook.h"

namespace {

QByteArray statementWorkbook(int rows)
{
    const QByteArray ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QByteArray sheet = "<worksheet xmlns=\"" + ns + "\"><sheetData>";
    QByteArray strings = "<sst xmlns=\"" + ns + "\">";
    for (int k = 0; k < 1000; ++k)
        strings += "<si><t>Payee " + QByteArray::number(k) + ", Inc</t></si>";
    strings += "</sst>";
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        sheet += "<row r=\"" + n + "\"><c r=\"A" + n + "\" s=\"1\"><v>" + QByteArray::number(44000 + r % 1000)
            + "</v></c><c r=\"B" + n + "\" t=\"s\"><v>" + QByteArray::number(r % 1000) + "</v></c><c r=\"C" + n
            + "\" s=\"2\"><v>" + QByteArray::number(-(r % 977) * 1.25) + "</v></c><c r=\"D" + n + "\"><v>"
            + QByteArray::number(r * 0.01) + "</v></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    const std::pair<const char *, QByteArray> entries[] = {
        {"_rels/.rels", "<Relationships><Relationship Id=\"r\" Type=\"" + rel
                            + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel
                                + "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"r1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"r1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             + "<Relationship Id=\"r2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
             + "<Relationship Id=\"r3\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/styles.xml", "<styleSheet xmlns=\"" + ns
                              + "\"><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"4\"/></cellXfs>"
                                "</styleSheet>"},
        {"xl/sharedStrings.xml", strings},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("bench.xlsx")));
    zipFile zf = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    for (const auto &[name, data] : entries) {
        zip_fileinfo info {};
        zipOpenNewFileInZip64(zf, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 1);
        zipWriteInFileInZip(zf, data.constData(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_XlsxActiveSheetText(benchmark::State &state)
{
    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    const QByteArray zip = statementWorkbook(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const spreadsheet::SheetText t = spreadsheet::readOoxmlSheetText(zip, u',');
        benchmark::DoNotOptimize(t.text.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_XlsxActiveSheetText)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
