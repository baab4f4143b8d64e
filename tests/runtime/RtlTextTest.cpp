/*
 * Tests text helpers: trimming, ASCII and locale case rules, one-based positions and copies,
 * replacement, comma text in both directions, line splitting and file extensions.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

TEST(RtlText, TrimDropsControlCharactersButKeepsNoBreakSpace)
{
    // Tab, \x01, CR and LF are trimmed like blanks; the no-break space U+00A0 is not.
    EXPECT_EQ(rtl::trim(u"\t\x01 a b \r\n"_s), u"a b"_s);
    EXPECT_EQ(rtl::trim(u"\u00A0a\u00A0"_s), u"\u00A0a\u00A0"_s);
    EXPECT_EQ(rtl::trimLeft(u"  a "_s), u"a "_s);
    EXPECT_EQ(rtl::trimRight(u"  a "_s), u"  a"_s);
}

TEST(RtlText, UpperCasingKinds)
{
    // upperAscii changes only the letters a to z and leaves é; upperLocale and sameTextLocale also
    // treat é and É as a case pair.
    EXPECT_EQ(rtl::upperAscii(u"d\u00e9bit"_s), u"D\u00e9BIT"_s);
    EXPECT_EQ(rtl::upperLocale(u"d\u00e9bit"_s), u"D\u00c9BIT"_s);
    EXPECT_TRUE(rtl::sameTextLocale(u"f\u00e9vrier", u"F\u00c9VRIER"));
    EXPECT_FALSE(rtl::sameTextAscii(u"f\u00e9vrier", u"F\u00c9VRIER"));
}

TEST(RtlText, PositionsAreOneBased)
{
    EXPECT_EQ(rtl::pos(u"b", u"abcb"), 2);
    EXPECT_EQ(rtl::pos(u"b", u"abcb", 3), 4);
    EXPECT_EQ(rtl::pos(u"", u"abc"), 0);
    EXPECT_EQ(rtl::pos(u"x", u"abc"), 0);
    // copy treats a start of 0 as 1, stops a count at the end of the text, and gives an empty text
    // for a start past the end.
    EXPECT_EQ(rtl::copy(u"abcdef", 0, 2), u"ab"_s);
    EXPECT_EQ(rtl::copy(u"abcdef", 5, 10), u"ef"_s);
    EXPECT_EQ(rtl::copy(u"abcdef", 7, 1), QString());
    QString s = u"abcdef"_s;
    rtl::remove(s, 2, 2);
    EXPECT_EQ(s, u"adef"_s);
    // remove(s, 2, 2) took "bc"; inserting at a position past the end appends.
    rtl::insert(s, u"XY"_s, 99);
    EXPECT_EQ(s, u"adefXY"_s);
}

TEST(RtlText, ReplaceFirstOrEvery)
{
    EXPECT_EQ(rtl::replace(u"a-b-c"_s, u"-"_s, u"+"_s, rtl::ReplaceFirst), u"a+b-c"_s);
    EXPECT_EQ(rtl::replace(u"a-b-c"_s, u"-"_s, u"+"_s, rtl::ReplaceAll), u"a+b+c"_s);
    EXPECT_EQ(rtl::replace(u"xAbxaB"_s, u"ab"_s, u"."_s, rtl::ReplaceAll | rtl::IgnoreCase), u"x.x."_s);
    // An empty pattern changes nothing, and two neighbouring hits are both replaced.
    EXPECT_EQ(rtl::replace(u"abc"_s, QString(), u"z"_s, rtl::ReplaceAll), u"abc"_s);
    EXPECT_EQ(rtl::replace(u"a--"_s, u"-"_s, u"<=>"_s, rtl::ReplaceAll), u"a<=><=>"_s);
}

// A text without the pattern comes back shared, not copied: it may be a whole line of a damaged file.
TEST(RtlText, ReplaceWithoutAHitGivesTheTextItself)
{
    const QString line(100000, u'x');
    const QString same = rtl::replace(line, u"payment s"_s, u"payment_s"_s, rtl::ReplaceAll | rtl::IgnoreCase);
    EXPECT_EQ(same, line);
    // The same constData shows that the result shares the input's buffer.
    EXPECT_EQ(same.constData(), line.constData());
    // an empty text without a hit gives a null one, as the text built up always did
    EXPECT_TRUE(rtl::replace(u""_s, u"x"_s, u"y"_s, rtl::ReplaceAll).isNull());
    EXPECT_TRUE(rtl::replace(QString(), u"x"_s, u"y"_s, rtl::ReplaceAll).isNull());
}

TEST(RtlText, CommaTextSplitsOnBlanksUnlessQuoted)
{
    // Blanks split like commas outside quotes, an empty field between or after commas gives an
    // empty item, and a doubled quote inside quotes gives one quote.
    const struct
    {
        QString text;
        QStringList items;
    } cases[] = {
        {u"a,b,c"_s, {u"a"_s, u"b"_s, u"c"_s}},
        {u"\"Date\",\"Amount\", \"Amount #3\""_s, {u"Date"_s, u"Amount"_s, u"Amount #3"_s}},
        {u"a b,c"_s, {u"a"_s, u"b"_s, u"c"_s}},
        {u"a,,b"_s, {u"a"_s, QString(), u"b"_s}},
        {u"a,"_s, {u"a"_s, QString()}},
        {u"\"say \"\"hi\"\"\",x"_s, {u"say \"hi\""_s, u"x"_s}},
        {QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(rtl::splitCommaText(c.text), c.items);
    }
    // With ';' as delimiter, '"' as quote and true, only the semicolon splits, so the blank in "a
    // b" stays.
    EXPECT_EQ(rtl::splitDelimited(u"a b;c"_s, u';', u'"', true), (QStringList{u"a b"_s, u"c"_s}));
}

TEST(RtlText, CommaTextJoinQuotesWhereNeeded)
{
    // Items holding a blank, comma or quote are quoted with the quote doubled and an empty last
    // item stays bare, but a lone empty item gives "", unlike the empty text of an empty list.
    EXPECT_EQ(rtl::joinCommaText({u"a"_s, u"b c"_s, u"d,e"_s, u"q\""_s, QString()}), u"a,\"b c\",\"d,e\",\"q\"\"\","_s);
    EXPECT_EQ(rtl::joinCommaText({QString()}), u"\"\""_s);
    EXPECT_EQ(rtl::joinCommaText({}), QString());
}

TEST(RtlText, SplitLinesOnEveryLineEnd)
{
    EXPECT_EQ(rtl::splitLines(u"a\r\nb\rc\nd"_s), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    // A final line end adds no empty line, while an empty line between two line ends is kept.
    EXPECT_EQ(rtl::splitLines(u"a\n\nb\n"_s), (QStringList{u"a"_s, QString(), u"b"_s}));
    EXPECT_EQ(rtl::splitLines(QString()), QStringList());
}

TEST(RtlText, FileExtensionIsAfterTheLastDotOfTheName)
{
    // Only a dot after the last slash counts, so the folder a.b gives no extension; without one,
    // changeFileExt appends.
    EXPECT_EQ(rtl::extractFileExt(u"/a.b/stmt.2024.csv"_s), u".csv"_s);
    EXPECT_EQ(rtl::extractFileExt(u"/a.b/stmt"_s), QString());
    EXPECT_EQ(rtl::changeFileExt(u"/a.b/stmt.2024.csv"_s, u".OFX"_s), u"/a.b/stmt.2024.OFX"_s);
    EXPECT_EQ(rtl::changeFileExt(u"/a.b/stmt"_s, u".IIF"_s), u"/a.b/stmt.IIF"_s);
}
