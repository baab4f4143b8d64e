/*
 * Table-driven tests of the spreadsheet number-format engine. Each case pairs a cell value and a
 * format code with the exact text NumberFormat::format must return. The check helper runs a range
 * of cases and labels each failure with its code and the value printed to 17 significant digits.
 * Built-in formats are fetched by id through builtinNumberFormat, and the date cases run under
 * both the 1900 and 1904 date systems. The separators test switches the process-wide format
 * settings to German, so its expectations hold only after useGermanFormatSettings has run.
 */
#include <gtest/gtest.h>

#include "NumberFormat.h"
#include "TestSupport.h"

using namespace Qt::Literals::StringLiterals;
using spreadsheet::NumberFormat;

namespace {

// One expectation: a cell value, the format code applied to it, and the exact text format must
// return for that pair.
struct Case
{
    double value;
    QString code;
    QString expected;
};

// Builds a fresh NumberFormat for each case in [begin, end) and compares its output. The same
// date1904 flag is passed to every call, so one range is checked under one date system only.
void check(const Case *begin, const Case *end, bool date1904 = false)
{
    for (const Case *c = begin; c != end; ++c) {
        // Precision 17 prints the double in full, so a failure on 0.1 + 0.2 is reported as
        // 0.30000000000000004 rather than a rounded 0.3 that would hide the cause.
        SCOPED_TRACE((c->code + u" <- "_s + QString::number(c->value, 'g', 17)).toStdString());
        EXPECT_EQ(NumberFormat(c->code).format(c->value, date1904), c->expected);
    }
}

} // namespace

// General keeps at most 15 significant digits. 1234567890123456 has 16, so it turns scientific as
// 1.23456789012346E+15, while 999999999999.99 has exactly 15 and stays in full. The last case
// shows that an empty code behaves as General and that -0.0 loses its sign.
TEST(NumberFormat, GeneralShowsTheNumberAsTheCellHoldsIt)
{
    // Up to 15 significant digits whatever the column's width: an amount keeps its cents.
    const Case cases[] = {
        {123456789.12, u"General"_s, u"123456789.12"_s},
        {987654321.99, u"General"_s, u"987654321.99"_s},
        {-1234567890.5, u"General"_s, u"-1234567890.5"_s},
        {999999999999.99, u"General"_s, u"999999999999.99"_s},
        {-0.000012345678, u"General"_s, u"-0.000012345678"_s},
        {1234567890123456.0, u"General"_s, u"1.23456789012346E+15"_s},
        {1.5e-10, u"General"_s, u"1.5E-10"_s},
        {0.1 + 0.2, u"General"_s, u"0.3"_s},
        {45000, u"General"_s, u"45000"_s},
        {-1234.5, u"General"_s, u"-1234.5"_s},
        {123456789012.0, u"General"_s, u"123456789012"_s},
        {99999999999.6, u"General"_s, u"99999999999.6"_s},
        {1.0 / 3, u"General"_s, u"0.333333333333333"_s},
        {2.0 / 3, u"General"_s, u"0.666666666666667"_s},
        {0.00001, u"General"_s, u"0.00001"_s},
        {0, u"General"_s, u"0"_s},
        {-0.0, u""_s, u"0"_s},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(NumberFormat, BuiltInFormatsById)
{
    const struct
    {
        int id;
        double value;
        QString expected;
    } cases[] = {
        {0, 1234.5, u"1234.5"_s},       {1, 2.5, u"3"_s},           {2, 2.675, u"2.68"_s},
        {3, -1234567, u"-1,234,567"_s}, {4, 1234.5, u"1,234.50"_s}, {9, 0.125, u"13%"_s},
        {10, 0.5, u"50.00%"_s},         {11, 12345, u"1.23E+04"_s}, {14, 45000, u"3/15/2023"_s},
        {15, 45000, u"15-Mar-23"_s},    {20, 0.75, u"18:00"_s},     {22, 45000.75, u"3/15/2023 18:00"_s},
        {39, -1234.5, u"(1,234.50)"_s}, {49, 12, u"12"_s},          {12, 1.5, u"1 1/2"_s},
        {999, 0.5, u"0.5"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(NumberFormat(spreadsheet::builtinNumberFormat(c.id)).format(c.value, false), c.expected);
    }
}

// Sections split by ; are chosen by sign. -1234.5 takes the parenthesised second section without a
// minus of its own, while -5 under the single-section $#,##0.00 keeps a leading minus. Each comma
// after the digits scales by 1000: 1234567 / 1000 = 1234.567, shown as 1,235, and 1500000 / 10^6 =
// 1.5.
TEST(NumberFormat, CustomNumberFormats)
{
    // In the fraction cases, 3.14159 with three-digit denominators becomes 3 16/113 as the closest
    // fit. 1234.5 with no integer part becomes the improper 2469/2, and a fixed denominator of 100
    // keeps 25/100 unreduced.
    const Case cases[] = {
        {-1234.5, u"#,##0.00;(#,##0.00)"_s, u"(1,234.50)"_s},
        {1234.5, u"#,##0.00;(#,##0.00)"_s, u"1,234.50"_s},
        {1.005, u"0.00"_s, u"1.01"_s},
        {-0.125, u"0.00"_s, u"-0.13"_s},
        {-0.001, u"0.00"_s, u"0.00"_s}, // rounds to zero: no minus
        {0.5, u"#.##"_s, u".5"_s},
        {1.5, u"0.0#"_s, u"1.5"_s},
        {1.25, u"0.0#"_s, u"1.25"_s},
        {1, u"0.0#"_s, u"1.0"_s},
        {12.5, u".00"_s, u"12.50"_s},
        {5, u"00000"_s, u"00005"_s},
        {123456789, u"000-00-0000"_s, u"123-45-6789"_s},
        {1234567, u"#,##0,"_s, u"1,235"_s},
        {1500000, u"0.0,,"_s, u"1.5"_s},
        {0.1234, u"0.0%"_s, u"12.3%"_s},
        {0.000123, u"0.00E+00"_s, u"1.23E-04"_s},
        {12345, u"##0.0E+0"_s, u"12.3E+3"_s},
        {5, u"\"$\"#,##0.00"_s, u"$5.00"_s},
        {5, u"[$\u20ac-407] #,##0.00"_s, u"\u20ac 5.00"_s},
        {5, u"#,##0.00_);[Red](#,##0.00)"_s, u"5.00 "_s},
        {-5, u"#,##0.00_);[Red](#,##0.00)"_s, u"(5.00)"_s},
        {-5, u"$#,##0.00"_s, u"-$5.00"_s},
        {0, u"0;-0;\"zero\""_s, u"zero"_s},
        {-5, u"0.00;;"_s, u""_s},
        {5, u"0 \"USD\""_s, u"5 USD"_s},
        {5, u"\\A0"_s, u"A5"_s},
        {1500, u"[>=1000]#,##0,\"K\";0"_s, u"2K"_s},
        {999, u"[>=1000]#,##0,\"K\";0"_s, u"999"_s},
        {0.25, u"# ?/?"_s, u"1/4"_s},
        {2.75, u"# ?/4"_s, u"2 3/4"_s},
        {1234.5, u"\"Total: \"General"_s, u"Total: 1234.5"_s},
        {0.3333, u"?/?"_s, u"1/3"_s},
        {3.14159, u"# ??\?/??\?"_s, u"3 16/113"_s},
        {2, u"# ?/?"_s, u"2"_s},
        {1234.5, u"?/?????????"_s, u"2469/2"_s},
        {1.25, u"# ?\?/100"_s, u"1 25/100"_s},
        {0.5, u"?/1000000000000"_s, u"0.5"_s},                 // a denominator past 10^9: General
        {1234.5, u"0.00"_s + QString(300, u' '), u"1234.5"_s}, // past 255 characters: General
    };
    check(std::begin(cases), std::end(cases));
}

// Serial 45000 is 2023-03-15 in the 1900 system. Serial 60 is shown as a 29 February that the
// calendar lacks, so serial 61 is 1 March. A negative serial is printed as a plain number, not as
// a date.
TEST(NumberFormat, DatesAndTimes)
{
    const Case cases[] = {
        {45000, u"dd/mm/yyyy"_s, u"15/03/2023"_s},
        {45000, u"m/d/yy"_s, u"3/15/23"_s},
        {45000.5, u"yyyy-mm-dd hh:mm:ss"_s, u"2023-03-15 12:00:00"_s},
        {45000, u"mmm d, yyyy"_s, u"Mar 15, 2023"_s},
        {45000, u"dddd mmmm"_s, u"Wednesday March"_s},
        {45000, u"mmmmm"_s, u"M"_s},
        {0.75, u"h:mm AM/PM"_s, u"6:00 PM"_s},
        {0.25, u"h:mm a/p"_s, u"6:00 a"_s},
        {1.5, u"[h]:mm:ss"_s, u"36:00:00"_s},
        {0.99999999, u"h:mm:ss"_s, u"0:00:00"_s}, // rounds to the next second, the next day
        {0.5 + 0.25 / 86400, u"hh:mm:ss.00"_s, u"12:00:00.25"_s},
        {60, u"m/d/yyyy"_s, u"2/29/1900"_s}, // the 1900 system's leap day that never was
        {59, u"m/d/yyyy"_s, u"2/28/1900"_s},
        {61, u"m/d/yyyy"_s, u"3/1/1900"_s},
        {1, u"m/d/yyyy ddd"_s, u"1/1/1900 Sun"_s},
        {-1, u"m/d/yyyy"_s, u"-1"_s},
    };
    check(std::begin(cases), std::end(cases));
    // In the 1904 system serial 0 is 1 January 1904, and the same 45000 lands on 2027-03-16.
    const Case in1904[] = {
        {45000, u"yyyy-mm-dd dddd"_s, u"2027-03-16 Tuesday"_s},
        {0, u"m/d/yyyy"_s, u"1/1/1904"_s},
    };
    check(std::begin(in1904), std::end(in1904), true);
}

// The German settings change the thousands and decimal separators, the short date behind built-in
// format 14, and the month names. They stay in effect for the rest of this test.
TEST(NumberFormat, SeparatorsAndShortDateComeFromFormatSettings)
{
    testsupport::useGermanFormatSettings();
    const Case cases[] = {
        {1234.5, spreadsheet::builtinNumberFormat(4), u"1.234,50"_s},
        {1234567890123456.0, u"General"_s, u"1,23456789012346E+15"_s},
        {-1234567890.5, u"General"_s, u"-1234567890,5"_s},
        {45000, spreadsheet::builtinNumberFormat(14), u"15/03/2023"_s},
        {45000, u"mmm"_s, QLocale(QLocale::German).monthName(3, QLocale::ShortFormat)},
    };
    check(std::begin(cases), std::end(cases));

    // An explicit settings object is passed both when building format 14 and when formatting. With
    // ShortDateFormat yyyy-MM-dd the date comes out as 2023/03/15.
    TFormatSettings iso = FormatSettings();
    iso.ShortDateFormat = u"yyyy-MM-dd"_s;
    EXPECT_EQ(NumberFormat(spreadsheet::builtinNumberFormat(14, iso)).format(45000, false, iso), u"2023/03/15"_s);
}

// serialFromIsoDate accepts date or date-time text and writes the serial through its
// out-parameter. Noon adds 0.5, and the 1904 flag moves the epoch so 2027-03-16 is 45000.
// Day-first text and a wrong separator before the time return false.
TEST(NumberFormat, IsoDateTextsBecomeSerials)
{
    double serial = 0;
    ASSERT_TRUE(spreadsheet::serialFromIsoDate(u"2023-03-15T12:00:00"_s, false, serial));
    EXPECT_DOUBLE_EQ(serial, 45000.5);
    ASSERT_TRUE(spreadsheet::serialFromIsoDate(u"1900-01-01"_s, false, serial));
    EXPECT_DOUBLE_EQ(serial, 1);
    ASSERT_TRUE(spreadsheet::serialFromIsoDate(u"2027-03-16"_s, true, serial));
    EXPECT_DOUBLE_EQ(serial, 45000);
    EXPECT_FALSE(spreadsheet::serialFromIsoDate(u"15/03/2023"_s, false, serial));
    EXPECT_FALSE(spreadsheet::serialFromIsoDate(u"2023-03-15X10"_s, false, serial));
}
