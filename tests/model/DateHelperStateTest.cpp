/*
 * Tests the process-wide date state in TDateHelper. initialize takes the year from Clock and the
 * day/month order from the locale's short date pattern. The state holds a preferred order and a
 * confirmed order; a recognised date can prove a different confirmed order, which raises the
 * rescan flag until it is adopted as preferred. A load can hold its own TLoadContext, where
 * ReadDate only reports a proof and Prove applies it. Further tests cover the separator list and
 * the dot switch, pattern quoting, month names and lazy start-up. The last test covers how a long
 * cell's answer is repeated.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/DateHelper.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"

using namespace Qt::Literals::StringLiterals;

namespace {
class DateStateTest : public ::testing::Test
{
protected:
    // The settings and the clock must be set before initialize, because it reads both.
    void SetUp() override
    {
        testsupport::useUsFormatSettings();
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(10, 0)), 0);
        TDateHelper::initialize();
    }
};
} // namespace

// Patterns with the day before the month give d/m/y. Month-first, year-first, unknown and empty
// patterns all give m/d/y; a year-first pattern does not give y/m/d. initialize sets preferred and
// confirmed to the same order, so no rescan is pending.
TEST_F(DateStateTest, StartTakesYearsFromClockAndOrderFromLocale)
{
    EXPECT_EQ(TDateHelper::CurrentYear(), 2024);
    EXPECT_EQ(TDateHelper::StatementYear, 2024);
    EXPECT_TRUE(TDateHelper::IsDotConsideredAsSeparator());

    const struct
    {
        QString pattern;
        QString order;
    } cases[] = {
        {u"dd/MM/yyyy"_s, u"d/m/y"_s}, {u"M/d/yy"_s, u"m/d/y"_s}, {u"yyyy-MM-dd"_s, u"m/d/y"_s},
        {u"d.m.yyyy"_s, u"d/m/y"_s},   {u"x"_s, u"m/d/y"_s},      {QString(), u"m/d/y"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        FormatSettings().ShortDateFormat = c.pattern;
        TDateHelper::initialize();
        EXPECT_EQ(TDateHelper::PreferredDateFormat(), c.order);
        EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), c.order);
        EXPECT_FALSE(TDateHelper::RescanNeeded());
    }

    // A clock changed after start-up reaches the year only through the next initialize.
    Clock::setFixed(QDateTime(QDate(2031, 1, 1), QTime(0, 0)), 0);
    TDateHelper::initialize();
    EXPECT_EQ(TDateHelper::CurrentYear(), 2031);
    EXPECT_EQ(TDateHelper::StatementYear, 2031);
}

TEST_F(DateStateTest, LocalesGiveTheirOrder)
{
    // C/POSIX reads as en_US, not as Qt's "d MMM yyyy"
    InitFormatSettings(QLocale::c());
    TDateHelper::initialize();
    EXPECT_EQ(TDateHelper::GetCurrentDateFormat(), u"m/d/y"_s);
    testsupport::useGermanFormatSettings();
    TDateHelper::initialize();
    // German and British settings both put the day first.
    EXPECT_EQ(TDateHelper::GetCurrentDateFormat(), u"d/m/y"_s);
    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedKingdom));
    TDateHelper::initialize();
    EXPECT_EQ(TDateHelper::GetCurrentDateFormat(), u"d/m/y"_s);
}

TEST_F(DateStateTest, OrderIndexAndLookup)
{
    EXPECT_EQ(TDateHelper::GetDefaultDateFormats(), (QStringList{u"m/d/y"_s, u"d/m/y"_s, u"y/m/d"_s}));
    // Matching ignores case, separators and repeated letters ("dd.MM.yyyy" is index 1). A leading
    // blank gives -1.
    EXPECT_EQ(TDateHelper::GetDateFormatIndex(u"Y/M/D"_s), 2);
    EXPECT_EQ(TDateHelper::GetDateFormatIndex(u"MM/DD/YYYY"_s), 0);
    EXPECT_EQ(TDateHelper::GetDateFormatIndex(u"dd.MM.yyyy"_s), 1);
    EXPECT_EQ(TDateHelper::GetDateFormatIndex(u"x"_s), -1);
    EXPECT_EQ(TDateHelper::GetDateFormatIndex(u" d/m/y"_s), -1);
    // An empty pattern gives the index of the preferred order: 0 here, and 2 once y/m/d is
    // preferred.
    EXPECT_EQ(TDateHelper::GetDateFormatIndex(QString()), 0);
    TDateHelper::SetPreferredDateFormat(u"y/m/d"_s);
    EXPECT_EQ(TDateHelper::GetDateFormatIndex(QString()), 2);

    // A negative index gives the first order, an index past the end gives an empty string, and a
    // list passed in replaces the default list.
    EXPECT_EQ(TDateHelper::GetDateFormatByIndex(-5), u"m/d/y"_s);
    EXPECT_EQ(TDateHelper::GetDateFormatByIndex(1), u"d/m/y"_s);
    EXPECT_EQ(TDateHelper::GetDateFormatByIndex(3), QString());
    const QStringList own{u"a"_s, u"b"_s};
    EXPECT_EQ(TDateHelper::GetDateFormatByIndex(1, &own), u"b"_s);
}

TEST_F(DateStateTest, PreferredConfirmedAndRescan)
{
    // SetPreferredDateFormat lowercases its input and sets the confirmed order too. Unknown text
    // falls back to m/d/y.
    TDateHelper::SetPreferredDateFormat(u"D/M/Y"_s);
    EXPECT_EQ(TDateHelper::PreferredDateFormat(), u"d/m/y"_s);
    EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), u"d/m/y"_s);
    TDateHelper::SetPreferredDateFormat(u"nonsense"_s);
    EXPECT_EQ(TDateHelper::PreferredDateFormat(), u"m/d/y"_s);

    TDateHelper::SetConfirmedDateFormat(u"d/m/y"_s);
    // A confirmed order that differs from the preferred one raises the rescan flag. The current
    // format stays the preferred one until SetConfirmedAsPreferredDateFormat adopts the confirmed
    // order.
    EXPECT_TRUE(TDateHelper::RescanNeeded());
    EXPECT_EQ(TDateHelper::GetCurrentDateFormat(), u"m/d/y"_s);
    TDateHelper::SetConfirmedAsPreferredDateFormat();
    EXPECT_FALSE(TDateHelper::RescanNeeded());
    EXPECT_EQ(TDateHelper::GetCurrentDateFormat(), u"d/m/y"_s);

    // a recognition proves an order; the rescan then adopts it
    TDateHelper::SetPreferredDateFormat(u"m/d/y"_s);
    // 31 cannot be a month, so this date proves d/m/y over the preferred m/d/y. After the order is
    // adopted, "01/02/2024" reads as 1 February.
    EXPECT_TRUE(TDateHelper::IsDate(u"31/01/2024"_s));
    EXPECT_TRUE(TDateHelper::RescanNeeded());
    TDateHelper::SetConfirmedAsPreferredDateFormat();
    TDate d = 0;
    EXPECT_TRUE(TDateHelper::ConvertDate(u"01/02/2024"_s, d, 0));
    EXPECT_EQ(rtl::toQDate(d), QDate(2024, 2, 1));
}

// A reading changes nothing: a proof reaches a context only through Prove (ConvertDate and IsDate prove), so a
// reading can be made again or left out.
TEST_F(DateStateTest, ReadingProvesNothingUntilProved)
{
    TLoadContext context = TLoadContext::fromDefaults();
    context.preferredDateFormat = u"m/d/y"_s;
    context.confirmedDateFormat = u"m/d/y"_s;
    const TDateReading reading = TDateHelper::ReadDate(context, u"31/01/2024"_s, QString(), 0);
    EXPECT_TRUE(reading.ok);
    // provedOrder is the index in the default order list: 1 is d/m/y.
    EXPECT_EQ(reading.provedOrder, 1);
    EXPECT_EQ(context.confirmedDateFormat, u"m/d/y"_s);
    TDateHelper::Prove(context, reading);
    EXPECT_EQ(context.confirmedDateFormat, u"d/m/y"_s);
    EXPECT_TRUE(TDateHelper::RescanNeeded(context));

    // a load's context is its own: the default one stays as it was
    EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), u"m/d/y"_s);
    // A failed reading proves nothing, so the context keeps the order proved earlier.
    EXPECT_FALSE(TDateHelper::IsDate(context, u"hello"_s));
    EXPECT_EQ(context.confirmedDateFormat, u"d/m/y"_s);
}

TEST_F(DateStateTest, SeparatorsFollowTheDotSwitch)
{
    TDateHelper::ConsiderDotAsSeparator(false);
    const QStringList held = TDateHelper::GetDateSeparators();
    // With the dot switch off the list is "/", "-", "'"; switching it on puts "." before the
    // apostrophe.
    EXPECT_EQ(held, (QStringList{u"/"_s, u"-"_s, u"'"_s}));
    TDateHelper::ConsiderDotAsSeparator(true);
    EXPECT_FALSE(held.contains(u"."_s)); // a copy, still valid
    EXPECT_EQ(TDateHelper::GetDateSeparators(), (QStringList{u"/"_s, u"-"_s, u"."_s, u"'"_s}));
    EXPECT_TRUE(TDateHelper::IsDotConsideredAsSeparator());

    // the locale's separator is read when the list is built again
    FormatSettings().DateSeparator = u'.';
    EXPECT_EQ(TDateHelper::GetDateSeparators(), (QStringList{u"/"_s, u"-"_s, u"."_s, u"'"_s}));
    TDateHelper::ConsiderDotAsSeparator(false);
    // After the rebuild the locale's "." comes first. Switching the dot on again does not add a
    // second ".".
    EXPECT_EQ(TDateHelper::GetDateSeparators(), (QStringList{u"."_s, u"/"_s, u"-"_s, u"'"_s}));
    TDateHelper::ConsiderDotAsSeparator(true);
    EXPECT_EQ(TDateHelper::GetDateSeparators(), (QStringList{u"."_s, u"/"_s, u"-"_s, u"'"_s}));
}

// Each character other than d, m and y, in either case, is wrapped in double quotes. Quotes
// already in the pattern are dropped first, and each "h" is quoted on its own.
TEST_F(DateStateTest, NormalizeDateFormatQuotesAllButDMY)
{
    const struct
    {
        QString pattern;
        QString expected;
    } cases[] = {
        {u"dd.mm.yy"_s, u"dd\".\"mm\".\"yy"_s},
        {u"MM/DD/YYYY"_s, u"MM\"/\"DD\"/\"YYYY"_s},
        {u"\"dd\"/mm"_s, u"dd\"/\"mm"_s},
        {u"hh"_s, u"\"h\"\"h\""_s},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        EXPECT_EQ(TDateHelper::NormalizeDateFormat(c.pattern), c.expected);
    }
}

// Foreign month names are replaced word by word. Full names become full English names and short
// forms become short English forms. Upper-case input comes back capitalised, and variant spellings
// in the last cases map to the same months.
TEST_F(DateStateTest, MonthToEnglish)
{
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {u"1 janvier 2020"_s, u"1 January 2020"_s},
        {u"Januar 2020"_s, u"January 2020"_s},
        {u"January 2020"_s, u"January 2020"_s},
        {u"February"_s, u"February"_s},
        {u"abril abril"_s, u"April April"_s},
        {u"F\u00c9VRIER"_s, u"February"_s},
        {u"MAR\u00c7O"_s, u"March"_s},
        {u"D\u00c9CEMBRE"_s, u"December"_s},
        {u"AO\u00dbT"_s, u"August"_s},
        {u"M\u00c4RZ"_s, u"March"_s},
        {u"f\u017dvr"_s, u"Feb"_s},
        {u"ao\u017et"_s, u"Aug"_s},
        {u"5 DIC"_s, u"5 Dec"_s},
        {u"Oktober"_s, u"October"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TDateHelper::MonthToEnglish(c.text), c.expected);
    }
}

// LocateMonth gives 1 to 12, or 0 for no month. It needs at least three letters, so "ju" is 0. A
// trailing digit spoils the match, while surrounding blanks are ignored. HasMonth is true exactly
// when the month is not 0.
TEST_F(DateStateTest, LocateMonth)
{
    const struct
    {
        QString text;
        int month;
    } cases[] = {
        {u"ju"_s, 0},       {u"jun"_s, 6},   {u"d\u00e9cembre"_s, 12}, {u"Januar"_s, 1},
        {u"SEP"_s, 9},      {u"Sept"_s, 9},  {u"SEPTEMBER"_s, 9},      {u"JUNE"_s, 6},
        {u"JANUARY5"_s, 0}, {u" mar "_s, 3}, {u"M\u00c4RZ"_s, 3},      {u"MAI"_s, 5},
        {u"xyz"_s, 0},      {QString(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TDateHelper::LocateMonth(c.text), c.month);
        EXPECT_EQ(TDateHelper::HasMonth(c.text), c.month != 0);
    }
    // the locale's own names count too
    EXPECT_EQ(TDateHelper::LocateMonth(u"lokak"_s), 0);
    // The locale's own month names are read at call time, so the Finnish abbreviation matches only
    // after the settings switch.
    InitFormatSettings(QLocale(QLocale::Finnish, QLocale::Finland));
    EXPECT_EQ(TDateHelper::LocateMonth(u"lokak"_s), 10);
}

// Modules that use dates without the program's start-up still get a started date state on first use.
TEST(DateStateLazyStart, FirstUseStartsTheState)
{
    // This test has no fixture and never calls initialize. The first use must start the state from
    // these British settings.
    Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(10, 0)), 0);
    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(TDateHelper::CurrentYear(), 2024);
    EXPECT_EQ(TDateHelper::PreferredDateFormat(), u"d/m/y"_s);
    EXPECT_TRUE(TDateHelper::IsDotConsideredAsSeparator());
    TDate d = 0;
    EXPECT_TRUE(TDateHelper::ConvertDate(u"01/02/2020"_s, d, 0));
    EXPECT_EQ(rtl::toQDate(d), QDate(2020, 2, 1));
    // Puts the real clock back so the fixed one does not reach later tests.
    Clock::reset();
}

// A long cell's answer is remembered across the dot switch (which forgets the separators); each repeat still
// proves its order and leaves the separators read, as working on the whole cell again would. Long, as far as a date
// text goes: a longer one is none.
TEST_F(DateStateTest, LongCellRepeatsItsAnswerAndItsProof)
{
    // Two digits, LongestDateText - 10 blanks and the eight characters "/01/2024" make exactly
    // LongestDateText characters.
    const QString cell = u"31"_s + QString(TDateHelper::LongestDateText - 10, u' ') + u"/01/2024"_s;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Each round resets the preferred order and turns the dot switch on, which forgets the
        // separators. The repeated answer must therefore prove d/m/y again and rebuild the list.
        TDateHelper::SetPreferredDateFormat(u"m/d/y"_s);
        TDateHelper::ConsiderDotAsSeparator(true);
        // In round 2 the locale's separator is ".", so the first entry of the rebuilt list shows
        // when the list was read.
        FormatSettings().DateSeparator = round == 2 ? u'.' : u'/';
        EXPECT_TRUE(TDateHelper::IsDateCell(cell));
        EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), u"d/m/y"_s);
        // read while the locale's separator was "/" or "."; a later change does not reach the list
        FormatSettings().DateSeparator = u'-';
        EXPECT_EQ(TDateHelper::GetDateSeparators().first(), round == 2 ? u"."_s : u"/"_s);
        TDate d = 0;
        EXPECT_TRUE(TDateHelper::ConvertDate(cell, d, 0));
        EXPECT_EQ(rtl::toQDate(d), QDate(2024, 1, 31));
    }
}
