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
