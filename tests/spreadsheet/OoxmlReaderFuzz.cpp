// libFuzzer target for the OOXML reader: any bytes as a zipped workbook, read and turned into delimited text; its
// last worksheet is read by its index too.
// Built by tests/fuzz/CMakeLists.txt, run by tests/fuzz/tests.cmake.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QByteArrayView>
#include <QString>

#include "OoxmlReader.h"
#include "SheetCells.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Smaller caps than a user gets keep every input fast; the caps themselves are what is under test.
    spreadsheet::WorkbookLimits limits;
    limits.maxEntryBytes = 4 * 1024 * 1024;
    limits.maxCells = 200000;
    limits.maxTextBytes = 8 * 1024 * 1024;
    limits.maxMergedAreas = 10000;
    limits.maxNumberFormats = 50;
    std::vector<spreadsheet::SheetCell> cells;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const spreadsheet::ReadOutcome r = spreadsheet::readOoxmlCells(bytes, limits, cells);
    if (r.ok()) {
        QString text;
        spreadsheet::delimitedText(cells, u';', limits.maxTextBytes, text);
    }
    spreadsheet::Worksheets sheets;
    if (spreadsheet::readOoxmlSheetNames(bytes, limits, sheets).ok() && sheets.names.size() > 1)
        spreadsheet::readOoxmlCells(bytes, limits, cells, static_cast<int>(sheets.names.size()) - 1);
    return 0;
}
