/*
 * Checks the date runtime: a date is a day count from 1899-12-30 with the time of day as its
 * fraction, converted to and from QDateTime and formatted by pattern letters; it also fixes the
 * clock behind today() and switches the format settings between the C, US and German locales, with
 * a scoped override of the decimal separator.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "runtime/Clock.h"
#include "runtime/RtlDate.h"

using namespace Qt::Literals::StringLiterals;

TEST(RtlDate, DayCountsFromTheEpoch)
{
    EXPECT_EQ(rtl::encodeDate(1899, 12, 30), 0);
    EXPECT_EQ(rtl::encodeDate(1900, 1, 1), 2);
    EXPECT_EQ(rtl::encodeDate(2023, 3, 15), 45000);
    // An impossible date, 29 February 2023, encodes to 0, the same number as the epoch day itself.
    EXPECT_EQ(rtl::encodeDate(2023, 2, 29), 0);
    EXPECT_EQ(rtl::encodeDate(1899, 12, 29), -1);
    // Before the epoch the time fraction moves further from zero: day -1 plus 06:00, a quarter
    // day, gives -1.25, not -0.75, and both conversions to and from QDateTime agree with that.
    const TDate t = rtl::combine(-1, rtl::encodeTime(6, 0, 0, 0));
    EXPECT_DOUBLE_EQ(t, -1.25);
    EXPECT_EQ(rtl::toQDateTime(t), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_DOUBLE_EQ(rtl::fromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    int y, m, d;
    rtl::decodeDate(45000.5416, y, m, d);
    EXPECT_EQ(QDate(y, m, d), QDate(2023, 3, 15));
}

TEST(RtlDate, PatternLetters)
{
    testsupport::useUsFormatSettings();
    const TDate v = rtl::combine(rtl::encodeDate(2021, 2, 3), rtl::encodeTime(13, 5, 9, 7));
    const struct
    {
        QString pattern;
        QString text;
    } cases[] = {
        {u"MM\"/\"DD\"/\"YYYY"_s, u"02/03/2021"_s},
        {u"d/m/yy"_s, u"3/2/21"_s},
        {u"yyyymmddhhnnss"_s, u"20210203130509"_s},
        {u"hh:mm"_s, u"13:05"_s},
        {u"mmm dddd"_s, u"Feb Wednesday"_s},
        {u"zzz am/pm"_s, u"007 pm"_s},
        {u"ddddd"_s, u"2/3/2021"_s},
        {u"'at' h"_s, u"at 13"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        EXPECT_EQ(rtl::formatDateTime(c.pattern, v), c.text);
    }
}

TEST(RtlDate, ClockCanBeFixed)
{
    // The offset is given in seconds, -5 * 3600 = -18000, and today() follows the fixed date
    // rather than the machine's.
    Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(7, 8)), -5 * 3600);
    EXPECT_EQ(rtl::today(), rtl::encodeDate(2024, 5, 6));
    EXPECT_EQ(Clock::utcOffsetSeconds(), -18000);
    Clock::reset();
}

TEST(FormatSettings, CLocaleCountsAsUnitedStates)
{
    InitFormatSettings(QLocale::c());
    EXPECT_EQ(FormatSettings().DecimalSeparator, u'.');
    EXPECT_EQ(FormatSettings().ListSeparator, u',');
    EXPECT_TRUE(FormatSettings().ShortDateFormat.startsWith(u'M', Qt::CaseInsensitive));
    testsupport::useGermanFormatSettings();
    EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
    EXPECT_EQ(FormatSettings().ListSeparator, u';');
    EXPECT_EQ(FormatSettings().DateSeparator, u'.');
    {
        const DecimalSeparatorScope dot(u'.');
        EXPECT_EQ(FormatSettings().DecimalSeparator, u'.');
    }
    EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
}
