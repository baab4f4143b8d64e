// Loading a statement workbook: a sheet of rows of date, payee, amount and balance as .xlsx bytes in memory,
// read and turned into delimited text; and a hostile one whose sheet inflates to 255 MiB of empty cells.
// Run with -DQUORLIN_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release. "peak_MB" is the process's resident peak
// while the reads ran, the zip bytes in memory included.

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <minizip/zip.h>

#include "runtime/FormatSettings.h"
#include "spreadsheet/Workbook.h"

namespace {

// Restarts the kernel's count of the resident peak (VmHWM), so that building the input and the memory earlier
// benchmarks freed do not count.
void resetPeakMemory()
{
    // malloc_trim hands freed heap back to the kernel first, so pages no longer in use leave the
    // resident set before the peak restarts.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The line reads like "VmHWM:   204800 kB"; stod skips the spaces after the tag and stops at "
// kB", so 204800 KiB gives 200.0. Without such a line the result is 0.
double peakMemoryMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Each entry is written to a zip in a temporary directory with deflate level 1 and zip64 on, and
// the file is read back before the directory goes with the function; a failed read gives an empty
// array. The optional bigName entry is deflated at level 9 and filled by writeBig, so a large part
// can be streamed in without being held whole.
QByteArray zipOf(const std::vector<std::pair<const char *, QByteArray>> &entries, const char *bigName = nullptr,
                 const std::function<void(zipFile)> &writeBig = {})
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("bench.xlsx")));
    zipFile zf = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    for (const auto &[name, data] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zf, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 1);
        zipWriteInFileInZip(zf, data.constData(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(zf);
    }
    if (bigName) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zf, bigName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1);
        writeBig(zf);
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Style 1 uses built-in number format 14, a date, and style 2 format 4, a two-decimal amount;
// column A is a date serial, B an index into the 1000 shared strings, C the amount, D the balance.
// Row 978 gives A 44978, B 978, C -1.25 and D 9.78.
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
    return zipOf({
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
    });
}

void BM_XlsxActiveSheetText(benchmark::State &state)
{
    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    const QByteArray zip = statementWorkbook(static_cast<int>(state.range(0)));
    // The workbook is built before the peak restarts, so the peak covers the reads and the zip
    // bytes kept in memory, not the XML built on the way.
    resetPeakMemory();
    for (auto _ : state) {
        const spreadsheet::SheetText t = spreadsheet::readOoxmlSheetText(zip, u',');
        benchmark::DoNotOptimize(t.text.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_MB"] = peakMemoryMB();
}
BENCHMARK(BM_XlsxActiveSheetText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// A million rows are fixed at two iterations instead of the count the library would choose.
BENCHMARK(BM_XlsxActiveSheetText)->Arg(1000000)->Iterations(2)->Unit(benchmark::kMillisecond);

// A 255 MiB sheet part of empty "<c/>" elements in rows of 16384, under the entry cap, zipped to under 300 KB:
// it holds no value, so the text is empty.
QByteArray emptyCellWorkbook()
{
    const QByteArray ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // One row of 16384 empty cells, the column count of an .xlsx sheet: 4 bytes each, 65,536 bytes
    // of cells, 65,547 with the row tags.
    QByteArray row = "<row>";
    for (int c = 0; c < 16384; ++c)
        row += "<c/>";
    row += "</row>";
    return zipOf(
        {
            {"_rels/.rels", "<Relationships><Relationship Id=\"r\" Type=\"" + rel
                                + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/workbook.xml", "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel
                                    + "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"r1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"r1\" Type=\"" + rel
                                               + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        },
        "xl/worksheets/sheet1.xml", [&](zipFile zf) {
            // The part is written into the zip a row at a time, so it is never held in memory:
            // 4080 rows of 65,536 bytes of cells make exactly 255 MiB, plus 11 bytes of tags per
            // row and the head and tail.
            const QByteArray head = "<worksheet xmlns=\"" + ns + "\"><sheetData>";
            zipWriteInFileInZip(zf, head.constData(), static_cast<unsigned>(head.size()));
            for (int r = 0; r < 4080; ++r)
                zipWriteInFileInZip(zf, row.constData(), static_cast<unsigned>(row.size()));
            const QByteArray tail = "</sheetData></worksheet>";
            zipWriteInFileInZip(zf, tail.constData(), static_cast<unsigned>(tail.size()));
        });
}

void BM_XlsxEmptyCellSheet(benchmark::State &state)
{
    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    const QByteArray zip = emptyCellWorkbook();
    resetPeakMemory();
    for (auto _ : state) {
        const spreadsheet::SheetText t = spreadsheet::readOoxmlSheetText(zip, u',');
        // A read that fails, or that yields any text from the empty cells, is reported as an error
        // instead of being timed.
        if (!t.ok() || !t.text.isEmpty())
            state.SkipWithError("the empty-cell sheet did not read as an empty sheet");
    }
    // zip_KB set against the part's 255 MiB shows how far the input inflates.
    state.counters["zip_KB"] = zip.size() / 1024.0;
    state.counters["peak_MB"] = peakMemoryMB();
}
BENCHMARK(BM_XlsxEmptyCellSheet)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
