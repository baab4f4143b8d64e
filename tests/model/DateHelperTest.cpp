#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "TestSupport.h"
#include "model/DateHelper.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Ymd
{
    int y, m, d;
};

TDate at13(const Ymd &ymd)
{
    return rtl::encodeDate(ymd.y, ymd.m, ymd.d) + 13.0 / 24.0;
}

// Preferred order m/d/y, the clock, the current year and StatementYear in 2024, dots separating dates.
class DateHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::useUsFormatSettings();
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(10, 0)), 0);
        TDateHelper::initialize();
    }

    struct Case
    {
        QString text;
        std::optional<Ymd> date;
        QString confirmed; // the confirmed order afterwards
    };

    // Every row starts from preferred and confirmed m/d/y.
    static void check(const Case &c, const QString &order = QString(), int year = 0)
    {
        SCOPED_TRACE(c.text.toStdString());
        TDateHelper::SetPreferredDateFormat(u"m/d/y"_s);
        TDate d = 42;
        EXPECT_EQ(TDateHelper::ConvertDate(c.text, d, order, year), c.date.has_value());
        EXPECT_DOUBLE_EQ(d, c.date ? at13(*c.date) : 0.0);
        EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), c.confirmed);
    }
};

const QString mdy = u"m/d/y"_s;
const QString dmy = u"d/m/y"_s;
const QString ymd = u"y/m/d"_s;

} // namespace

// Amounts with a sign ("-75,55", the dot rule tests them as cells with a dash) are no dates under any order, year or
// dot switch and confirm nothing, as are the texts just past the shortcut that refuses them at once.
TEST_F(DateHelperTest, SignedNumbersAreNoDatesAndConfirmNothing)
{
    const QString texts[] = {u"-75,55"_s,     u"-1"_s,          u"-0"_s,          u"--"_s,         u"-13/01"_s,
                             u"-1.5"_s,       u"-2020-01-31"_s, u"-12/31/2020"_s, u"-1,2,3"_s,     u"-1,234,56"_s,
                             u"-123456789"_s, u"-1234567890"_s, u"-31.12.2020"_s, u"-13-1-2020"_s, u"-,5"_s};
    for (const bool dots : {true, false}) {
        for (const QString &order : {QString(), mdy, dmy, ymd}) {
            for (const int year : {0, 2019}) {
                TDateHelper::ConsiderDotAsSeparator(dots);
                for (const QString &text : texts) {
                    SCOPED_TRACE((text + u' ' + order).toStdString());
                    TDate d = 42;
                    EXPECT_FALSE(TDateHelper::ConvertDate(text, d, order, year));
                    EXPECT_EQ(d, 0);
                    EXPECT_FALSE(TDateHelper::IsDateCell(text));
                    EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), mdy);
                }
            }
        }
    }
}

TEST_F(DateHelperTest, NumericDatesAndConfirmation)
{
    const Case cases[] = {
        {u"01/02/2020"_s, Ymd{2020, 1, 2}, mdy},
        {u"13/01/2020"_s, Ymd{2020, 1, 13}, dmy},
        {u"2020-01-31"_s, Ymd{2020, 1, 31}, ymd},
        {u"2020.01.31"_s, Ymd{2020, 1, 31}, ymd},
        {u"20200131"_s, Ymd{2020, 1, 31}, ymd},
        // digit runs never confirm: the working text is a number
        {u"010220"_s, Ymd{2020, 1, 2}, mdy},
        {u"01022020"_s, Ymd{2020, 1, 2}, mdy},
        {u"13012020"_s, Ymd{2020, 1, 13}, mdy},
        {u"20201301"_s, std::nullopt, mdy},
        {u"25/12/20"_s, Ymd{2020, 12, 25}, dmy},
        {u"25/12/19"_s, Ymd{2019, 12, 25}, dmy},
        {u"31.05.17"_s, Ymd{2017, 5, 31}, dmy},
        {u"25/12/05"_s, Ymd{2005, 12, 25}, dmy},
        {u"25/12/04"_s, Ymd{2004, 12, 25}, mdy},
        {u"25/12/99"_s, Ymd{1999, 12, 25}, mdy},
        {u"15/01/50"_s, Ymd{1950, 1, 15}, mdy},
        {u"15/01/54"_s, std::nullopt, mdy},
        {u"15/01/70"_s, Ymd{1970, 1, 15}, mdy},
        {u"7/8/99"_s, Ymd{1999, 7, 8}, mdy},
        {u"12/31/2023"_s, Ymd{2023, 12, 31}, mdy},
        {u"2020/1/13"_s, Ymd{2020, 1, 13}, ymd},
        // a closing dot, colons between the parts of a year-first date
        {u"2019.04.19."_s, Ymd{2019, 4, 19}, ymd},
        {u"19.04.2019."_s, Ymd{2019, 4, 19}, dmy},
        {u"2019.04.19. 10:30"_s, Ymd{2019, 4, 19}, ymd},
        {u"24.07.2024. 02:59"_s, Ymd{2024, 7, 24}, dmy},
        {u"2024. 02:59"_s, std::nullopt, mdy},
        {u"2012:03:01"_s, Ymd{2012, 3, 1}, mdy},
        {u"2012:03:21 10:20:30"_s, Ymd{2012, 3, 21}, ymd},
        {u"12:03:01"_s, std::nullopt, mdy},
        {u"2012:03:01x"_s, std::nullopt, mdy},
        {u"12.50."_s, std::nullopt, mdy},
        // 29 February of a common year is no date and confirms nothing
        {u"02/29/2023"_s, std::nullopt, mdy},
        {u"29/02/2023"_s, std::nullopt, mdy},
        {u"02/29/2024"_s, Ymd{2024, 2, 29}, mdy},
        {u"31/04/2020"_s, std::nullopt, mdy},
        {u"$1/2/2020"_s, std::nullopt, mdy},
        {u"+1/2/2020"_s, std::nullopt, mdy},
        {u"0/1/2020"_s, std::nullopt, mdy},
        {u"00/00/0000"_s, std::nullopt, mdy},
        {u"1/2/20201"_s, std::nullopt, mdy},
        {u"1/2/3/4"_s, std::nullopt, mdy},
        {QString(), std::nullopt, mdy},
        {u"/"_s, std::nullopt, mdy},
        {u"123"_s, std::nullopt, mdy},
        {u"hello"_s, std::nullopt, mdy},
    };
    for (const Case &c : cases)
        check(c);
}

TEST_F(DateHelperTest, YearlessDatesTakeStatementYear)
{
    check({u"1/15"_s, Ymd{2024, 1, 15}, mdy});
    check({u"3.25"_s, Ymd{2024, 3, 25}, mdy});
    check({u"12.50"_s, std::nullopt, mdy});
    check({u"DEC05/DEC06"_s, Ymd{2024, 12, 5}, mdy});
    check({u"1/15"_s, std::nullopt, mdy}, QString(), -1);
    check({u"1/15"_s, Ymd{2010, 1, 15}, mdy}, QString(), 2010);
    TDateHelper::StatementYear = 2019;
    check({u"1/15"_s, Ymd{2019, 1, 15}, mdy});
}

TEST_F(DateHelperTest, MonthWordsAndExtraText)
{
    const Case cases[] = {
        {u"Jan 5 2020"_s, Ymd{2020, 1, 5}, mdy},
        {u"5 January 2020"_s, Ymd{2020, 1, 5}, mdy},
        {u"January 5, 2020"_s, Ymd{2020, 1, 5}, mdy},
        {u"05-Jan-2020"_s, Ymd{2020, 1, 5}, mdy},
        {u"5JAN2020"_s, Ymd{2020, 1, 5}, mdy},
        {u"January 5 2020"_s, std::nullopt, mdy},
        // a month word never proves the day-month order
        {u"13-Jan-2020"_s, Ymd{2020, 1, 13}, mdy},
        {u"1st January 2020"_s, Ymd{2020, 1, 1}, mdy},
        {u"Mon 06 Jan 2020"_s, Ymd{2020, 1, 6}, mdy},
        {u"1/2/2020 12:00:00 AM"_s, Ymd{2020, 1, 2}, mdy},
        {u"2020-01-02T10:30:00"_s, Ymd{2020, 1, 2}, mdy},
        {u"1/2/2020 9:30 PM"_s, Ymd{2020, 1, 2}, mdy},
        {u"2/3/2020 EST"_s, Ymd{2020, 2, 3}, mdy},
        {u"03/15/2020 (UTC-05:00)"_s, Ymd{2020, 3, 15}, mdy},
        {u"#12/01/2020"_s, Ymd{2020, 12, 1}, mdy},
        {u"10:30 1/2/2020"_s, std::nullopt, mdy},
        {u"Opening Balance 1/2/2020"_s, std::nullopt, mdy},
        {u"JAN 05 JAN 06"_s, std::nullopt, mdy},
        // accented month names of other languages, in either case
        {u"1 F\u00c9VRIER 2020"_s, Ymd{2020, 2, 1}, mdy},
        {u"15 MAR\u00c7O 2020"_s, Ymd{2020, 3, 15}, mdy},
        {u"1 D\u00c9CEMBRE 2020"_s, Ymd{2020, 12, 1}, mdy},
        {u"5 AO\u00dbT 2020"_s, Ymd{2020, 8, 5}, mdy},
        {u"5 ao\u00fbt 2020"_s, Ymd{2020, 8, 5}, mdy},
        {u"5 M\u00c4RZ 2020"_s, Ymd{2020, 3, 5}, mdy},
        {u"5 d\u00e9c 2020"_s, Ymd{2020, 12, 5}, mdy},
        // the dot of an abbreviation separates nothing
        {u"5 d\u00e9c. 2020"_s, Ymd{2020, 12, 5}, mdy},
        {u"5 Dec. 2020"_s, Ymd{2020, 12, 5}, mdy},
        {u"12 dic 2020"_s, Ymd{2020, 12, 12}, mdy},
        {u"3 Mai 2020"_s, Ymd{2020, 5, 3}, mdy},
    };
    for (const Case &c : cases)
        check(c);
}

// Month words of the other languages the keyword lists serve, as whole words; a month word never proves the order.
TEST_F(DateHelperTest, MonthWordsOfOtherLanguages)
{
    const Case cases[] = {
        // Italian, also with a dot and with the dot that closes the year before a time
        {u"24 lug 2024"_s, Ymd{2024, 7, 24}, mdy},
        {u"5 lug. 2024"_s, Ymd{2024, 7, 5}, mdy},
        {u"24 lug 2024. 02:59:45"_s, Ymd{2024, 7, 24}, mdy},
        {u"3 GEN 2024"_s, Ymd{2024, 1, 3}, mdy},
        {u"15 mag 2024"_s, Ymd{2024, 5, 15}, mdy},
        {u"1 giu 2024"_s, Ymd{2024, 6, 1}, mdy},
        {u"12 set 2024"_s, Ymd{2024, 9, 12}, mdy},
        {u"31 ott 2024"_s, Ymd{2024, 10, 31}, mdy},
        {u"2 dicembre 2024"_s, Ymd{2024, 12, 2}, mdy},
        {u"7 gennaio 2024"_s, Ymd{2024, 1, 7}, mdy},
        // Spanish and Portuguese
        {u"5 ene 2024"_s, Ymd{2024, 1, 5}, mdy},
        {u"12 dic. 2023"_s, Ymd{2023, 12, 12}, mdy},
        {u"3 setiembre 2024"_s, Ymd{2024, 9, 3}, mdy},
        {u"10 out 2024"_s, Ymd{2024, 10, 10}, mdy},
        {u"25 dez 2024"_s, Ymd{2024, 12, 25}, mdy},
        // French
        {u"15 janv. 2024"_s, Ymd{2024, 1, 15}, mdy},
        {u"3 f\u00e9vr. 2024"_s, Ymd{2024, 2, 3}, mdy},
        {u"9 juil. 2024"_s, Ymd{2024, 7, 9}, mdy},
        {u"5 sept. 2024"_s, Ymd{2024, 9, 5}, mdy},
        {u"1 aout 2024"_s, Ymd{2024, 8, 1}, mdy},
        {u"2 decembre 2024"_s, Ymd{2024, 12, 2}, mdy},
        // German and Dutch
        {u"7 Mrz 2024"_s, Ymd{2024, 3, 7}, mdy},
        {u"7 M\u00e4r 2024"_s, Ymd{2024, 3, 7}, mdy},
        {u"30 Okt. 2024"_s, Ymd{2024, 10, 30}, mdy},
        {u"24 Dez 2024"_s, Ymd{2024, 12, 24}, mdy},
        {u"12 mrt. 2024"_s, Ymd{2024, 3, 12}, mdy},
        {u"5 januari 2024"_s, Ymd{2024, 1, 5}, mdy},
        // Nordic
        {u"17 maj 2024"_s, Ymd{2024, 5, 17}, mdy},
        {u"5 augusti 2024"_s, Ymd{2024, 8, 5}, mdy},
        {u"3 marts 2024"_s, Ymd{2024, 3, 3}, mdy},
        {u"24 des. 2024"_s, Ymd{2024, 12, 24}, mdy},
        // Polish, Czech and Russian, names in the genitive
        {u"5 sty 2024"_s, Ymd{2024, 1, 5}, mdy},
        {u"5 stycznia 2024"_s, Ymd{2024, 1, 5}, mdy},
        {u"12 pa\u017a 2024"_s, Ymd{2024, 10, 12}, mdy},
        {u"1 pa\u017adziernika 2024"_s, Ymd{2024, 10, 1}, mdy},
        {u"15 wrz 2024"_s, Ymd{2024, 9, 15}, mdy},
        {u"24 gru 2024"_s, Ymd{2024, 12, 24}, mdy},
        {u"3 \u00fano 2024"_s, Ymd{2024, 2, 3}, mdy},
        {u"20 \u0159\u00edj 2024"_s, Ymd{2024, 10, 20}, mdy},
        {u"31 pro 2024"_s, Ymd{2024, 12, 31}, mdy},
        {u"12 kv\u011btna 2024"_s, Ymd{2024, 5, 12}, mdy},
        {u"5 \u044f\u043d\u0432 2024"_s, Ymd{2024, 1, 5}, mdy},
        {u"12 \u043c\u0430\u044f 2024"_s, Ymd{2024, 5, 12}, mdy},
        {u"1 \u0441\u0435\u043d\u0442. 2024"_s, Ymd{2024, 9, 1}, mdy},
        {u"31 \u0414\u0415\u041a\u0410\u0411\u0420\u042f 2024"_s, Ymd{2024, 12, 31}, mdy},
        // only whole words are month words
        {u"SETTLEMENT 12 2024"_s, std::nullopt, mdy},
        {u"PROFIT 12"_s, std::nullopt, mdy},
        {u"CASH OUT 12"_s, std::nullopt, mdy},
        {u"LUGANO 5 2024"_s, std::nullopt, mdy},
    };
    for (const Case &c : cases)
        check(c);
}

TEST_F(DateHelperTest, MonthToEnglishTakesWholeWordsOnly)
{
    const struct
    {
        QString text;
        QString english;
    } cases[] = {
        {u"24 lug 2024"_s, u"24 Jul 2024"_s},
        {u"24LUG2024"_s, u"24Jul2024"_s},
        {u"lug."_s, u"Jul."_s},
        {u"Mrz"_s, u"Mar"_s},
        {u"mrt."_s, u"Mar."_s},
        {u"sty"_s, u"Jan"_s},
        {u"\u044f\u043d\u0432"_s, u"Jan"_s},
        {u"gennaio"_s, u"January"_s},
        {u"stycznia"_s, u"January"_s},
        {u"\u044f\u043d\u0432\u0430\u0440\u044f"_s, u"January"_s},
        // the replacements of whole names no longer cut into them
        {u"dicembre"_s, u"December"_s},
        {u"januari"_s, u"January"_s},
        {u"aout"_s, u"August"_s},
        {u"SETTLEMENT"_s, u"SETTLEMENT"_s},
        {u"PROFIT"_s, u"PROFIT"_s},
        {u"LEDGER"_s, u"LEDGER"_s},
        {u"GENERAL"_s, u"GENERAL"_s},
        {u"MAGAZINE"_s, u"MAGAZINE"_s},
        // what the replacements did before stays
        {u"5 janvier 2020"_s, u"5 January 2020"_s},
        {u"abril abril"_s, u"April April"_s},
        {u"Januar 2020"_s, u"January 2020"_s},
        {u"12 dic 2020"_s, u"12 Dec 2020"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TDateHelper::MonthToEnglish(c.text), c.english);
    }
    EXPECT_EQ(TDateHelper::LocateMonth(u"lug"_s), 7);
    EXPECT_EQ(TDateHelper::LocateMonth(u"pa\u017adziernika"_s), 10);
    EXPECT_EQ(TDateHelper::LocateMonth(u"set"_s), 9);
    EXPECT_EQ(TDateHelper::LocateMonth(u"settlement"_s), 0);
}

TEST_F(DateHelperTest, OnlyADateCellProvesAnOrder)
{
    // a memo that begins with a date and a time is read as that date, but proves nothing
    check({u"2018-03-30T17:47:21 card 2018-11"_s, Ymd{2018, 3, 30}, mdy});
    check({u"13/01/2020 10:30 Shell"_s, Ymd{2020, 1, 13}, mdy});
    // a date with its time of day, seconds, fraction, AM/PM and zone is a date cell
    check({u"2020-01-30T10:30:00"_s, Ymd{2020, 1, 30}, ymd});
    check({u"2020-01-30T10:30:00.000+01:00"_s, Ymd{2020, 1, 30}, ymd});
    check({u"30/01/2020 9:30 PM"_s, Ymd{2020, 1, 30}, dmy});
    check({u"30/01/2020 21:30:05 CET"_s, Ymd{2020, 1, 30}, dmy});
    check({u"01/30/2020 10:30 (UTC-05:00)"_s, Ymd{2020, 1, 30}, mdy});

    EXPECT_TRUE(TDateHelper::IsDateCell(u"2020-01-02 10:30"_s));
    EXPECT_TRUE(TDateHelper::IsDateCell(u"1/2/2020"_s));
    EXPECT_FALSE(TDateHelper::IsDateCell(u"2018-03-30T17:47:21 card 2018-11"_s));
    EXPECT_FALSE(TDateHelper::IsDateCell(u"1/2/2020 10:30 GROCER"_s));
    EXPECT_FALSE(TDateHelper::IsDateCell(u"GROCER"_s));
    EXPECT_TRUE(TDateHelper::IsDate(u"2018-03-30T17:47:21 card 2018-11"_s));
}

TEST_F(DateHelperTest, StartingOrderIsTheWholeOrderText)
{
    check({u"01/02/2020"_s, Ymd{2020, 2, 1}, mdy}, u"d/m/y"_s);
    check({u"01/02/2020"_s, Ymd{2020, 2, 1}, mdy}, u"D/M/Y"_s);
    // a date pattern is no order text: the trial starts at m/d/y
    check({u"01/02/2020"_s, Ymd{2020, 1, 2}, mdy}, u"dd/mm/yyyy"_s);
    // y/m/d tries m/d/y next, then d/m/y
    check({u"01/02/13"_s, Ymd{2001, 2, 13}, mdy}, u"y/m/d"_s);
    check({u"12/25/2020"_s, Ymd{2020, 12, 25}, mdy}, u"y/m/d"_s);
    check({u"25/12/2020"_s, Ymd{2020, 12, 25}, dmy}, u"y/m/d"_s);
    // eight digits split year first only for an upper-case Y
    check({u"01022020"_s, std::nullopt, mdy}, u"Y/M/D"_s);
    check({u"19990102"_s, Ymd{1999, 1, 2}, mdy}, u"y/m/d"_s);
    // the overload without order starts from the preferred one
    TDateHelper::SetPreferredDateFormat(u"d/m/y"_s);
    TDate d = 0;
    EXPECT_TRUE(TDateHelper::ConvertDate(u"01/02/2020"_s, d, 0));
    EXPECT_DOUBLE_EQ(d, at13({2020, 2, 1}));
    EXPECT_TRUE(TDateHelper::IsDate(u"01/02/2020"_s));
    EXPECT_FALSE(TDateHelper::IsDate(u"Balance"_s, true));
}

TEST_F(DateHelperTest, DotSwitch)
{
    TDateHelper::ConsiderDotAsSeparator(false);
    check({u"1.2.2020"_s, std::nullopt, mdy});
    check({u"3.25"_s, std::nullopt, mdy});
    check({u"1/2/2020"_s, Ymd{2020, 1, 2}, mdy});
    TDateHelper::ConsiderDotAsSeparator(true);
    check({u"1.2.2020"_s, Ymd{2020, 1, 2}, mdy});
    check({u"13.2.2020"_s, Ymd{2020, 2, 13}, dmy});
}

TEST_F(DateHelperTest, TwoDigitYearWindowFollowsCurrentYear)
{
    TDateHelper::SetCurrentYear(2030);
    // the window lets 54 in, the century pivot reads it as 1954
    check({u"15/01/54"_s, Ymd{1954, 1, 15}, mdy});
    check({u"15/01/59"_s, Ymd{1959, 1, 15}, mdy});
    check({u"15/01/60"_s, std::nullopt, mdy});
    check({u"7/13/20"_s, Ymd{2020, 7, 13}, mdy});
    TDateHelper::SetCurrentYear(1990);
    check({u"7/13/19"_s, Ymd{2019, 7, 13}, mdy});
    // y/m/d cannot take it either: month 13
    check({u"7/13/20"_s, std::nullopt, mdy});
    check({u"7/8/2100"_s, Ymd{2100, 7, 8}, mdy});
}

TEST_F(DateHelperTest, ConfirmationUsesTheClockAtTheCall)
{
    // in 2030 a written 10 is no longer a recent year, 11 is
    Clock::setFixed(QDateTime(QDate(2030, 1, 1), QTime(12, 0)), 0);
    check({u"25/12/10"_s, Ymd{2010, 12, 25}, mdy});
    check({u"25/12/11"_s, Ymd{2011, 12, 25}, dmy});
    // nor is a year to come
    check({u"25/12/31"_s, Ymd{2031, 12, 25}, mdy});
    check({u"25/12/27"_s, Ymd{2027, 12, 25}, dmy});
    check({u"25/12/2020"_s, Ymd{2020, 12, 25}, dmy});
}

TEST_F(DateHelperTest, DatesBeforeTheEpochStayAtMidnight)
{
    TDate d = 0;
    EXPECT_TRUE(TDateHelper::ConvertDate(u"1/2/0102"_s, d, 0));
    EXPECT_DOUBLE_EQ(d, rtl::encodeDate(102, 1, 2));
    EXPECT_LT(d, 0);
    EXPECT_EQ(rtl::toQDate(d), QDate(102, 1, 2));
    EXPECT_TRUE(TDateHelper::ConvertDate(u"12/31/0153"_s, d, 0));
    EXPECT_EQ(rtl::toQDate(d), QDate(153, 12, 31));
    EXPECT_DOUBLE_EQ(d, std::floor(d));
    // written years 154 to 1901 lie outside the window
    EXPECT_FALSE(TDateHelper::ConvertDate(u"1/2/0154"_s, d, 0));
    EXPECT_FALSE(TDateHelper::ConvertDate(u"12/31/1899"_s, d, 0));
    EXPECT_TRUE(TDateHelper::ConvertDate(u"1/1/1902"_s, d, 0));
    EXPECT_DOUBLE_EQ(d, at13({1902, 1, 1}));
}

TEST_F(DateHelperTest, FindDateAfterWords)
{
    TDate d = 0;
    EXPECT_TRUE(TDateHelper::FindDate(u"PAID ON 12/01/2020"_s, d));
    EXPECT_DOUBLE_EQ(d, at13({2020, 12, 1}));
    EXPECT_TRUE(TDateHelper::FindDate(u"Statement Jan 5 2020"_s, d));
    EXPECT_DOUBLE_EQ(d, at13({2020, 1, 5}));
    // a year is required
    EXPECT_FALSE(TDateHelper::FindDate(u"Paid on 12/01"_s, d));
    EXPECT_DOUBLE_EQ(d, 0);
    EXPECT_FALSE(TDateHelper::FindDate(u"no date here"_s, d));
}

TEST_F(DateHelperTest, FindDateRangeAtKeywords)
{
    TDate d1 = 0, d2 = 0;
    EXPECT_TRUE(TDateHelper::FindDateRange(u"From 01/05/2020 to 01/31/2020"_s, d1, d2));
    EXPECT_DOUBLE_EQ(d1, at13({2020, 1, 5}));
    EXPECT_DOUBLE_EQ(d2, at13({2020, 1, 31}));
    EXPECT_TRUE(TDateHelper::FindDateRange(u"10/01/2020 - 10/31/2020"_s, d1, d2));
    EXPECT_DOUBLE_EQ(d1, at13({2020, 10, 1}));
    EXPECT_DOUBLE_EQ(d2, at13({2020, 10, 31}));
    EXPECT_TRUE(TDateHelper::FindDateRange(u"01/05/2020 through 02/04/2020"_s, d1, d2));
    EXPECT_DOUBLE_EQ(d2, at13({2020, 2, 4}));
    // one side is enough around TO
    EXPECT_TRUE(TDateHelper::FindDateRange(u"period to 01/31/2020"_s, d1, d2));
    EXPECT_DOUBLE_EQ(d1, at13({2020, 1, 31}));
    EXPECT_DOUBLE_EQ(d2, d1);
    EXPECT_FALSE(TDateHelper::FindDateRange(u"nothing"_s, d1, d2));
    EXPECT_DOUBLE_EQ(d1, 0);
    EXPECT_DOUBLE_EQ(d2, 0);
}

TEST_F(DateHelperTest, TwoDatesTogether)
{
    QString d1 = u"x"_s, d2 = u"y"_s;
    EXPECT_TRUE(TDateHelper::TwoDatesTogether(u"5 JAN 7 FEB"_s, d1, d2));
    EXPECT_EQ(d1, u"5 JAN"_s);
    EXPECT_EQ(d2, u"7 FEB"_s);
    d1 = u"x"_s;
    EXPECT_FALSE(TDateHelper::TwoDatesTogether(u"5 JAN 2020"_s, d1, d2));
    EXPECT_FALSE(TDateHelper::TwoDatesTogether(u"JAN 5 FEB 7"_s, d1, d2));
    EXPECT_EQ(d1, u"x"_s);
}

TEST_F(DateHelperTest, OddInputNeverCrashes)
{
    const QString texts[] = {
        u":"_s,
        u"::"_s,
        u"1:"_s,
        u":1:2:3"_s,
        u"12:34:56"_s,
        u"a 1:22:33"_s,
        u"(UTC"_s,
        u" (UTC)"_s,
        u"'"_s,
        u"''''"_s,
        u"//"_s,
        u"///"_s,
        u"1//2"_s,
        u"JAN"_s,
        u"."_s,
        u"1."_s,
        u".5"_s,
        u"\"1/2/2020\""_s,
        u"1/2/\"2020"_s,
        QString(200, u'9'),
        QString(50, u'/'),
        u"1\t2\t2020"_s,
        u"\u00a01/2/2020\u00a0"_s,
    };
    for (const QString &t : texts) {
        SCOPED_TRACE(t.toStdString());
        TDate d = 0;
        const bool ok = TDateHelper::ConvertDate(t, d, 0);
        EXPECT_TRUE(ok || d == 0);
    }
}

// A text longer than any date is written in is none, whatever it holds: read whole, every step would cost its length.
TEST_F(DateHelperTest, TooLongTextIsNoDate)
{
    const struct
    {
        QString text;
        bool date;
    } cases[] = {
        {u"31"_s + QString(TDateHelper::LongestDateText - 10, u' ') + u"/01/2024"_s, true},
        {u"31"_s + QString(TDateHelper::LongestDateText - 9, u' ') + u"/01/2024"_s, false},
        {u"2024-01-31 10:30 "_s + QString(TDateHelper::LongestDateText - 17, u'x'), true},
        {u"2024-01-31 10:30 "_s + QString(TDateHelper::LongestDateText - 16, u'x'), false},
        {u"1/2/2020,"_s.repeated(1000), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.size());
        TDate d = 0;
        EXPECT_EQ(TDateHelper::ConvertDate(c.text, d, 0), c.date);
        EXPECT_EQ(d != 0, c.date);
        EXPECT_EQ(TDateHelper::ReadDate(DefaultLoadContext(), c.text, u"m/d/y"_s, 0).ok, c.date);
    }
}

TEST_F(DateHelperTest, RandomTextsKeepTheContract)
{
    // deterministic mix of the characters the steps look at
    const QString alphabet = u"0123456789 /-.:,'#$+()TSHNDRAJUCEO\u00c9\u00e9\u00a0\u00c2\u2019ZMYBLP"_s;
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int n = 0; n < 20000; ++n) {
        QString text;
        const int len = int(next() % 16);
        for (int i = 0; i < len; ++i)
            text += alphabet[qsizetype(next() % alphabet.size())];
        SCOPED_TRACE(text.toStdString());
        TDate d = 42;
        if (TDateHelper::ConvertDate(text, d, 0))
            ASSERT_TRUE(rtl::toQDate(d).isValid());
        else
            ASSERT_EQ(d, 0);
        const QString order = TDateHelper::ConfirmedDateFormat();
        ASSERT_TRUE(TDateHelper::GetDefaultDateFormats().contains(order));
    }
}

// A remembered (or quickly refused) answer is the one the first, full conversion gave: the full one runs while the
// separators are still unread, the second call after them. Texts of digit runs, marks and words as cells hold them.
TEST_F(DateHelperTest, LaterAnswersAreTheFirstOnes)
{
    const QStringList pieces{u"0"_s,  u"00"_s,   u"5"_s,    u"05"_s,   u"31"_s,     u"32"_s,       u"75"_s,
                             u"99"_s, u"123"_s,  u"2020"_s, u"1899"_s, u"123456"_s, u"20200131"_s, u"1234567890"_s,
                             u"AT"_s, u"REF "_s, u"ST"_s,   u"TH"_s,   u"DE "_s,    u"JAN"_s,      u"DEC"_s,
                             u" "_s,  u","_s,    u"/"_s,    u"-"_s,    u"."_s,      u"'"_s,        u"+"_s,
                             u"$"_s,  u":"_s,    u"("_s,    u"\t"_s,   u"\""_s,     u"Q"_s};
    const QString orders[] = {QString(), mdy, dmy, ymd};
    const int years[] = {0, -1, 5, 40, 2019};
    quint32 seed = 4242;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // a year and a month word, whose day is the year a call gives
    const QStringList fixed{u"2020/JAN"_s, u"1999-DEC"_s, u"2020,JAN"_s};
    for (int n = 0; n < 6000; ++n) {
        QString text;
        const int count = int(next() % 5) + 1;
        for (int i = 0; i < count; ++i)
            text += pieces[qsizetype(next() % pieces.size())];
        if (n < 20 * fixed.size())
            text = fixed[n / 20];
        const QString &order = orders[n % 4];
        const int year = years[(n / 4) % 5];
        const bool dots = n % 3 != 0;
        SCOPED_TRACE(text.toStdString());
        TDate answers[2] = {42, 42};
        bool ok[2] = {false, false};
        QString confirmed[2];
        for (int call = 0; call < 2; ++call) {
            if (call == 0)
                TDateHelper::ConsiderDotAsSeparator(dots); // forgets the separators
            TDateHelper::SetConfirmedDateFormat(mdy);
            ok[call] = TDateHelper::ConvertDate(text, answers[call], order, year);
            confirmed[call] = TDateHelper::ConfirmedDateFormat();
        }
        ASSERT_EQ(ok[0], ok[1]);
        ASSERT_EQ(answers[0], answers[1]);
        ASSERT_EQ(confirmed[0], confirmed[1]);
    }
}

// Cells as statements hold them by the thousand (dates, amounts, memos) and near misses of them: each is answered
// the same whether the separators were read before the call or are read by it, under every order, year and dot
// switch.
TEST_F(DateHelperTest, StatementCellsAnswerAsOnFirstReading)
{
    check({u"01.02.2016"_s, Ymd{2016, 1, 2}, mdy});
    check({u"31.12.2016"_s, Ymd{2016, 12, 31}, dmy});
    check({u"-75,55"_s, std::nullopt, mdy});
    check({u"13,05"_s, Ymd{2024, 5, 13}, dmy}); // an amount can prove an order
    check({u"2019.04.19."_s, Ymd{2019, 4, 19}, ymd});
    check({u"1-15"_s, Ymd{2024, 1, 15}, mdy});
    check({u"Ref 1234 Miete Wohnung 4"_s, std::nullopt, mdy});
    check({u"JAN5 JAN $"_s, Ymd{2024, 1, 5}, mdy}); // the repeated month is cut before the parts are counted

    const QStringList cells{
        u"01.02.2016"_s,
        u"31.12.2016"_s,
        u"29.02.2023"_s,
        u"2019.04.19."_s,
        u"19.04.2019."_s,
        u"12/31/2020"_s,
        u"13/01/20"_s,
        u"2020-01-31"_s,
        u"1-15"_s,
        u"3.25"_s,
        u"12.50"_s,
        u"-75,55"_s,
        u"202,39"_s,
        u"13,05"_s,
        u"-12,05"_s,
        u"924.45"_s,
        u"-1234.56"_s,
        u"1,234.56"_s,
        u"0.00"_s,
        u"1/2/3/4"_s,
        u"12/3/4/5"_s,
        u"1//2"_s,
        u"01/02/10000"_s,
        u"5/6/0102"_s,
        u"1234567890/1/2"_s,
        u"Ref 1234 Miete Wohnung 4"_s,
        u"REF 1234 SUPERMARKT NORD 1234"_s,
        u"Miete Wohnung 4, ref 1234"_s,
        u"Ref 5 Tankstelle Sued"_s,
        u"JAN 5 2020"_s,
        u"5 JAN"_s,
        u"JAN5 JAN $"_s,
        u"DEC05/DEC06"_s,
        u"Online-Versand S.a r.l., ref 7"_s,
        u"4TH OF JULY 2020"_s,
        u"1ST 2ND 3RD"_s,
    };
    const QString orders[] = {QString(), mdy, dmy, ymd, u"Y/M/D"_s};
    for (const bool dots : {true, false}) {
        for (const QString &order : orders) {
            for (const int year : {0, -1, 5, 2019}) {
                for (const QString &cell : cells) {
                    SCOPED_TRACE((cell + u" | "_s + order + u" | "_s + QString::number(year)).toStdString());
                    TDate answers[2] = {42, 42};
                    bool ok[2] = {false, false};
                    QString confirmed[2];
                    for (int call = 0; call < 2; ++call) {
                        TDateHelper::ConsiderDotAsSeparator(dots); // forgets the separators
                        if (call == 1)
                            TDateHelper::GetDateSeparators();
                        TDateHelper::SetConfirmedDateFormat(mdy);
                        ok[call] = TDateHelper::ConvertDate(cell, answers[call], order, year);
                        confirmed[call] = TDateHelper::ConfirmedDateFormat();
                    }
                    ASSERT_EQ(ok[0], ok[1]);
                    ASSERT_EQ(answers[0], answers[1]);
                    ASSERT_EQ(confirmed[0], confirmed[1]);
                }
            }
        }
    }
}

// The same cell read again right after a change of the state its answer depends on.
TEST_F(DateHelperTest, RepeatedCellFollowsTheState)
{
    TDateHelper::GetDateSeparators();
    TDate d = 0;
    EXPECT_FALSE(TDateHelper::ConvertDate(u"1/2/55"_s, d, mdy, 0)); // 2055 is past the window in 2024
    TDateHelper::SetCurrentYear(2030);
    EXPECT_TRUE(TDateHelper::ConvertDate(u"1/2/55"_s, d, mdy, 0));
    EXPECT_DOUBLE_EQ(d, at13({1955, 1, 2}));

    EXPECT_TRUE(TDateHelper::ConvertDate(u"1/15"_s, d, mdy, 0));
    EXPECT_DOUBLE_EQ(d, at13({2024, 1, 15}));
    TDateHelper::StatementYear = 2025;
    EXPECT_TRUE(TDateHelper::ConvertDate(u"1/15"_s, d, mdy, 0));
    EXPECT_DOUBLE_EQ(d, at13({2025, 1, 15}));
    EXPECT_FALSE(TDateHelper::ConvertDate(u"1/15"_s, d, mdy, -1));

    EXPECT_TRUE(TDateHelper::ConvertDate(u"01.02.2016"_s, d, mdy, 0));
    EXPECT_TRUE(TDateHelper::ConvertDate(u"01.02.2016"_s, d, dmy, 0));
    EXPECT_DOUBLE_EQ(d, at13({2016, 2, 1}));
    TDateHelper::ConsiderDotAsSeparator(false);
    TDateHelper::GetDateSeparators();
    EXPECT_FALSE(TDateHelper::ConvertDate(u"01.02.2016"_s, d, dmy, 0));

    for (int call = 0; call < 2; ++call) { // the confirmation comes with every reading
        TDateHelper::SetConfirmedDateFormat(mdy);
        EXPECT_TRUE(TDateHelper::ConvertDate(u"31/12/2016"_s, d, mdy, 0));
        EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), dmy);
    }

    // a cell of words: whether it is a whole date cell comes back with its answer, and the month names count
    const QString carded = u"2018-03-30T17:47:21 card"_s;
    for (int call = 0; call < 2; ++call) {
        EXPECT_FALSE(TDateHelper::IsDateCell(carded));
        EXPECT_TRUE(TDateHelper::ConvertDate(carded, d, 0));
    }
    EXPECT_FALSE(TDateHelper::IsDateCell(u"1 LOKAKUUTA 2020"_s));
    EXPECT_FALSE(TDateHelper::IsDateCell(u"1 LOKAKUUTA 2020"_s));
    InitFormatSettings(QLocale(QLocale::Finnish, QLocale::Finland));
    EXPECT_TRUE(TDateHelper::IsDateCell(u"1 LOKAKUUTA 2020"_s));
}
