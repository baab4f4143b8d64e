/*
 * Turns the cells a reader collects into text. CellCollector and sortCells put the cells in row
 * and column order with one value per place. UsedRangeGuard and SheetTextGuard fail a sheet while
 * it is still being read, and checkUsedRange, addMergedArea and dropMergedAreas check and trim the
 * result. delimitedText and delimitedLines then write sorted cells as delimited lines; both first
 * size the largest possible text through delimitedSize and fail before writing any of it. Every
 * step after collection expects the cells sorted and free of repeats, which sortCells gives.
 */
#include "SheetCells.h"

#include <algorithm>
#include <map>
#include <queue>

#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace spreadsheet {

ReadOutcome failed(WorkbookFailure failure, const QString &detail)
{
    ReadOutcome r;
    r.failure = failure;
    r.detail = detail;
    return r;
}

void sortCells(std::vector<SheetCell> &cells)
{
    const auto before = [](const SheetCell &a, const SheetCell &b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    };
    // stable_sort keeps the read order among cells at one place, so the cell read last ends each
    // run of equal places.
    if (!std::is_sorted(cells.begin(), cells.end(), before)) // writers keep sheet order: this is rare
        std::stable_sort(cells.begin(), cells.end(), before);
    // Keep the last of equal places, drop the empty texts, in place.
    size_t kept = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        // A cell followed by one at the same place is skipped, so only the last of a run survives.
        // If that last one is empty, the place keeps no cell at all, even when an earlier value
        // was not empty: (0,0) "a" then (0,0) "" leaves nothing.
        if (i + 1 < cells.size() && cells[i + 1].row == cells[i].row && cells[i + 1].col == cells[i].col)
            continue;
        if (cells[i].text.isEmpty())
            continue;
        if (kept != i)
            cells[kept] = std::move(cells[i]);
        ++kept;
    }
    cells.resize(kept);
}

ReadOutcome checkUsedRange(const std::vector<SheetCell> &cells, qint64 maxCells)
{
    if (cells.empty())
        return {};
    quint32 lastCol = 0;
    for (const auto &c : cells)
        lastCol = std::max(lastCol, c.col);
    // The cells are sorted, so the last one holds the last row; the last column must be searched
    // for. Cells ending at row 9, with column 2 the widest, give 10 x 3 = 30 cells, which fails
    // for a cap of 29.
    const qint64 rows = qint64(cells.back().row) + 1;
    const qint64 cols = qint64(lastCol) + 1;
    if (rows * cols > maxCells)
        return failed(WorkbookFailure::TooLarge, u"used range of %1 x %2 cells"_s.arg(rows).arg(cols));
    return {};
}

namespace {

// The most characters the delimited text of sorted cells can take: every cell quoted with its quotes doubled, every
// field followed by a delimiter or its line's LF. The last column comes with it.
qint64 delimitedSize(const std::vector<SheetCell> &cells, quint32 &lastCol)
{
    lastCol = 0;
    qint64 size = 0;
    for (const auto &c : cells) {
        lastCol = std::max(lastCol, c.col);
        // Each cell counts its text, two enclosing quotes and one extra character per inner quote,
        // whether it is quoted or not, which makes this an upper bound. a"b counts 3 + 2 + 1 = 6,
        // the length of "a""b".
        size += c.text.size() + 2 + c.text.count(u'"');
    }
    // Each of the rows x columns field places is followed by one delimiter or LF, empty places
    // included: rows 0 to 1 with last column 2 add 2 x 3 = 6.
    return size + (qint64(cells.back().row) + 1) * (qint64(lastCol) + 1);
}

// Appends the fields of `row` without its line break; `i` moves past the row's cells. True when a quoted cell put a
// line break into it.
bool appendRow(const std::vector<SheetCell> &cells, size_t &i, quint32 row, quint32 lastCol, QChar delimiter,
               QString &out)
{
    bool breaks = false;
    quint32 fields = 0; // fields begun on this line
    for (; i < cells.size() && cells[i].row == row; ++i) {
        const SheetCell &c = cells[i];
        // Writes the delimiters leading up to this cell's column, making empty fields for skipped
        // columns: a first cell in column 2 writes two delimiters before its text.
        while (fields <= c.col) {
            if (fields > 0)
                out += delimiter;
            ++fields;
        }
        const bool lineBreak = c.text.contains(u'\r') || c.text.contains(u'\n');
        breaks = breaks || lineBreak;
        // Plain text goes in as it is; only a line break, the delimiter or a quote calls for
        // quoting.
        if (!lineBreak && !c.text.contains(delimiter) && !c.text.contains(u'"')) {
            out += c.text;
            continue;
        }
        const QStringView text(c.text);
        out += u'"';
        qsizetype from = 0;
        // Each quote is copied with the text before it and then written once more, so a"b becomes
        // "a""b".
        for (qsizetype q = text.indexOf(u'"'); q >= 0; q = text.indexOf(u'"', from)) {
            out += text.mid(from, q + 1 - from);
            out += u'"';
            from = q + 1;
        }
        out += text.mid(from);
        out += u'"';
    }
    // Pads the line with empty fields out to lastCol, so every line, including that of an empty
    // row, has lastCol + 1 fields.
    while (fields <= lastCol) {
        if (fields > 0)
            out += delimiter;
        ++fields;
    }
    return breaks;
}

ReadOutcome textPastTheCap()
{
    return failed(WorkbookFailure::TooLarge, u"the sheet's text passes the cap"_s);
}

} // namespace

ReadOutcome delimitedText(const std::vector<SheetCell> &cells, QChar delimiter, qint64 maxBytes, QString &out)
{
    out.clear();
    if (cells.empty())
        return {};
    quint32 lastCol = 0;
    const qint64 size = delimitedSize(cells, lastCol);
    // The bound is checked in UTF-16 bytes before any text is made. The same count then reserves
    // the string, so it does not grow while being written.
    if (utf16Bytes(size) > maxBytes)
        return textPastTheCap();
    out.reserve(static_cast<qsizetype>(size));
    size_t i = 0;
    // A row with no cells still gives a line of delimiters, since appendRow leaves i where it is
    // and only pads.
    for (quint32 row = 0; row <= cells.back().row; ++row) {
        appendRow(cells, i, row, lastCol, delimiter, out);
        out += u'\n';
    }
    return {};
}

ReadOutcome delimitedLines(std::vector<SheetCell> &cells, QChar delimiter, qint64 maxBytes, QStringList &out)
{
    out.clear();
    std::vector<SheetCell> taken;
    // Taking the cells into a local vector empties the caller's vector on every return, failure
    // included.
    taken.swap(cells);
    if (taken.empty())
        return {};
    quint32 lastCol = 0;
    if (utf16Bytes(delimitedSize(taken, lastCol)) > maxBytes)
        return textPastTheCap();
    const quint32 lastRow = taken.back().row;
    out.reserve(static_cast<qsizetype>(lastRow) + 1);
    QString row; // reused: each line leaves it at its own size
    size_t i = 0;
    for (quint32 r = 0; r <= lastRow; ++r) {
        row.resize(0);
        const size_t first = i;
        const bool breaks = appendRow(taken, i, r, lastCol, delimiter, row);
        // The row's texts are released as soon as its line is made, so the cells and the lines do
        // not both hold the whole sheet at the peak.
        for (size_t k = first; k < i; ++k)
            taken[k].text = QString();
        // A line holding a quoted CR or LF goes through rtl::splitLines instead of being appended
        // whole.
        if (breaks)
            out.append(rtl::splitLines(row));
        else
            out.append(QString(row.constData(), row.size()));
    }
    return {};
}

ReadOutcome SheetTextGuard::add(const QString &text)
{
    const qint64 bytes = utf16Bytes(text.size());
    if (bytes > m_maxCellBytes)
        return failed(WorkbookFailure::TooLarge, u"a cell of %1 characters passes the cell cap"_s.arg(text.size()));
    // Each cell counts its UTF-16 bytes plus two for the separator after it, so a 10-character
    // cell adds 22. The count keeps growing across calls, so one guard serves one sheet.
    m_bytes += bytes + utf16Bytes(1); // and the delimiter or line break after it
    if (m_bytes > m_maxTextBytes)
        return textPastTheCap();
    return {};
}

bool UsedRangeGuard::add(quint32 row, quint32 col)
{
    ++m_count;
    m_lastRow = std::max(m_lastRow, row);
    m_lastCol = std::max(m_lastCol, col);
    // Both the count and the rectangle from row 1 and column A are held to the cap. With a cap of
    // 100, cells at (0,0) and (9,10) fail on 10 x 11 = 110 though only two were read, and many
    // cells at one place fail on the count.
    return m_count <= m_maxCells && (qint64(m_lastRow) + 1) * (qint64(m_lastCol) + 1) <= m_maxCells;
}

void CellCollector::add(quint32 row, quint32 col, QString &&text)
{
    if (!m_cells.empty()) {
        SheetCell &last = m_cells.back();
        // A repeat of the cell just before replaces it. While m_inOrder holds, places strictly
        // increase, so no other repeat can exist.
        if (last.row == row && last.col == col) {
            last.text = std::move(text);
            return;
        }
        if (row < last.row || (row == last.row && col < last.col))
            m_inOrder = false;
    }
    m_cells.push_back({row, col, std::move(text)});
    // Out-of-order cells are compacted once the vector reaches m_compactAt, and sortCells also
    // drops empty texts here. The next threshold is twice the cells kept, at least 65536: 1,000
    // kept gives 65536 and 40,000 kept gives 80,000. So each sort follows at least as many new
    // cells as the last one kept.
    if (!m_inOrder && m_cells.size() >= m_compactAt) {
        sortCells(m_cells);
        m_inOrder = true;
        m_compactAt = std::max(minCompaction, 2 * m_cells.size());
    }
}

ReadOutcome addMergedArea(std::vector<MergedArea> &areas, MergedArea area, qint64 maxAreas)
{
    // Only an exact repeat of the last area taken is caught, not a repeat of an earlier one.
    if (area.firstRow == area.lastRow && area.firstCol == area.lastCol)
        return {};
    if (!areas.empty()) {
        const MergedArea &last = areas.back();
        if (last.firstRow == area.firstRow && last.firstCol == area.firstCol && last.lastRow == area.lastRow
            && last.lastCol == area.lastCol)
            return {};
    }
    // Checked before the push, so at most maxAreas are kept.
    if (qint64(areas.size()) >= maxAreas)
        return failed(WorkbookFailure::TooLarge, u"more than %1 merged areas"_s.arg(maxAreas));
    areas.push_back(area);
    return {};
}

void dropMergedAreas(std::vector<SheetCell> &cells, std::vector<MergedArea> areas)
{
    if (areas.empty() || cells.empty())
        return;
    // Areas enter the sweep by first row. active holds those covering the current row, keyed by
    // first column, and endings is a min-heap on last row that retires them. The cells are sorted
    // by row, so each area enters and leaves once.
    std::sort(areas.begin(), areas.end(),
              [](const MergedArea &a, const MergedArea &b) { return a.firstRow < b.firstRow; });
    std::multimap<quint32, MergedArea> active; // by first column
    using Ending = std::pair<quint32, std::multimap<quint32, MergedArea>::iterator>;
    auto later = [](const Ending &a, const Ending &b) { return a.first > b.first; };
    std::priority_queue<Ending, std::vector<Ending>, decltype(later)> endings(later);
    size_t next = 0;
    size_t kept = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        SheetCell &cell = cells[i];
        while (next < areas.size() && areas[next].firstRow <= cell.row) {
            const auto it = active.emplace(areas[next].firstCol, areas[next]);
            // A multimap iterator stays valid while other entries are erased, so the heap can keep
            // it to erase this very area later.
            endings.emplace(areas[next].lastRow, it);
            ++next;
        }
        // An area leaves only after its last row, so a cell on that row is still checked against
        // it.
        while (!endings.empty() && endings.top().first < cell.row) {
            active.erase(endings.top().second);
            endings.pop();
        }
        bool hidden = false;
        // upper_bound finds the first area starting right of the column, and the one before it
        // starts at or left of it; as areas do not overlap, only that one can cover the cell.
        // A1:C2 spans rows 0 to 1 and columns 0 to 2. For B2 at (1,1), 1 <= 2 and (1,1) is not
        // (0,0), so B2 is dropped.
        auto it = active.upper_bound(cell.col); // the nearest area to the left decides
        if (it != active.begin()) {
            const MergedArea &a = std::prev(it)->second;
            hidden = cell.col <= a.lastCol && !(cell.row == a.firstRow && cell.col == a.firstCol);
        }
        if (hidden)
            continue;
        if (kept != i)
            cells[kept] = std::move(cell);
        ++kept;
    }
    cells.resize(kept);
}

QString decodeOoxmlEscapes(const QString &text)
{
    // Text without "_x" is returned at once.
    if (!text.contains(u"_x"_s))
        return text;
    auto hex = [](QChar c) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    };
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // An escape is "_x", four hex digits and "_", seven characters in all; i + 6 < n makes
        // sure the closing underscore is in the text.
        if (text[i] == u'_' && i + 6 < n && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int value = 0;
            bool ok = true;
            for (qsizetype k = i + 2; k < i + 6 && ok; ++k) {
                const int h = hex(text[k]);
                // A bad digit stops the loop; the partial value is then ignored and the underscore
                // is copied as plain text.
                ok = h >= 0;
                value = value * 16 + h;
            }
            if (ok) {
                out += QChar(char16_t(value));
                // Skips the closing underscore too, so "_x005F_x0041_" yields "_" and then the
                // plain "x0041_": a decoded underscore never starts a new escape.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace spreadsheet
