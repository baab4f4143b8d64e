/*
 * Table-driven tests of how TAmountHelper reads bank amount texts in lenient and strict mode. They
 * cover currency marks, grouping, debit and credit markers, the many minus signs and the refusals.
 * The same table runs under a point and a comma decimal separator to show which readings depend on
 * the locale. checkBothWays ties four entry points together: ConvertAmount must match the lenient
 * reading and isThisAmount the strict one. Separate tests cover AmountCleanup's rewriting, the
 * length limit and exponent texts. A random run checks that every success is finite and within
 * MaxAmount and every failure writes 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "TestSupport.h"
#include "model/AmountHelper.h"
#include "runtime/FormatSettings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Expected results of one text. Each field holds the value the call must produce, or nullopt when
// it must return false.
struct AmountCase
{
    QString text;
    std::optional<double> lenient; // nullopt: no amount
    // Strict mode also refuses texts with extra words that lenient mode reads past. For example,
    // "Total 5.00" is 5 leniently and no amount strictly.
    std::optional<double> strict;
};

// v starts at 42 before each call, so the value_or(0) checks prove that a refusal writes 0 rather
// than leaving v alone. The trace names the decimal separator because the same cases run under
// both separators.
void checkBothWays(const AmountCase &c)
{
    SCOPED_TRACE(c.text.toStdString() + " with decimal separator "
                 + QString(FormatSettings().DecimalSeparator).toStdString());
    double v = 42;
    EXPECT_EQ(TAmountHelper::TryConvertAmount(c.text, v, false), c.lenient.has_value());
    EXPECT_DOUBLE_EQ(v, c.lenient.value_or(0));
    v = 42;
    EXPECT_EQ(TAmountHelper::TryConvertAmount(c.text, v, true), c.strict.has_value());
    EXPECT_DOUBLE_EQ(v, c.strict.value_or(0));
    EXPECT_DOUBLE_EQ(TAmountHelper::ConvertAmount(c.text), c.lenient.value_or(0));
    EXPECT_EQ(TAmountHelper::isThisAmount(c.text), c.strict.has_value());
}

// Texts whose reading does not depend on the locale's decimal separator.
const AmountCase kAnySeparator[] = {
    {u"(1,234.56)"_s, -1234.56, -1234.56},
    {u"USD 1,000.00"_s, 1000, 1000},
    {u"$ 1 234,56"_s, 1234.56, 1234.56},
    {u"1'234.50"_s, 1234.5, 1234.5},
    {u"1\u00a0000,00"_s, 1000, 1000},
    {u"1.234,56"_s, 1234.56, 1234.56},
    {u"12,5"_s, 12.5, 12.5},
    {u"1,2345"_s, 1.2345, 1.2345},
    {u"-12,50"_s, -12.5, -12.5},
    {u"1 234,56"_s, 1234.56, 1234.56},
    {u"\u20ac 12,34"_s, 12.34, 12.34},
    {u"\u00a312.34"_s, 12.34, 12.34},
    // debit and credit markers: CR is a debit too, a lone C is not
    {u"100.00 DR"_s, -100, -100},
    {u"100.00 CR"_s, -100, -100},
    {u"CR 100.00"_s, -100, -100},
    {u"100.00 DB"_s, -100, -100},
    {u"100.00D"_s, -100, -100},
    {u"100.00 D"_s, -100, -100},
    {u"100.00 OD"_s, -100, -100},
    {u"100.00C"_s, 100, 100},
    {u"100.00CR"_s, -100, -100},
    // no blank before DR is still a debit (money out), leniently and strictly
    {u"100.00DR"_s, -100, -100},
    {u"100dr"_s, -100, -100},
    // blank-separated currency codes go; their final D is no debit marker
    {u"100.00 CAD"_s, 100, 100},
    {u"AUD 100.00"_s, 100, 100},
    {u"-100.00 NZD"_s, -100, -100},
    {u"100.00 HKD"_s, 100, 100},
    {u"SGD 12.50 DR"_s, -12.5, -12.5},
    {u"100.00 EUR"_s, 100, 100},
    // signs
    {u"5-"_s, -5, -5},
    {u"--5"_s, 5, 5},
    {u"(-5)"_s, 5, 5},
    {u"+5"_s, 5, 5},
    {u"-"_s, std::nullopt, std::nullopt},
    {u"()"_s, std::nullopt, std::nullopt},
    // the minus sign, the dashes and the full-width and small hyphen-minus are minus signs wherever "-" is one
    {u"\u2212125,50"_s, -125.5, -125.5},
    {u"\u2013125.50"_s, -125.5, -125.5},
    {u"\u2014 12.50"_s, -12.5, -12.5},
    {u"\uFF0D12.50"_s, -12.5, -12.5},
    {u"\uFE6312.50"_s, -12.5, -12.5},
    {u"12.50\u2212"_s, -12.5, -12.5},
    {u"\u20ac \u22121.234,56"_s, -1234.56, -1234.56},
    {u"(\u22125)"_s, 5, 5},
    {u"\u2212"_s, std::nullopt, std::nullopt},
    // refusals
    {u"1.234.56"_s, std::nullopt, std::nullopt},
    {u"1E5"_s, std::nullopt, std::nullopt},
    {u"1.23457E+15"_s, std::nullopt, std::nullopt},
    {u"NAN"_s, std::nullopt, std::nullopt},
    {u"-INF"_s, std::nullopt, std::nullopt},
    {u"INF"_s, std::nullopt, std::nullopt},
    {u"0x10"_s, std::nullopt, std::nullopt},
    {QString(), std::nullopt, std::nullopt},
    {u"   "_s, std::nullopt, std::nullopt},
    {u"abc"_s, std::nullopt, std::nullopt},
    {u"Total 5.00"_s, 5, std::nullopt},
    {u"5.00 USD total"_s, 5, std::nullopt},
    // the upper bound
    {u"999999999999.99"_s, 999999999999.99, 999999999999.99},
    {u"1000000000000"_s, std::nullopt, std::nullopt},
    {u"-5000000000000"_s, -5000000000000.0, -5000000000000.0},
    // stray commas at the start never index before the text
    {u",5"_s, 0.5, 0.5},
    {u",.5"_s, 0.5, 0.5},
    {u",,5"_s, 0.5, 0.5},
    {u","_s, std::nullopt, std::nullopt},
    {u"."_s, std::nullopt, std::nullopt},
    {u",."_s, std::nullopt, std::nullopt},
};

} // namespace

// Under the point separator a lone comma with three digits after it is grouping: "1,234" reads as
// 1234.
TEST(AmountHelper, ReadsBankNotationsUnderPointSeparator)
{
    for (const auto &c : kAnySeparator)
        checkBothWays(c);
    checkBothWays({u"1,234"_s, 1234, 1234});
    checkBothWays({u"1.234"_s, 1.234, 1.234});
    checkBothWays({u"1,234.56"_s, 1234.56, 1234.56});
    checkBothWays({u"1,234,567.89"_s, 1234567.89, 1234567.89});
}

// Under the comma separator "1,234" becomes 1.234. When both marks appear, as in "1,234.56" here
// and "1.234,56" in the shared table, the later one is the decimal mark whatever the locale.
TEST(AmountHelper, ReadsBankNotationsUnderCommaSeparator)
{
    // Sets the comma as decimal separator for the rest of this test body.
    const DecimalSeparatorScope comma(u',');
    for (const auto &c : kAnySeparator)
        checkBothWays(c);
    checkBothWays({u"1,234"_s, 1.234, 1.234});
    checkBothWays({u"1.234"_s, 1.234, 1.234});
    checkBothWays({u"1,234.56"_s, 1234.56, 1234.56});
}

// Statement cells as they come in thousands: plain signed numbers, and memo texts whose letters stay in the number.
TEST(AmountHelper, PlainNumbersAndMemoTexts)
{
    // These readings come out the same under both separators. Four digits after a comma ("1,2345")
    // read as decimals, and texts with words between numbers are refused.
    const AmountCase anySeparator[] = {
        {u"-75,55"_s, -75.55, -75.55},
        {u"202,39"_s, 202.39, 202.39},
        {u"924.45"_s, 924.45, 924.45},
        {u"-1234.56"_s, -1234.56, -1234.56},
        {u"1234"_s, 1234, 1234},
        {u"12,5"_s, 12.5, 12.5},
        {u"1,2345"_s, 1.2345, 1.2345},
        {u"-0,05"_s, -0.05, -0.05},
        {u"1000000000000"_s, std::nullopt, std::nullopt},
        {u"100.00 EUR"_s, 100, 100},
        {u"Ref 1234 Miete Wohnung 4"_s, std::nullopt, std::nullopt},
        {u"Gehalt Muster GmbH, ref 1234"_s, std::nullopt, std::nullopt},
        {u"12 MXN 5"_s, std::nullopt, std::nullopt},
        {u"5 Fee 10"_s, std::nullopt, std::nullopt},
        {u"1234M,EUR0."_s, 1234, 1234}, // the decimal comma step writes its point over the M
    };
    for (const auto &c : anySeparator)
        checkBothWays(c);
    // Five digits after the comma count as grouping under the point separator (123456) but as
    // decimals under the comma separator, as checked at the end of this test.
    checkBothWays({u"1,23456"_s, 123456, 123456});
    const DecimalSeparatorScope comma(u',');
    for (const auto &c : anySeparator)
        checkBothWays(c);
    checkBothWays({u"1,23456"_s, 1.23456, 1.23456});
}

// AmountCleanup returns normalised text, not a number. Parentheses become a leading minus and keep
// the grouping. The mixed "1.234,56" becomes point-decimal without grouping. A blank-separated
// "dr" becomes a trailing minus, while an attached "DR" becomes a leading one. The "US$" mark goes
// but its blank stays, and a lone comma is left as it is.
TEST(AmountHelper, CleanupNormalisesText)
{
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {u"  (1,234.56) "_s, u"-1,234.56"_s},
        {u"1.234,56"_s, u"1234.56"_s},
        {u"100.00 dr"_s, u"100.00-"_s},
        {u"100.00DR"_s, u"-100.00"_s},
        {u"100.00C"_s, u"100.00"_s},
        {u"\u00af$12"_s, u"-12"_s},
        {u"US$ 5"_s, u" 5"_s},
        {u"100.00 CAD"_s, u"100.00"_s},
        {u"CAD 100.00"_s, u"100.00"_s},
        // an unknown word is no currency code
        {u"5 PCS"_s, u"5 PCS"_s},
        {u","_s, u","_s},
        {u",.5"_s, u",5"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TAmountHelper::AmountCleanup(c.text), c.expected);
    }
}

// 118 blanks plus "5.00" make 122 characters, which is too long: the call fails and writes 0. 116
// blanks make 120 characters, which isThisAmount still accepts.
TEST(AmountHelper, TooLongTextIsNoAmount)
{
    const QString longText = QString(118, u' ') + u"5.00"_s;
    double v = 1;
    EXPECT_FALSE(TAmountHelper::TryConvertAmount(longText, v, false));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(TAmountHelper::ConvertAmount(longText), 0);
    EXPECT_TRUE(TAmountHelper::isThisAmount(QString(116, u' ') + u"5.00"_s));
}

// Only the shown cases are pinned. A small exponent (1E5), a negative mantissa, an out-of-range
// exponent and plain letters are refused. Under the comma separator the mantissa needs a comma, so
// the point form fails.
TEST(AmountHelper, ExponentAmounts)
{
    EXPECT_TRUE(TAmountHelper::isThisEAmount(u"1.23457E+15"_s));
    EXPECT_TRUE(TAmountHelper::isThisEAmount(u"2e13"_s));
    EXPECT_FALSE(TAmountHelper::isThisEAmount(u"1E5"_s));
    EXPECT_FALSE(TAmountHelper::isThisEAmount(u"-1.5E+15"_s));
    EXPECT_FALSE(TAmountHelper::isThisEAmount(u"1E999"_s));
    EXPECT_FALSE(TAmountHelper::isThisEAmount(u"ABCDE"_s));
    EXPECT_FALSE(TAmountHelper::isThisEAmount(QString()));
    const DecimalSeparatorScope comma(u',');
    EXPECT_TRUE(TAmountHelper::isThisEAmount(u"1,23457E+15"_s));
    EXPECT_FALSE(TAmountHelper::isThisEAmount(u"1.23457E+15"_s));
}

// Builds 20000 random texts of 0 to 17 characters from the characters the reader treats specially.
// A fixed seed makes every run build the same texts.
TEST(AmountHelper, RandomTextsKeepTheContract)
{
    const QString alphabet = u"0123456789 .,-+()$'EeDRCBOUSAK\u00a0\u20ac\u00a3_\u00af"_s;
    quint32 seed = 777;
    const auto next = [&seed] {
        // A linear congruential step that wraps modulo 2^32 in quint32. The shift drops the low
        // bits, which repeat with short periods.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int n = 0; n < 20000; ++n) {
        QString text;
        const int len = int(next() % 18);
        for (int i = 0; i < len; ++i)
            text += alphabet[qsizetype(next() % alphabet.size())];
        SCOPED_TRACE(text.toStdString());
        for (const bool strict : {false, true}) {
            double v = 42;
            // Success only guarantees a finite value no greater than MaxAmount; large negative
            // values such as -5000000000000 also pass this check.
            if (TAmountHelper::TryConvertAmount(text, v, strict))
                ASSERT_TRUE(std::isfinite(v) && v <= TAmountHelper::MaxAmount);
            else
                ASSERT_EQ(v, 0);
        }
    }
}
