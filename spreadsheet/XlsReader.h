#pragma once

#include <vector>

#include <QString>

#include "SheetCells.h"
#include "Workbook.h"

namespace spreadsheet {

// The active worksheet of a BIFF workbook (.xls) read with FreeXL: texts as stored, numbers in General, dates as
// FreeXL gives them ("2023-03-15", "2023-03-15 10:30:00"), since FreeXL reports no number formats.
ReadOutcome readXlsCells(const QString &path, const WorkbookLimits &limits, std::vector<SheetCell> &cells);

// The selected tab (itabCur) of the first WINDOW1 record in the workbook globals, -1 when it cannot be read.
int xlsActiveTab(const QString &path);

} // namespace spreadsheet
