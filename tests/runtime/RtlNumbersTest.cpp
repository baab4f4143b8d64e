/*
 * Tests reading and writing numbers: strict reading of floats and ints, pattern formatting that
 * rounds halves away from zero under US and German settings, a fast path for two-decimal amounts
 * that must agree with the general formatter, and floatToStr with fifteen significant digits.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "TestSupport.h"
#include "runtime/RtlNumbers.h"

using namespace Qt::Literals::StringLiterals;

TEST(RtlNumbers, StrictFloatReading)
{
    // A case gives the text, the decimal separator to read with, whether it must read, and the
    // value: blanks around the number are allowed, but a wrong separator, thousands grouping, NAN,
    // INF, hex, an exponent, a lone separator, an empty text or inner blanks all fail.
    const struct
    {
        QString text;
        QChar decimal;
        bool ok;
        double value;
    } cases[] = {
        {u"12.5"_s, u'.', true, 12.5},  {u" -12.5 "_s, u'.', true, -12.5}, {u"+.5"_s, u'.', true, 0.5},
        {u"5."_s, u'.', true, 5.0},     {u"12,5"_s, u',', true, 12.5},     {u"12,5"_s, u'.', false, 0},
        {u"1,234.5"_s, u'.', false, 0}, {u"NAN"_s, u'.', false, 0},        {u"-INF"_s, u'.', false, 0},
        {u"0x10"_s, u'.', false, 0},    {u"1E5"_s, u'.', false, 0},        {u"."_s, u'.', false, 0},
        {QString(), u'.', false, 0},    {u"1 2"_s, u'.', false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        double v = 0;
        EXPECT_EQ(rtl::tryReadFloat(c.text, v, c.decimal), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
    double v = 0;
    EXPECT_TRUE(rtl::tryReadFloat(u"1.23457E+15", v, u'.', rtl::FloatExponent));
    EXPECT_DOUBLE_EQ(v, 1.23457e15);
}

TEST(RtlNumbers, IntegerReading)
{
    int v = 0;
    EXPECT_TRUE(rtl::tryReadInt(u"0042", v));
    EXPECT_EQ(v, 42);
    // INT_MIN reads, but 2147483648, one above INT_MAX, fails instead of wrapping.
    EXPECT_TRUE(rtl::tryReadInt(u"-2147483648", v));
    EXPECT_EQ(v, INT_MIN);
    EXPECT_FALSE(rtl::tryReadInt(u"2147483648", v));
    EXPECT_FALSE(rtl::tryReadInt(u"0x10", v));
    // A true third argument admits the 0x prefix that the call before refused.
    EXPECT_TRUE(rtl::tryReadInt(u"0x10", v, true));
    EXPECT_EQ(v, 16);
    EXPECT_TRUE(rtl::tryReadInt(u"010", v, true)); // never octal
    EXPECT_EQ(v, 10);
    EXPECT_FALSE(rtl::tryReadInt(u"12a", v));
    EXPECT_FALSE(rtl::tryReadInt(u"", v));
}

TEST(RtlNumbers, PatternFormattingRoundsHalfAwayFromZero)
{
    testsupport::useUsFormatSettings();
    // Besides half-away rounding the cases show ';' sections, positive;negative;zero, where "zero"
    // replaces 0 and parentheses stand in for the minus; a negative that rounds to zero, and -0.0,
    // print with no sign; '#' digits drop trailing zeros, as 2.5 under 0.###; and 0.00E+00 turns
    // 12345 into 1.23E+04.
    const struct
    {
        QString pattern;
        double value;
        QString text;
    } cases[] = {
        {u"0.00"_s, 0.125, u"0.13"_s},
        {u"0.00"_s, 1.005, u"1.01"_s},
        {u"0.00"_s, -0.125, u"-0.13"_s},
        {u"0.00"_s, -0.001, u"0.00"_s},
        {u"0.00"_s, -0.0, u"0.00"_s},
        {u",0.00;-,0.00"_s, 1234.5, u"1,234.50"_s},
        {u",0.00;-,0.00"_s, -1234567.891, u"-1,234,567.89"_s},
        {u"#,##0.00;(#,##0.00)"_s, -1234.5, u"(1,234.50)"_s},
        {u"0.###"_s, 2.5, u"2.5"_s},
        {u"0"_s, 2.5, u"3"_s},
        {u"00000"_s, 42, u"00042"_s},
        {u"0.00;-0.00;\"zero\""_s, 0, u"zero"_s},
        {u"0.00E+00"_s, 12345, u"1.23E+04"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        EXPECT_EQ(rtl::formatFloat(c.pattern, c.value), c.text);
    }
    testsupport::useGermanFormatSettings();
    EXPECT_EQ(rtl::formatFloat(u",0.00;-,0.00"_s, 1234.5), u"1.234,50"_s);
}

// The fast path for amounts must give the general formatter's text wherever it gives one, and give one for plain
// amounts of cents.
TEST(RtlNumbers, HundredthsAgreeWithTheGeneralFormatter)
{
    // formatHundredths may decline by returning false; plain values must not be declined, and any
    // text it does give, written to the buffer with its length in size, must equal formatFloat
    // with "0.00;-0.00".
    const auto check = [](double value, bool plain) {
        QChar buffer[rtl::HundredthsTextSize];
        qsizetype size = 0;
        const bool fast = rtl::formatHundredths(value, FormatSettings().DecimalSeparator, buffer, size);
        if (plain) {
            EXPECT_TRUE(fast) << value;
        }
        if (fast) {
            EXPECT_EQ(QStringView(buffer, size).toString(), rtl::formatFloat(u"0.00;-0.00"_s, value)) << value;
        }
    };
    testsupport::useUsFormatSettings();
    const double plain[] = {0,
                            -0.0,
                            0.01,
                            -0.01,
                            0.1,
                            1,
                            -1,
                            12.5,
                            -12.5,
                            75.55,
                            -408.44,
                            1234567.89,
                            -99999.99,
                            999999999999.99,
                            -999999999999.99,
                            0.07,
                            100,
                            1e11,
                            9.99,
                            10,
                            -1000.5,
                            20.05};
    for (const double v : plain)
        check(v, true);
    // These need not take the fast path: half cents, three decimals, magnitudes of 1e12 and up,
    // tiny and subnormal values, NaN, infinities and inexact sums; declining them is allowed, a
    // different text is not.
    const double other[] = {0.125,
                            -0.125,
                            1.005,
                            2.675,
                            -2.675,
                            0.001,
                            -0.001,
                            0.005,
                            -0.005,
                            0.0049999999,
                            1e12,
                            -1e12,
                            1e15,
                            123456789012345.67,
                            1e-300,
                            -1e-300,
                            5e-324,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            0.1 + 0.2,
                            1.0 / 3,
                            -2.0 / 3};
    for (const double v : other)
        check(v, false);
    // cents of every size, and their neighbouring doubles, which are no plain amounts
    QRandomGenerator random(11);
    for (int i = 0; i < 20000; ++i) {
        // limit is a power of two between 2 and 2^46, so cent counts of every bit length up to
        // that are drawn.
        const qint64 limit = qint64(1) << random.bounded(1, 47);
        const qint64 cents = random.bounded(-limit, limit);
        const double v = double(cents) / 100.0;
        check(v, std::fabs(v) < 1e12);
        // One double up or down from a cent amount, or a tenth of it, is no exact count of cents,
        // so these may be declined but must match if taken.
        check(std::nextafter(v, 1e300), false);
        check(std::nextafter(v, -1e300), false);
        check(double(cents) / 1000.0, false);
    }
    testsupport::useGermanFormatSettings();
    // Under German settings check passes the comma and formatFloat reads the same settings, so
    // 1234.5 must still take the fast path.
    check(-1234.5, true);
    check(0.125, false);
}

TEST(RtlNumbers, FloatToStrGivesFifteenDigits)
{
    testsupport::useUsFormatSettings();
    EXPECT_EQ(rtl::floatToStr(1234.5), u"1234.5"_s);
    EXPECT_EQ(rtl::floatToStr(0.1 + 0.2), u"0.3"_s);
    EXPECT_EQ(rtl::floatToStr(1e20), u"1E20"_s);
    EXPECT_EQ(rtl::floatToStr(-0.5), u"-0.5"_s);
    EXPECT_EQ(rtl::floatToStr(0), u"0"_s);
    // The double nearest 2.675 lies a little below it, yet roundHalfAway gives 2.68.
    EXPECT_DOUBLE_EQ(rtl::roundHalfAway(2.675, 2), 2.68);
}
