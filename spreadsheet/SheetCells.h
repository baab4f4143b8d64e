#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "Workbook.h"

namespace spreadsheet {

// The sheet bounds of the OOXML and BIFF8 formats: columns A to XFD, rows 1 to 1,048,576.
constexpr quint32 maxSheetRows = 1048576;
constexpr quint32 maxSheetColumns = 16384;

// One cell as its format displays it; row and column count from 0.
struct SheetCell
{
    quint32 row = 0;
    quint32 col = 0;
    QString text;
};

struct ReadOutcome
{
    WorkbookFailure failure = WorkbookFailure::None;
    QString detail;
    qint64 largestEntryInflated = 0; // the most bytes one zip entry inflated to, the failing one included
    bool ok() const { return failure == WorkbookFailure::None; }
};

ReadOutcome failed(WorkbookFailure failure, const QString &detail);

// The worksheets of a workbook in workbook order; chart and macro sheets, which hold no cells, are left out.
struct Worksheets
{
    QStringList names;
    QStringList parts; // of an OOXML package, by the same index
    int active = -1;   // the index of the active worksheet, else the first; -1 for none
};

// Which sheet a reader takes: the active worksheet, else the one at that index of Worksheets::names.
constexpr int activeSheet = -1;

// Orders the cells by row and column; of two cells at one place the later one read stays, empty texts go.
void sortCells(std::vector<SheetCell> &cells);

// Counts the used range of sorted cells against the cap: rows from 1 and columns from A to the last holding a
// value.
ReadOutcome checkUsedRange(const std::vector<SheetCell> &cells, qint64 maxCells);

// Sorted cells as delimited lines, each ended by LF; a cell holding the delimiter, a double quote, CR or LF is
// quoted with inner quotes doubled. No cells give no text. Fails, before any of it is made, when the text would pass
// maxBytes in UTF-16.
ReadOutcome delimitedText(const std::vector<SheetCell> &cells, QChar delimiter, qint64 maxBytes, QString &out);

// The same text as rtl::splitLines cuts it, made row by row: each cell's text is let go once its row is made, and
// the cells are gone at the end, failure or not.
ReadOutcome delimitedLines(std::vector<SheetCell> &cells, QChar delimiter, qint64 maxBytes, QStringList &out);

// Counts the text a sheet expands to while a reader collects its cells, each cell at every place it fills, so that
// a few shared strings used over and over fail before they fill memory.
class SheetTextGuard
{
public:
    explicit SheetTextGuard(const WorkbookLimits &limits)
        : m_maxCellBytes(limits.maxCellBytes)
        , m_maxTextBytes(limits.maxTextBytes)
    {
    }
    // Fails once the cell passes the cell cap, or the cells so far the sheet's cap.
    ReadOutcome add(const QString &text);

private:
    qint64 m_maxCellBytes;
    qint64 m_maxTextBytes;
    qint64 m_bytes = 0;
};

// What a text of `chars` UTF-16 code units takes in memory, as the caps count it.
constexpr qint64 utf16Bytes(qint64 chars)
{
    return chars * qint64(sizeof(char16_t));
}

// Tracks the used range while a reader collects cells, so a crafted sheet fails before it fills memory.
class UsedRangeGuard
{
public:
    explicit UsedRangeGuard(qint64 maxCells)
        : m_maxCells(maxCells)
    {
    }
    // False once the range or the number of cells read passes the cap.
    bool add(quint32 row, quint32 col);

private:
    qint64 m_maxCells;
    qint64 m_count = 0;
    quint32 m_lastRow = 0;
    quint32 m_lastCol = 0;
};

// A merged area, corners included, counted from 0.
struct MergedArea
{
    quint32 firstRow = 0;
    quint32 firstCol = 0;
    quint32 lastRow = 0;
    quint32 lastCol = 0;
};

// Collects a reader's cells in the order read. A place read again keeps its last value only: a repeat of the cell
// just before replaces it at once, and cells that come out of order are sorted and their repeats dropped as they
// pile up, so that a flood of cells at one place holds one cell, not all of them.
class CellCollector
{
public:
    explicit CellCollector(std::vector<SheetCell> &cells)
        : m_cells(cells)
    {
    }
    void add(quint32 row, quint32 col, QString &&text);

private:
    static constexpr size_t minCompaction = 65536;
    std::vector<SheetCell> &m_cells;
    bool m_inOrder = true;
    size_t m_compactAt = minCompaction;
};

// Takes a merged area as a reader meets it. An area of one cell hides nothing and one that repeats the area before
// it adds nothing: neither is kept. Fails as TooLarge once more than `maxAreas` would be kept.
ReadOutcome addMergedArea(std::vector<MergedArea> &areas, MergedArea area, qint64 maxAreas);

// Drops the values of sorted cells inside merged areas but their top-left cell, in one sweep: "A1:C2" keeps A1
// and clears B1, C1, A2, B2, C2. Areas do not overlap.
void dropMergedAreas(std::vector<SheetCell> &cells, std::vector<MergedArea> areas);

// Decodes the "_xHHHH_" escapes of OOXML text: "_x000D_" is CR, "_x005F_x0041_" is the literal "_x0041_".
QString decodeOoxmlEscapes(const QString &text);

} // namespace spreadsheet
