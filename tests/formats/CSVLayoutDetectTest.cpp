/*
 * Runs DetectCSVConfig end to end on small in-memory statements and checks the separator, header
 * flag, start line, day-month order, role fields and ReadyWithoutReview flag it sets. The roles
 * helper lists the columns that were given roles, and several tests check each one against the
 * column names GetHeader builds for the same lines. This is the rule that detection never names a
 * column the header lacks. The overload that takes a TLoadContext lets tests check that detection
 * leaves the context's preferred and confirmed date orders as they were. The last test builds
 * texts from pieces that steer the heuristics, using a fixed seed, and checks only these rules.
 */
#include <gtest/gtest.h>

#include <random>

#include "StatementFixture.h"
#include "TestSupport.h"
#include "formats/CSVParser.h"
#include "formats/CSVParserLayout.h"
#include "model/DateHelper.h"
#include "runtime/Clock.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CSVLayoutDetect : public StatementFixture
{
};

// Gives the columns named by any role, as GetConfigStrings lists them; an empty list means that no
// role was set.
QStringList roles(const TCSVConfig &config)
{
    QStringList list;
    GetConfigStrings(config, list);
    return list;
}

TEST_F(CSVLayoutDetect, HeaderLineGivesRolesByNamesThenContent)
{
    TCSVConfig config;
    DetectCSVConfig({u"Date,Description,Amount,Branch"_s, u"01/02/2024,COFFEE,-4.50,Main St"_s,
                     u"01/03/2024,BOOKS,-12.00,Elm St"_s},
                    u"m/d/y"_s, config);
    EXPECT_EQ(config.CFieldSeparator, u',');
    EXPECT_EQ(config.StartLine, 1);
    EXPECT_TRUE(config.CHasHeader);
    EXPECT_EQ(config.CDateFormat, u"m/d/y"_s);
    EXPECT_EQ(config.DateField, u"Date"_s);
    EXPECT_EQ(config.MemoField, u"Description"_s);
    EXPECT_EQ(config.AmountField, u"Amount"_s);
    EXPECT_EQ(roles(config).size(), 3); // "Branch" keeps no role
    // A header whose names give the roles is enough for the layout to be ready without review.
    EXPECT_TRUE(config.ReadyWithoutReview);
}

TEST_F(CSVLayoutDetect, ProcessAsIsTakesTheWholeTextWithoutHeader)
{
    SetNoBodyDetection(true);
    TCSVConfig config;
    DetectCSVConfig({u"Account:,12345"_s, u"Date,Description,Amount"_s, u"01/02/2024,COFFEE,-4.50"_s}, u"m/d/y"_s,
                    config);
    EXPECT_EQ(config.StartLine, 0);
    EXPECT_FALSE(config.CHasHeader);
    QStringList names;
    ASSERT_TRUE(
        GetHeader({u"Account:,12345"_s, u"Date,Description,Amount"_s, u"01/02/2024,COFFEE,-4.50"_s}, names, config));
    EXPECT_EQ(names, (QStringList{u"Field1"_s, u"Field2"_s, u"Field3"_s}));
    EXPECT_EQ(config.DateField, u"Field1"_s);
    EXPECT_FALSE(config.ReadyWithoutReview);
}

TEST_F(CSVLayoutDetect, HeaderlessReadinessFollowsTheContentStep)
{
    TCSVConfig config;
    // Every column takes a role (date, currency, cleared), so a headerless layout is still ready.
    // The second call reuses config, and its extra column that no role takes makes readiness drop.
    DetectCSVConfig({u"01/02/2024,USD,*"_s, u"01/03/2024,USD,*"_s}, u"m/d/y"_s, config);
    EXPECT_FALSE(config.CHasHeader);
    EXPECT_EQ(config.StartLine, 1);
    EXPECT_EQ(config.DateField, u"Field1"_s);
    EXPECT_EQ(config.CurrencyField, u"Field2"_s);
    EXPECT_EQ(config.ClearedField, u"Field3"_s);
    EXPECT_TRUE(config.ReadyWithoutReview);

    // A fourth column whose text no role takes.
    DetectCSVConfig({u"01/02/2024,USD,*,ONLINE"_s, u"01/03/2024,USD,*,BRANCH"_s}, u"m/d/y"_s, config);
    EXPECT_FALSE(config.ReadyWithoutReview);
}

// Detection reads the dates for their roles only: what they prove is the scan's to weigh.
TEST_F(CSVLayoutDetect, DetectionProvesNoOrder)
{
    TCSVConfig config;
    TLoadContext context = TLoadContext::fromDefaults();
    // A day of 13 or 25 can only be a day, yet CDateFormat and both context orders stay "m/d/y".
    DetectCSVConfig(context, {u"13/01/2024,RENT,-750.00"_s, u"25/01/2024,PAY,2000.00"_s}, u"m/d/y"_s, config);
    EXPECT_EQ(config.CDateFormat, u"m/d/y"_s);
    EXPECT_EQ(config.DateField, u"Field1"_s);
    EXPECT_EQ(context.confirmedDateFormat, u"m/d/y"_s);
    EXPECT_EQ(context.preferredDateFormat, u"m/d/y"_s);
    EXPECT_FALSE(context.dotIsSeparator()); // "13/01/2024" is a date with "/"
}

// When no date of the date column proves the day-month order, dotted dates are day first and dates that read both
// ways take the order under which they span fewer days; on a tie, or with a proof (the scan's to weigh), the user's
// order stays.
TEST_F(CSVLayoutDetect, DateOrderOfDatesThatProveNone)
{
    const struct
    {
        const char *name;
        QStringList dates; // the date column, under a header "Date,Description,Amount"
        QString chosen;
        QString order;
    } cases[] = {
        {"dotted", {u"01.02.2024"_s, u"05.02.2024"_s, u"11.02.2024"_s}, u"m/d/y"_s, u"d/m/y"_s},
        {"dotted, year first chosen", {u"01.02.2024"_s, u"05.02.2024"_s}, u"y/m/d"_s, u"d/m/y"_s},
        {"dotted with a closing dot and a time",
         {u"01.07.2024. 02:59"_s, u"02.07.2024. 10:15"_s},
         u"m/d/y"_s,
         u"d/m/y"_s},
        {"dotted, two-digit years", {u"1.2.24"_s, u"3.2.24"_s}, u"m/d/y"_s, u"d/m/y"_s},
        {"dotted, a date proves day first", {u"01.02.2024"_s, u"13.02.2024"_s}, u"m/d/y"_s, u"m/d/y"_s},
        {"dotted, a date proves month first", {u"01.02.2024"_s, u"02.13.2024"_s}, u"d/m/y"_s, u"d/m/y"_s},
        {"dotted year first", {u"2024.02.01"_s, u"2024.02.03"_s}, u"m/d/y"_s, u"m/d/y"_s},
        {"a row without a date", {u"01.02.2024"_s, u"Pending"_s, u"03.02.2024"_s}, u"m/d/y"_s, u"d/m/y"_s},
        {"fewer days day first", {u"03/02/2025"_s, u"04/02/2025"_s, u"10/02/2025"_s}, u"m/d/y"_s, u"d/m/y"_s},
        {"fewer days month first", {u"02/03/2025"_s, u"02/04/2025"_s, u"02/10/2025"_s}, u"d/m/y"_s, u"m/d/y"_s},
        {"fewer days month first, year first chosen", {u"02/03/2025"_s, u"02/04/2025"_s}, u"y/m/d"_s, u"m/d/y"_s},
        {"two-digit years", {u"03/02/25"_s, u"04/02/25"_s}, u"m/d/y"_s, u"d/m/y"_s},
        {"a tie", {u"01/01/2025"_s, u"02/02/2025"_s}, u"m/d/y"_s, u"m/d/y"_s},
        {"a tie, day first chosen", {u"01/01/2025"_s, u"02/02/2025"_s}, u"d/m/y"_s, u"d/m/y"_s},
        {"one date", {u"03/02/2025"_s}, u"m/d/y"_s, u"m/d/y"_s},
        {"a date proves day first", {u"03/02/2025"_s, u"14/02/2025"_s}, u"m/d/y"_s, u"m/d/y"_s},
        // a day past 12 of a year too old to prove: not every date reads both ways
        {"a date reads one way only", {u"03/02/04"_s, u"04/02/04"_s, u"25/02/04"_s}, u"m/d/y"_s, u"m/d/y"_s},
        {"month names", {u"03 Feb 2025"_s, u"04 Feb 2025"_s}, u"m/d/y"_s, u"m/d/y"_s},
        {"year first", {u"2025-02-03"_s, u"2025-02-04"_s}, u"d/m/y"_s, u"d/m/y"_s},
    };
    // Each case puts its dates under a fixed three-column header. In "fewer days day first",
    // 03/02, 04/02 and 10/02 read day first span 3 to 10 February, 7 days, but read month first
    // they span March to October, so d/m/y wins. In "a tie", 01/01 and 02/02 span 32 days either
    // way, so the chosen order stays.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines{u"Date,Description,Amount"_s};
        for (const QString &date : c.dates)
            lines << date + u",GROCER,-4.50"_s;
        TCSVConfig config;
        TLoadContext context = TLoadContext::fromDefaults();
        DetectCSVConfig(context, lines, c.chosen, config);
        // An ASSERT, so a case whose date column is not found stops before the order check, which
        // would mean nothing without it.
        ASSERT_EQ(config.DateField, u"Date"_s);
        EXPECT_EQ(config.CDateFormat, c.order);
        EXPECT_EQ(context.preferredDateFormat, u"m/d/y"_s); // detection proves nothing
        EXPECT_EQ(context.confirmedDateFormat, u"m/d/y"_s);
    }
}

TEST_F(CSVLayoutDetect, DateOrderStaysWithoutADateColumn)
{
    TCSVConfig config;
    DetectCSVConfig({u"Description,Amount"_s, u"GROCER,-4.50"_s, u"BOOKS,-12.00"_s}, u"m/d/y"_s, config);
    // With no date column there is nothing to weigh, and the order chosen by the caller is kept.
    EXPECT_TRUE(config.DateField.isEmpty());
    EXPECT_EQ(config.CDateFormat, u"m/d/y"_s);
}

TEST_F(CSVLayoutDetect, EmptyTextGivesTheNeutralLayout)
{
    TCSVConfig config;
    // A stale role from an earlier layout must not survive: detection clears the roles rather than
    // adding to them.
    config.DateField = u"stale"_s;
    DetectCSVConfig({}, u"d/m/y"_s, config);
    EXPECT_EQ(config.CFieldSeparator, u',');
    EXPECT_EQ(config.StartLine, 1);
    EXPECT_FALSE(config.CHasHeader);
    EXPECT_TRUE(roles(config).isEmpty());
    EXPECT_FALSE(config.ReadyWithoutReview);
    EXPECT_EQ(config.CDateFormat, u"d/m/y"_s);

    // The neutral separator follows the format settings: the German settings give ';' where the
    // default gave ','.
    testsupport::useGermanFormatSettings();
    DetectCSVConfig({}, u"d/m/y"_s, config);
    EXPECT_EQ(config.CFieldSeparator, u';');
}

TEST_F(CSVLayoutDetect, UntrustedShapesGiveALayoutOrTheNeutralOne)
{
    const struct
    {
        const char *name;
        QStringList lines;
        bool hasHeader;
        int startLine;
    } cases[] = {
        {"one header line and no body", {u"Date,Description,Amount"_s}, true, 1},
        {"one data line", {u"01/02/2024,COFFEE,-4.50"_s}, false, 1},
        {"only blank cells", {u",,,"_s, u",,,"_s}, false, 1},
        {"only blank lines", {u""_s, u"   "_s}, false, 1},
        {"separators only", {u";;;"_s}, false, 1},
        {"ragged rows",
         {u"Date,Description,Amount"_s, u"01/02/2024"_s, u"01/03/2024,A,1.00,x,y,z,1,2,3"_s, u","_s},
         true,
         1},
        {"unclosed quote", {u"Date,Description,Amount"_s, u"01/02/2024,\"COFFEE,-4.50"_s}, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TCSVConfig config;
        DetectCSVConfig(c.lines, u"m/d/y"_s, config);
        EXPECT_EQ(config.CHasHeader, c.hasHeader);
        EXPECT_EQ(config.StartLine, c.startLine);
        EXPECT_EQ(config.ReadyWithoutReview, c.hasHeader);
        QStringList names;
        GetHeader(c.lines, names, config);
        for (const QString &role : roles(config))
            EXPECT_TRUE(names.contains(role)) << role.toStdString();
    }
}

// After a statement with "1/2/2024" dates every split that met one switched dots off; the next statement's
// "13.02.2024" dates must still be dates.
TEST_F(CSVLayoutDetect, DotDatesAfterASlashStatement)
{
    TCSVConfig config;
    DetectCSVConfig({u"Date,Description,Amount"_s, u"01/02/2024,COFFEE,-4.50"_s}, u"m/d/y"_s, config);
    EXPECT_FALSE(TDateHelper::IsDotConsideredAsSeparator());

    // This text has no header line, so Field1 becomes the date column only if the dotted dates are
    // still read as dates after the previous call turned dots off.
    DetectCSVConfig({u"13.02.2024,COFFEE,-4.50"_s, u"14.02.2024,BOOKS,-12.00"_s}, u"d/m/y"_s, config);
    EXPECT_FALSE(config.CHasHeader);
    EXPECT_EQ(config.DateField, u"Field1"_s);
    EXPECT_EQ(config.AmountField, u"Field3"_s);
    EXPECT_EQ(config.MemoField, u"Field2"_s);
}

TEST_F(CSVLayoutDetect, SemicolonsWithDecimalCommaUnderAUsLocale)
{
    TCSVConfig config;
    // The default settings are in force, yet the semicolons, the decimal comma and the dot
    // thousands mark in "2.950,00" must still give a header layout with the three roles.
    DetectCSVConfig({u"Datum;Empf\u00e4nger;Verwendungszweck;Betrag"_s,
                     u"02.01.2024;Stadtwerke;Abschlag Strom;-85,00"_s,
                     u"15.01.2024;Muster AG;Gehalt Januar;2.950,00"_s},
                    u"d/m/y"_s, config);
    EXPECT_EQ(config.CFieldSeparator, u';');
    EXPECT_TRUE(config.CHasHeader);
    EXPECT_EQ(config.DateField, u"Datum"_s);
    EXPECT_EQ(config.AmountField, u"Betrag"_s);
    EXPECT_EQ(config.MemoField, u"Verwendungszweck"_s);
}

TEST_F(CSVLayoutDetect, QuotedFieldsOverLineBreaksAfterRepair)
{
    QStringList lines{
        u"Date,Description,Amount"_s,
        u"01/06/2024,\"ZELLE TO SMITH,"_s,
        u"ANNA\",-32.50"_s,
        u"01/09/2024,\"VENMO\",210.00"_s,
    };
    // NormalizeLines joins the quoted description that runs over a line break back into one line,
    // so four lines become three before trimming. Only then does the header line up with three
    // columns per row.
    NormalizeLines(lines);
    TrimStrings(lines);
    ASSERT_EQ(lines.size(), 3);
    TCSVConfig config;
    DetectCSVConfig(lines, u"m/d/y"_s, config);
    EXPECT_EQ(config.DateField, u"Date"_s);
    EXPECT_EQ(config.MemoField, u"Description"_s);
    EXPECT_EQ(config.AmountField, u"Amount"_s);
    QStringList names;
    GetHeader(lines, names, config);
    EXPECT_EQ(names.size(), 3);
}

// Damaged and odd texts: every one gives a layout whose roles name columns of its own header, under the
// sanitizers without a report. Pieces are those that steer the heuristics: separators, quotes, dates, amounts,
// marker words, keywords.
TEST_F(CSVLayoutDetect, RandomTextsGiveConsistentLayouts)
{
    const QStringList pieces{
        u","_s,           u";"_s,          u"\t"_s,
        u"|"_s,           u"\""_s,         u" "_s,
        u"01/02/2024"_s,  u"13.02.2024"_s, u"2024-03-31"_s,
        u"-4.50"_s,       u"1,234.56"_s,   u"(12)"_s,
        u"DR"_s,          u"CR"_s,         u"*"_s,
        u"USD"_s,         u"Date"_s,       u"Amount"_s,
        u"Description"_s, u"Total: "_s,    u"Opening Balance"_s,
        u"Type"_s,        u"x"_s,          u"\u00e9"_s,
        u"12345678"_s,    u":"_s,
    };
    // The fixed seed gives the same 300 texts on every run, so a failure can be reproduced from
    // its trace. pick(n) returns 0 to n-1, so a round can have no lines at all, or lines with no
    // pieces.
    std::mt19937 random(20240615);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int round = 0; round < 300; ++round) {
        QStringList lines;
        const int lineCount = pick(8);
        for (int l = 0; l < lineCount; ++l) {
            QString line;
            const int pieceCount = pick(14);
            for (int k = 0; k < pieceCount; ++k)
                line += pieces[pick(int(pieces.size()))];
            lines << line;
        }
        SCOPED_TRACE(lines.join(u"\\n"_s).toStdString());
        // Set on every round, so each seventh round, starting with round 0, runs in whole-text
        // mode and the mode never carries over to the rounds after it.
        SetNoBodyDetection(round % 7 == 0);
        TCSVConfig config;
        DetectCSVConfig(lines, u"m/d/y"_s, config);
        QStringList names;
        GetHeader(lines, names, config);
        for (const QString &role : roles(config))
            EXPECT_TRUE(names.contains(role)) << role.toStdString();
        // Finding a header always has to make the layout ready without review, as in the fixed
        // cases above.
        if (config.CHasHeader) {
            EXPECT_TRUE(config.ReadyWithoutReview);
        }
        // StartLine stays between 0 (whole-text mode) and the line count, or 1 when there are no
        // lines, so it never points past the text.
        EXPECT_GE(config.StartLine, 0);
        EXPECT_LE(config.StartLine, std::max<qsizetype>(1, lines.size()));
    }
}

} // namespace

// Date tests whose answers no role needs (a second date column, account numbers, texts) still confirm their order:
// the last date that proves one decides, as does a date that turns dots off, wherever it stands.
