#pragma once

#include <vector>

#include <QByteArrayView>

#include "SheetCells.h"
#include "Workbook.h"

namespace spreadsheet {

// The active worksheet of an OOXML workbook (.xlsx, .xlsm) held in memory as zip bytes: its cells as their
// number formats display them, merged areas reduced to their top-left cell, sorted by row and column.
ReadOutcome readOoxmlCells(QByteArrayView zipBytes, const WorkbookLimits &limits, std::vector<SheetCell> &cells);

} // namespace spreadsheet
