#pragma once

#include <vector>

#include <QByteArrayView>
#include <QString>

#include "SheetCells.h"
#include "Workbook.h"

namespace spreadsheet {

// A worksheet of a BIFF8 (Excel 97 to 2003) or BIFF5/7 (Excel 5 and 95) workbook, the active one or one by its index
// in Worksheets::names: its cells as their number formats display them, merged areas reduced to their top-left cell,
// sorted by row and column. The file is an OLE2 container holding a "Workbook" (BIFF8) or "Book" (BIFF5) stream.
ReadOutcome readXlsCells(const QString &path, const WorkbookLimits &limits, std::vector<SheetCell> &cells,
                         int sheet = activeSheet);

// The worksheets of the same workbook.
ReadOutcome readXlsSheetNames(const QString &path, const WorkbookLimits &limits, Worksheets &sheets);

// The active worksheet of an OLE2 container held in memory.
ReadOutcome readXlsBytes(QByteArrayView fileBytes, const WorkbookLimits &limits, std::vector<SheetCell> &cells);

// The same on the bytes of the workbook stream itself: its BIFF records from the globals' BOF on.
ReadOutcome readBiffStream(QByteArrayView stream, const WorkbookLimits &limits, std::vector<SheetCell> &cells,
                           int sheet = activeSheet);
ReadOutcome readBiffSheetNames(QByteArrayView stream, const WorkbookLimits &limits, Worksheets &sheets);

} // namespace spreadsheet
