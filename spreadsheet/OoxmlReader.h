#pragma once

#include <vector>

#include <QByteArrayView>

#include "SheetCells.h"
#include "Workbook.h"

namespace spreadsheet {

// A worksheet of an OOXML workbook (.xlsx, .xlsm) held in memory as zip bytes, the active one or one by its index
// in Worksheets::names: its cells as their number formats display them, merged areas reduced to their top-left cell,
// sorted by row and column.
ReadOutcome readOoxmlCells(QByteArrayView zipBytes, const WorkbookLimits &limits, std::vector<SheetCell> &cells,
                           int sheet = activeSheet);

// The worksheets of the same workbook.
ReadOutcome readOoxmlSheetNames(QByteArrayView zipBytes, const WorkbookLimits &limits, Worksheets &sheets);

} // namespace spreadsheet
