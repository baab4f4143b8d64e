/*
 * Checks small helpers: FNV1aHash, which hashes a text's UTF-8 bytes and returns a decimal string;
 * FixSpace; mymaxint; iif; join, with and without a mapping function; and CleanupText.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ParserCommons.h"
#include "model/utils_cmd.h"

using namespace Qt::Literals::StringLiterals;

// The "é" case ties the hash to that letter's two UTF-8 bytes rather than its single UTF-16 unit.
TEST(UtilsCmd, FNV1aHashOverUtf8Bytes)
{
    const struct
    {
        QString text;
        QString hash;
    } cases[] = {
        {QString(), u"2166136261"_s},
        {u"a"_s, u"3826002220"_s},
        {u"\u00e9"_s, u"513665217"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(FNV1aHash(c.text), c.hash);
    }
}

TEST(UtilsCmd, FixSpaceFoldsOnlyTheNoBreakSpace)
{
    // Only U+00A0 becomes a plain space; the narrow no-break space U+202F below stays.
    EXPECT_EQ(FixSpace(u"a\u00A0\u00A0b"_s), u"a  b"_s);
    // U+C2A0 is a Hangul syllable and stays
    EXPECT_EQ(FixSpace(u"\uC2A0\u202F"_s), u"\uC2A0\u202F"_s);
}

TEST(UtilsCmd, SmallHelpers)
{
    EXPECT_EQ(mymaxint(-5, 3), 3);
    EXPECT_EQ(mymaxint(4, 4), 4);
    EXPECT_EQ(iif(true, u"a"_s, u"b"_s), u"a"_s);
    EXPECT_EQ(join(u", "_s, {u"x"_s}), u"x"_s);
    EXPECT_EQ(join(u"|"_s, {u"a"_s, u"b"_s}, [](const QString &s) { return s.toUpper(); }), u"A|B"_s);
    // An empty list joins to an empty string.
    EXPECT_EQ(join(u"|"_s, {}), QString());
}

TEST(ParserCommons, CleanupTextMapsThreeTypographicCharactersAndBlanksControls)
{
    // The middle dot and the bullet become "-", and the left single quote becomes "'", yet the
    // right single quote stays as it is.
    EXPECT_EQ(CleanupText(u"a\u00B7b\u2022c\u2018d"_s), u"a-b-c'd"_s);
    EXPECT_EQ(CleanupText(u"it\u2019s"_s), u"it\u2019s"_s);
    // an OFX reader ends a field at a NUL or a line break; a tab is text
    EXPECT_EQ(CleanupText(u"ACME\0STORE\r\n#1\x1B\tX"_s), u"ACME STORE  #1 \tX"_s);
}
