#include <gtest/gtest.h>

#include "SheetCells.h"
#include "TestSupport.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;
using spreadsheet::SheetCell;
using spreadsheet::WorkbookFailure;

TEST(SheetCells, LinesAreTheTextCutAsTheLoadingRoadCutsIt)
{
    // The lines are made row by row; a line break inside a quoted cell must still end a line where splitting the
    // whole text would end it.
    const struct
    {
        const char *name;
        std::vector<SheetCell> cells;
        QStringList lines;
    } cases[] = {
        {"no cells", {}, {}},
        {"gaps before the first value", {{2, 1, u"x"_s}}, {u","_s, u","_s, u",x"_s}},
        {"fields padded to the last column", {{0, 0, u"a"_s}, {1, 2, u"c"_s}}, {u"a,,"_s, u",,c"_s}},
        {"quotes and the delimiter", {{0, 0, u"say \"hi\""_s}, {0, 1, u"1,5"_s}}, {u"\"say \"\"hi\"\"\",\"1,5\""_s}},
        {"LF, CR and CRLF in cells",
         {{0, 0, u"a\nb"_s}, {0, 1, u"c\rd"_s}, {1, 0, u"e\r\nf"_s}, {1, 1, u"g"_s}},
         {u"\"a"_s, u"b\",\"c"_s, u"d\""_s, u"\"e"_s, u"f\",g"_s}},
        {"a break closing a cell", {{0, 0, u"end\n"_s}, {1, 0, u"next"_s}}, {u"\"end"_s, u"\""_s, u"next"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        ASSERT_TRUE(spreadsheet::delimitedText(c.cells, u',', 1 << 20, text).ok());
        EXPECT_EQ(rtl::splitLines(text), c.lines);

        std::vector<SheetCell> cells = c.cells;
        QStringList lines{u"old"_s};
        ASSERT_TRUE(spreadsheet::delimitedLines(cells, u',', 1 << 20, lines).ok());
        EXPECT_EQ(lines, c.lines);
        EXPECT_TRUE(cells.empty()) << "the cells are let go";
    }
}

TEST(SheetCells, TextAndLinesFailAtTheSameCapBeforeTheyAreMade)
{
    // "abc,d\n" and "e,\n" are 9 characters; counted as if every cell were quoted, 15: 30 bytes.
    const std::vector<SheetCell> cells = {{0, 0, u"abc"_s}, {0, 1, u"d"_s}, {1, 0, u"e"_s}};
    for (const qint64 cap : {qint64(29), qint64(30)}) {
        SCOPED_TRACE(cap);
        const WorkbookFailure expected = cap < 30 ? WorkbookFailure::TooLarge : WorkbookFailure::None;
        QString text = u"old"_s;
        EXPECT_EQ(spreadsheet::delimitedText(cells, u',', cap, text).failure, expected);
        EXPECT_EQ(text, expected == WorkbookFailure::None ? u"abc,d\ne,\n"_s : QString());
        std::vector<SheetCell> copy = cells;
        QStringList lines{u"old"_s};
        EXPECT_EQ(spreadsheet::delimitedLines(copy, u',', cap, lines).failure, expected);
        const QStringList made{u"abc,d"_s, u"e,"_s};
        EXPECT_EQ(lines, expected == WorkbookFailure::None ? made : QStringList());
        EXPECT_TRUE(copy.empty());
    }
}

TEST(SheetTextGuard, CountsEveryCellAtItsUseAgainstBothCaps)
{
    spreadsheet::WorkbookLimits limits;
    limits.maxCellBytes = 20; // 10 characters
    limits.maxTextBytes = 60; // each cell counts its delimiter or line break too
    const struct
    {
        const char *name;
        QStringList texts;
        WorkbookFailure failure;
        qsizetype failsAt; // the cell whose add fails, -1 for none
    } cases[] = {
        {"a cell at the cell cap", {u"0123456789"_s}, WorkbookFailure::None, -1},
        {"a cell past it", {u"0123456789A"_s}, WorkbookFailure::TooLarge, 0},
        {"one text used until the sheet's cap", QStringList(5, u"abcde"_s), WorkbookFailure::None, -1},
        {"and once more", QStringList(6, u"abcde"_s), WorkbookFailure::TooLarge, 5},
        {"wide characters count as two bytes",
         {u"\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac"_s},
         WorkbookFailure::None,
         -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        spreadsheet::SheetTextGuard guard(limits);
        qsizetype failedAt = -1;
        WorkbookFailure failure = WorkbookFailure::None;
        for (qsizetype i = 0; i < c.texts.size() && failedAt < 0; ++i) {
            const spreadsheet::ReadOutcome r = guard.add(c.texts[i]);
            if (!r.ok()) {
                failedAt = i;
                failure = r.failure;
                EXPECT_FALSE(r.detail.isEmpty());
            }
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(failedAt, c.failsAt);
    }
}

TEST(CellCollector, APlaceReadAgainKeepsItsLastValueWithoutHoldingTheOthers)
{
    // A million cells at A1 once took half a gigabyte: one is held at a time.
    std::vector<SheetCell> cells;
    spreadsheet::CellCollector atA1(cells);
    for (int i = 0; i < 200000; ++i) {
        atA1.add(0, 0, QString::number(i));
        ASSERT_EQ(cells.size(), 1u);
    }
    EXPECT_EQ(cells[0].text, u"199999"_s);

    // Out of order, A1 and B1 by turns after C1: sorted as they pile up, the last value of each place kept.
    cells.clear();
    spreadsheet::CellCollector byTurns(cells);
    byTurns.add(0, 2, u"c"_s);
    size_t most = 0;
    for (int i = 0; i < 300000; ++i) {
        byTurns.add(0, static_cast<quint32>(i % 2), QString::number(i));
        most = std::max(most, cells.size());
    }
    EXPECT_LE(most, 65536u);
    spreadsheet::sortCells(cells);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].text, u"299998"_s);
    EXPECT_EQ(cells[1].text, u"299999"_s);
    EXPECT_EQ(cells[2].text, u"c"_s);
}
