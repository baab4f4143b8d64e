// libFuzzer target for the BIFF reader: any bytes as an .xls file (an OLE2 container) or, without the container's
// signature, as a bare workbook stream, read and turned into delimited text; a bare stream's last worksheet is read
// by its index too.
// Built by tests/fuzz/CMakeLists.txt, run by tests/fuzz/tests.cmake.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QByteArrayView>
#include <QString>

#include "SheetCells.h"
#include "XlsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Smaller caps than a user gets keep every input fast; the caps themselves are what is under test.
    spreadsheet::WorkbookLimits limits;
    limits.maxCells = 200000;
    limits.maxTextBytes = 8 * 1024 * 1024;
    limits.maxMergedAreas = 10000;
    limits.maxNumberFormats = 50;
    std::vector<spreadsheet::SheetCell> cells;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const bool container = bytes.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    const spreadsheet::ReadOutcome r = container ? spreadsheet::readXlsBytes(bytes, limits, cells)
                                                 : spreadsheet::readBiffStream(bytes, limits, cells);
    if (r.ok()) {
        QString text;
        spreadsheet::delimitedText(cells, u';', limits.maxTextBytes, text);
    }
    spreadsheet::Worksheets sheets;
    if (!container && spreadsheet::readBiffSheetNames(bytes, limits, sheets).ok() && sheets.names.size() > 1)
        spreadsheet::readBiffStream(bytes, limits, cells, static_cast<int>(sheets.names.size()) - 1);
    return 0;
}
