// The date, amount and keyword recognisers answer as recorded in tests/data/recognisers/, on random texts built from
// the fragments their heuristics look for, under changing locales and date state.
//
// The tables are the answers of the code when they were recorded. After a deliberate change of an answer, record
// them again and review the diff:
//     bash scripts/record-recognisers.sh
// (it runs this binary with QUORLIN_RECORD_RECOGNISERS=1, which makes up the inputs from fixed seeds and writes
// inputs and answers instead of comparing).
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include "TestSupport.h"
#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlDate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Pieces of dates, amounts and headers, with the odd characters the recognisers fold, drop or look for.
const QStringList &fragments()
{
    // The list is built once, on the first call. While recording, the generator's picks index into
    // it, so reordering or adding entries changes the texts a new recording makes; checking reads
    // its inputs back from the tables and does not use it.
    static const QStringList list{
        u"1"_s,
        u"5"_s,
        u"12"_s,
        u"13"_s,
        u"25"_s,
        u"31"_s,
        u"0"_s,
        u"00"_s,
        u"2020"_s,
        u"1999"_s,
        u"20200131"_s,
        u"010220"_s,
        u"1.234,56"_s,
        u"1,234.56"_s,
        u"100.00"_s,
        u"12.50"_s,
        u"3.25"_s,
        u"9"_s,
        u"/"_s,
        u"-"_s,
        u" - "_s,
        u"."_s,
        u","_s,
        u", "_s,
        u" "_s,
        u" "_s,
        u"  "_s,
        u"'"_s,
        u"' "_s,
        u":"_s,
        u"10:30"_s,
        u"10:30:00"_s,
        u"T"_s,
        u"(UTC-05:00)"_s,
        u"("_s,
        u")"_s,
        u"$"_s,
        u"+"_s,
        u"#"_s,
        u"*"_s,
        u"\u00A0"_s,
        u"\u00C2"_s,
        u"\u00A3"_s,
        u"\u20AC"_s,
        u"\u0080"_s,
        u"\u00A5"_s,
        u"JAN"_s,
        u"jan."_s,
        u"Feb"_s,
        u"SEPT"_s,
        u"May"_s,
        u"DEC"_s,
        u"dic"_s,
        u"MAI"_s,
        u"MYE"_s,
        u"abr"_s,
        u"January"_s,
        u"Januar"_s,
        u"januarie"_s,
        u"Februar"_s,
        u"FEBRUARY"_s,
        u"M\u00e4rz"_s,
        u"m\u00c4rz"_s,
        u"janvier"_s,
        u"f\u00e9vrier"_s,
        u"F\u00c9V"_s,
        u"ao\u00fbt"_s,
        u"AO\u00dbT"_s,
        u"ao\u017et"_s,
        u"d\u00e9cembre"_s,
        u"d\u017dc"_s,
        u"juin"_s,
        u"juillet"_s,
        u"Juli"_s,
        u"marzo"_s,
        u"septiembre"_s,
        u"diciembre"_s,
        u"outubro"_s,
        u"Oktober"_s,
        u"Dezember"_s,
        u"mei"_s,
        u"Maart"_s,
        u"enero"_s,
        u"MONDAY"_s,
        u"Mon"_s,
        u"thursday"_s,
        u"THUR"_s,
        u"Sun"_s,
        u"1ST"_s,
        u"2ND"_s,
        u"3RD"_s,
        u"4TH"_s,
        u"DE"_s,
        u"DE C"_s,
        u"EST"_s,
        u"PDT"_s,
        u"CHST"_s,
        u"AM"_s,
        u"PM"_s,
        u"PAID ON"_s,
        u"BALANCE"_s,
        u"Balance"_s,
        u"DR"_s,
        u" DR"_s,
        u"CR"_s,
        u" CR"_s,
        u"CR "_s,
        u"OD"_s,
        u"D"_s,
        u"C"_s,
        u"DB"_s,
        u"USD"_s,
        u"US$"_s,
        u"CAD"_s,
        u" CAD"_s,
        u"AUD "_s,
        u"GBP"_s,
        u"EUR"_s,
        u"POS"_s,
        u"KT"_s,
        u"R"_s,
        u"\u00AF$"_s,
        u"_$"_s,
        u"\u0096"_s,
        u"\u00E2\u201A\u00AC"_s,
        u"\u00A8"_s,
        u"\u00A4"_s,
        u"E"_s,
        u"e+15"_s,
        u"GROCER STORE"_s,
        u"Card purchase"_s,
        u"Payment Sent"_s,
        u"payment s"_s,
        u"PAYMENTS"_s,
        u"Check #"_s,
        u"Trans. Date"_s,
        u"Amount"_s,
        u"Debit/Credit"_s,
        u"d\u00e9bit"_s,
        u"\u2122"_s,
        u"\u00AE"_s,
        u"`"_s,
        u"\u00DF"_s,
        u"\u0130"_s,
        u"\u0131"_s,
        u"\u017F"_s,
        u"\u212A"_s,
        u"\u1E99"_s,
        u"\u0149"_s,
        u"\uFB00"_s,
        u"x"_s,
        u"Q"_s,
        u"\u00e9"_s,
        u"\u0000"_s,
    };
    return list;
}

QString randomText(QRandomGenerator &rng)
{
    const QStringList &f = fragments();
    QString s;
    // The upper bound is exclusive, so each text joins one to six pieces.
    const int n = rng.bounded(1, 7);
    for (int i = 0; i < n; ++i) {
        // One piece in eight is a single character drawn from 0x20 to 0x24F; the rest are
        // fragments.
        if (rng.bounded(8) == 0)
            s += QChar(char16_t(rng.bounded(0x20, 0x250))); // a stray character
        else
            s += f[rng.bounded(int(f.size()))];
    }
    return s;
}

// Dates and near-dates: a day, a month and a year (or fewer parts) in some order between separators.
QString randomDateText(QRandomGenerator &rng)
{
    // Month 32, day 0, a five-digit year and similar values are here so that near-dates fail as
    // well as pass.
    static const QStringList numbers{u"1"_s, u"5"_s,  u"05"_s, u"12"_s,   u"13"_s,   u"29"_s,    u"31"_s, u"32"_s,
                                     u"0"_s, u"20"_s, u"99"_s, u"2020"_s, u"1899"_s, u"00001"_s, u"123"_s};
    static const QStringList words{u"JAN"_s,     u"jan."_s,      u"Sept"_s,          u"DEC"_s,   u"dic"_s, u"MAI"_s,
                                   u"January"_s, u"M\u00e4rz"_s, u"d\u00e9cembre"_s, u"Quorl"_s, u"ST"_s};
    // The empty separator joins two parts directly, for example "12" and "JAN" as "12JAN". The dot
    // appears twice, so it is drawn with two chances in ten.
    static const QStringList separators{u" "_s,  u"  "_s, u"."_s,    u"/"_s,   u"-"_s,
                                        u", "_s, u"'"_s,  QString(), u" - "_s, u"."_s};
    QString s;
    // One to four parts, each a word with one chance in three and a number otherwise, for example
    // "05/JAN/2020" or "2020 - 13".
    const int parts = rng.bounded(1, 5);
    for (int i = 0; i < parts; ++i) {
        if (i > 0)
            s += separators[rng.bounded(int(separators.size()))];
        s += rng.bounded(3) == 0 ? words[rng.bounded(int(words.size()))] : numbers[rng.bounded(int(numbers.size()))];
    }
    // One text in six is led by a general fragment and a blank, so the date does not always stand
    // at the start.
    if (rng.bounded(6) == 0)
        s = fragments()[rng.bounded(int(fragments().size()))] + u' ' + s;
    return s;
}

// Locales whose month names, date separator and day-month order differ.
void useLocale(int i)
{
    // Callers pass a block number, such as round / 500, so the four locales take turns block by
    // block.
    switch (i % 4) {
    case 0:
        testsupport::useUsFormatSettings();
        break;
    case 1:
        testsupport::useGermanFormatSettings();
        break;
    case 2:
        InitFormatSettings(QLocale(QLocale::French, QLocale::France));
        break;
    default:
        InitFormatSettings(QLocale(QLocale::Spanish, QLocale::Spain));
        break;
    }
}

// A table is complete only with exactly this many rows; changing the count requires recording
// every table again.
constexpr int kRounds = 4000;

// The variable is read on each call and must be exactly 1; any other value, or none, means
// checking.
bool recording()
{
    return qEnvironmentVariableIntValue("QUORLIN_RECORD_RECOGNISERS") == 1;
}

// Numbers as text, so every bit of a double comes back.
QJsonValue number(double d)
{
    // Seventeen significant digits in 'g' form give back every bit of a double, and stored as text
    // the comparison in Table::answer is an exact string match, -1 included.
    return QString::number(d, 'g', 17);
}

QJsonArray texts(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

QStringList textsOf(const QJsonValue &v)
{
    // A value that is not an array gives an empty list.
    QStringList list;
    for (const QJsonValue &item : v.toArray())
        list << item.toString();
    return list;
}

// One recorded table: a JSON array per line, [inputs..., answers...], one line per round.
class Table
{
public:
    explicit Table(const QString &name)
        : m_path(testsupport::dataPath(u"recognisers/"_s + name + u".jsonl"_s))
    {
        // When recording, the table starts empty and the rows are appended by answer().
        if (recording())
            return;
        QFile f(m_path);
        // A missing file leaves no rows, so complete() fails and the test asks for a recording
        // instead of indexing rows.
        if (!f.open(QIODevice::ReadOnly))
            return;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine().trimmed();
            // A line that is not a JSON array becomes an empty row; its answers then read as
            // undefined values and fail the comparison.
            if (!line.isEmpty())
                m_rows.append(QJsonDocument::fromJson(line).array());
        }
    }

    // The rows are written when the table goes out of scope, so a test stopped midway by an ASSERT
    // still writes the rows gathered up to then.
    ~Table()
    {
        if (!recording())
            return;
        QFile f(m_path);
        // Truncate replaces the whole recording, so it holds only this run's rows.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ADD_FAILURE() << "cannot write " << m_path.toStdString();
            return;
        }
        for (const QJsonArray &row : m_rows)
            f.write(QJsonDocument(row).toJson(QJsonDocument::Compact) + '\n');
    }

    // In checking mode the count must be exactly kRounds, which is what makes row(round) and
    // answer(round, ...) stay in range.
    bool complete() const { return recording() || m_rows.size() == kRounds; }
    QString path() const { return m_path; }
    // There is no bounds check; callers rely on the table having been found complete.
    const QJsonArray &row(int round) const { return m_rows[round]; }
    // Recording: the answers are stored after the inputs. Checking: true when they are the recorded ones.
    ::testing::AssertionResult answer(int round, const QJsonArray &inputs, const QJsonArray &answers)
    {
        if (recording()) {
            QJsonArray row = inputs;
            for (const QJsonValue &a : answers)
                row.append(a);
            m_rows.append(row);
            return ::testing::AssertionSuccess();
        }
        // The row holds the inputs first; answer i sits at position inputs.size() + i. The inputs
        // are not compared, since in checking mode they were read from this same row.
        const QJsonArray recorded = m_rows[round];
        for (qsizetype i = 0; i < answers.size(); ++i) {
            // QJsonArray::at gives an undefined value past the end, so a row too short for the
            // answers fails here.
            if (recorded.at(inputs.size() + i) != answers.at(i))
                return ::testing::AssertionFailure()
                       << "answer " << i << " is "
                       << QJsonDocument(answers).toJson(QJsonDocument::Compact).toStdString() << ", recorded "
                       << QJsonDocument(recorded).toJson(QJsonDocument::Compact).toStdString();
        }
        return ::testing::AssertionSuccess();
    }

private:
    QString m_path;
    QList<QJsonArray> m_rows;
};

// An ASSERT, so that the test ends before any row of an incomplete table is read.
#define ASSERT_TABLE_COMPLETE(table)                                                                                   \
    ASSERT_TRUE(table.complete()) << table.path().toStdString() << ": record it (scripts/record-recognisers.sh)"

} // namespace

TEST(RecogniserEquivalence, ConvertDateAnswersAndConfirmsAsRecorded)
{
    Table table(u"convert-date"_s);
    ASSERT_TABLE_COMPLETE(table);
    // A fixed clock keeps the answers that depend on today's date reproducible.
    Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)), 0);
    TDateHelper::initialize();
    QRandomGenerator rng(20240615);
    const QString formats[] = {QString(), u"m/d/y"_s, u"d/m/y"_s, u"y/m/d"_s, u"dd/mm/yyyy"_s};
    const int years[] = {0, -1, 2019};
    QStringList recent; // texts come back, as the cells of a statement do
    for (int round = 0; round < kRounds; ++round) {
        // At each block of 500 rounds the locale, dot switch, current year and preferred format
        // are set afresh. For example, round 1000 gives the French locale, the dot switch on, year
        // 2024 and formats[1 + 2 % 3], that is "y/m/d".
        if (round % 500 == 0) { // the state the recognisers read changes between calls
            useLocale(round / 500);
            TDateHelper::ConsiderDotAsSeparator(round % 1000 == 0);
            TDateHelper::SetCurrentYear(round % 1500 == 0 ? 2070 : 2024);
            TDateHelper::SetPreferredDateFormat(formats[1 + (round / 500) % 3]);
        }
        // The increment builds on the block's year: at round 150 the year set at round 0 is 2070,
        // so it becomes 2071.
        if (round % 300 == 150) // one kind of change at a time as well
            TDateHelper::SetCurrentYear(TDateHelper::CurrentYear() + 1);
        // Round 200 sets 2018 + 200 % 7, that is 2022.
        if (round % 400 == 200)
            TDateHelper::StatementYear = 2018 + round % 7;
        // The name is changed in place, without a new locale, and it stays until the next
        // useLocale call.
        if (round % 700 == 350)
            FormatSettings().LongMonthNames[0] = u"Quorl"_s;
        if (round % 900 == 450)
            FormatSettings().DateSeparator = u'.';
        // Rounds 550, 1650, 2750 and 3850 move the clock to the first day of 2021 plus round % 5;
        // at round 550 that is 2021.
        if (round % 1100 == 550) // the clock decides some confirmations
            Clock::setFixed(QDateTime(QDate(2021 + round % 5, 1, 1), QTime(12, 0)), 0);
        QString s;
        QString format;
        int year = 0;
        if (recording()) {
            // Once more than ten texts are kept, one in three is a repeat. The && skips the draw
            // while the list is short, so the order of these draws is part of what a fixed seed
            // reproduces.
            s = recent.size() > 10 && rng.bounded(3) == 0 ? recent[rng.bounded(int(recent.size()))]
                : rng.bounded(2)                          ? randomDateText(rng)
                                                          : randomText(rng);
            recent.append(s);
            // Only the 60 latest texts are kept for repeats.
            if (recent.size() > 60)
                recent.removeFirst();
            format = formats[rng.bounded(5)];
            year = years[rng.bounded(3)];
        } else {
            // Columns 0 to 2 hold the text, the format and the year, in the order answer() is
            // given them.
            s = table.row(round).at(0).toString();
            format = table.row(round).at(1).toString();
            year = table.row(round).at(2).toInt();
        }
        SCOPED_TRACE((u"round "_s + QString::number(round) + u": "_s + s + u" | "_s + format).toStdString());

        // Preset to -1 so that a call which writes no date is recorded as -1.
        TDate got = -1;
        const bool ok = TDateHelper::ConvertDate(s, got, format, year);
        // The confirmed format is read after the call, so any change the call makes to it is
        // recorded too.
        ASSERT_TRUE(table.answer(round, {s, format, year}, {ok, number(got), TDateHelper::ConfirmedDateFormat()}));
    }
    // Later tests get the real clock back.
    Clock::reset();
}

TEST(RecogniserEquivalence, MonthWordsAsRecorded)
{
    Table table(u"month-words"_s);
    ASSERT_TABLE_COMPLETE(table);
    QRandomGenerator rng(77);
    for (int round = 0; round < kRounds; ++round) {
        // Sixteen blocks of 250 rounds cycle the four locales four times.
        if (round % 250 == 0)
            useLocale(round / 250);
        // At round 0 this runs after useLocale, so the changed name is in place from the first
        // round on.
        if (round % 700 == 0) // names changed in place, not through a new locale
            FormatSettings().ShortMonthNames[3] = u"Quorl"_s;
        // When checking, the generator is never drawn from; every text comes from the table.
        const QString s = !recording()     ? table.row(round).at(0).toString()
                          : rng.bounded(2) ? randomDateText(rng)
                                           : randomText(rng);
        SCOPED_TRACE((u"round "_s + QString::number(round) + u": "_s + s).toStdString());
        ASSERT_TRUE(table.answer(round, {s}, {TDateHelper::MonthToEnglish(s), TDateHelper::LocateMonth(s)}));
    }
    // the locale's own names count, and a new locale replaces them
    InitFormatSettings(QLocale(QLocale::Dutch, QLocale::Netherlands));
    EXPECT_EQ(TDateHelper::LocateMonth(u"MAA"_s), 3);
    FormatSettings().LongMonthNames[2] = u"Quorlmonth"_s;
    EXPECT_EQ(TDateHelper::LocateMonth(u"QUORLM"_s), 3);
    testsupport::useUsFormatSettings();
    // Once the US settings are back, the changed name is gone and 0 means no month was found.
    EXPECT_EQ(TDateHelper::LocateMonth(u"QUORLM"_s), 0);
}

TEST(RecogniserEquivalence, KeywordMatchingAsRecorded)
{
    // the payment rule looks for a P first: nothing else folds to p
    for (char32_t c = 1; c < 0x10000; ++c) {
        // Lone surrogates are skipped, since they do not stand for a character by themselves.
        if (c == u'p' || c == u'P' || (c >= 0xD800 && c < 0xE000))
            continue;
        ASSERT_NE(QString(QChar(char16_t(c))).compare(u"p"_s, Qt::CaseInsensitive), 0) << int(c);
    }
    Table table(u"keywords"_s);
    ASSERT_TABLE_COMPLETE(table);
    QRandomGenerator rng(5);
    // Quoted, comma-separated lists, among them a list of one empty item and an empty string; the
    // index drawn below ranges over all seven.
    const QString lists[] = {
        u"\"JAN\",\"FEB\",\"MAR\""_s,
        u"\"DATE\",\"POSTING DATE\",\"TRANS. DATE\""_s,
        u"\"PAYMENTS\",\"CHECK\""_s,
        u"\"AMOUNT\""_s,
        u"\"\""_s,
        QString(),
        u"\"D\u00c9BIT\",\"memo\""_s,
    };
    for (int round = 0; round < kRounds; ++round) {
        QString value;
        QString list;
        QString extra;
        QStringList headers;
        QStringList exclude;
        QString negative;
        if (recording()) {
            value = randomText(rng);
            // a list made on the fly as well as the constant ones
            list = rng.bounded(4) == 0 ? u"\""_s + randomText(rng) + u"\",\"X\""_s : lists[rng.bounded(7)];
            extra = rng.bounded(3) == 0 ? randomText(rng) : QString();
            // The third header is the value itself, so the header list always holds the text that
            // was matched on its own.
            headers = {randomText(rng), randomText(rng) + u" #2"_s, value};
            // The exclude list is passed by pointer and recorded again after the call, so any
            // change MatchList makes to it is compared.
            exclude = {randomText(rng).toUpper()};
            negative = rng.bounded(2) ? QString() : lists[rng.bounded(7)];
        } else {
            const QJsonArray &row = table.row(round);
            value = row.at(0).toString();
            list = row.at(1).toString();
            extra = row.at(2).toString();
            headers = textsOf(row.at(3));
            exclude = textsOf(row.at(4));
            negative = row.at(5).toString();
        }
        // Six input columns; the answers start at column 6.
        const QJsonArray inputs{value, list, extra, texts(headers), texts(exclude), negative};
        SCOPED_TRACE((u"round "_s + QString::number(round) + u": "_s + value + u" | "_s + list).toStdString());
        QJsonArray answers{TMatchHelper::normalizedValue(value)};
        // Four Match calls cover every combination of exact and start.
        for (const bool exact : {false, true}) {
            for (const bool start : {false, true})
                answers.append(TMatchHelper::Match(value, list, exact, start, extra));
        }
        // These flags come from the round number and are not stored, so changing any of these
        // formulas changes the answers while the inputs stay the same.
        const bool start = round % 2 == 1;
        const bool negativeStart = round % 3 == 1;
        const bool dry = round % 5 == 0;
        answers.append(
            TMatchHelper::MatchList(headers, list, false, start, extra, &exclude, negative, negativeStart, dry));
        answers.append(texts(exclude));
        ASSERT_TRUE(table.answer(round, inputs, answers));
    }
}

TEST(RecogniserEquivalence, AmountsAsRecorded)
{
    Table table(u"amounts"_s);
    ASSERT_TABLE_COMPLETE(table);
    QRandomGenerator rng(99);
    for (int round = 0; round < kRounds; ++round) {
        // The separator is set for this round only, a comma in odd rounds and a dot in even ones.
        const DecimalSeparatorScope separator(round % 2 ? u',' : u'.');
        QString s;
        if (recording()) {
            s = randomText(rng);
            // One text in three is padded with blanks and a tab.
            if (rng.bounded(3) == 0)
                s = u"  "_s + s + u"\t"_s;
        } else {
            s = table.row(round).at(0).toString();
        }
        SCOPED_TRACE((u"round "_s + QString::number(round) + u": "_s + s).toStdString());
        QJsonArray answers{TAmountHelper::AmountCleanup(s)};
        for (const bool strict : {false, true}) {
            // The value is reset to -1 before each call, so a value left unwritten shows in the
            // table.
            double got = -1;
            answers.append(TAmountHelper::TryConvertAmount(s, got, strict));
            answers.append(number(got));
        }
        ASSERT_TRUE(table.answer(round, {s}, answers));
    }
}

// Twice: the first call may only set up what the second one remembers.
bool convert(const QString &s, TDate &d, const QString &format)
{
    // The confirmed format is saved and put back before the second call, so both calls start from
    // the same confirmed format; the second must then agree with the first on its result, its date
    // and the confirmed format it leaves.
    TDate first = -1;
    const QString confirmed = TDateHelper::ConfirmedDateFormat();
    // An empty format selects the overload without a format argument.
    const bool ok = format.isEmpty() ? TDateHelper::ConvertDate(s, first, 0)
                                     : TDateHelper::ConvertDate(s, first, format, 0);
    const QString confirmedFirst = TDateHelper::ConfirmedDateFormat();
    TDateHelper::SetConfirmedDateFormat(confirmed);
    // The caller's date comes from the second call, and the return value from the first.
    const bool again = format.isEmpty() ? TDateHelper::ConvertDate(s, d, 0) : TDateHelper::ConvertDate(s, d, format, 0);
    EXPECT_EQ(again, ok) << s.toStdString();
    EXPECT_EQ(d, first) << s.toStdString();
    EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), confirmedFirst) << s.toStdString();
    return ok;
}

// Remembered answers are dropped when what they were made under changes: the same text, order and year then
// give another answer.
TEST(RecogniserEquivalence, RememberedDatesFollowTheState)
{
    // The fixed clock sets the date that the confirmations below depend on.
    Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)), 0);
    TDateHelper::initialize();
    TDateHelper::GetDateSeparators();
    TDate d = 0;

    // 60 is 1960 only while the two-digit window reaches it
    EXPECT_FALSE(convert(u"1/2/60"_s, d, u"m/d/y"_s));
    TDateHelper::SetCurrentYear(2040);
    EXPECT_TRUE(convert(u"1/2/60"_s, d, u"m/d/y"_s));
    // 780 / 1440 of a day is 780 minutes, that is 13:00 on that day.
    EXPECT_EQ(d, rtl::encodeDate(1960, 1, 2) + 780.0 / 1440.0);
    TDateHelper::SetCurrentYear(2024);

    // the locale's month names
    EXPECT_FALSE(convert(u"5 Quorl 2020"_s, d, u"d/m/y"_s));
    FormatSettings().LongMonthNames[0] = u"Quorl"_s;
    EXPECT_TRUE(convert(u"5 Quorl 2020"_s, d, u"d/m/y"_s));
    // Restoring the US settings drops the name put in place above, so the remembered answer must
    // go too.
    testsupport::useUsFormatSettings();
    EXPECT_FALSE(convert(u"5 Quorl 2020"_s, d, u"d/m/y"_s));

    // the dot switch and the separators
    EXPECT_TRUE(convert(u"1.2.2020"_s, d, u"m/d/y"_s));
    TDateHelper::ConsiderDotAsSeparator(false);
    EXPECT_FALSE(convert(u"1.2.2020"_s, d, u"m/d/y"_s));
    TDateHelper::ConsiderDotAsSeparator(true);
    EXPECT_TRUE(convert(u"1/2/2020"_s, d, u"m/d/y"_s));
    // The changed separator takes effect only through the call that follows; after it, the slash
    // text fails and the date is expected to be 0.
    FormatSettings().DateSeparator = u'0'; // read when the separators are made again
    TDateHelper::ConsiderDotAsSeparator(true);
    EXPECT_FALSE(convert(u"1/2/2020"_s, d, u"m/d/y"_s));
    EXPECT_EQ(d, 0);
    testsupport::useUsFormatSettings();
    TDateHelper::ConsiderDotAsSeparator(true);

    // the year for dates without one
    EXPECT_TRUE(convert(u"1/2"_s, d, u"m/d/y"_s));
    // A date without a year takes the statement year, and changing that year must change the
    // answer.
    EXPECT_EQ(rtl::toQDate(d).year(), TDateHelper::StatementYear);
    TDateHelper::StatementYear = 2011;
    EXPECT_TRUE(convert(u"1/2"_s, d, u"m/d/y"_s));
    EXPECT_EQ(rtl::toQDate(d).year(), 2011);

    // a confirmation that asked the clock is asked again, one that did not is made again
    TDateHelper::SetPreferredDateFormat(u"m/d/y"_s);
    // 13 cannot be a month, so the preferred "m/d/y" gives way and "d/m/y" is confirmed.
    EXPECT_TRUE(convert(u"13/01/24"_s, d, QString()));
    EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), u"d/m/y"_s);
    TDateHelper::SetConfirmedDateFormat(u"m/d/y"_s);
    // With the clock moved, the text with a two-digit year keeps "m/d/y" as its confirmation.
    Clock::setFixed(QDateTime(QDate(2050, 6, 15), QTime(12, 0)), 0);
    EXPECT_TRUE(convert(u"13/01/24"_s, d, QString()));
    EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), u"m/d/y"_s);
    // Run twice so that the second pass meets a remembered answer; with a four-digit year the
    // confirmation is "d/m/y" both times.
    for (int i = 0; i < 2; ++i) {
        TDateHelper::SetConfirmedDateFormat(u"m/d/y"_s);
        EXPECT_TRUE(convert(u"13/01/2020"_s, d, QString()));
        EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), u"d/m/y"_s);
    }
    // Resets the clock so that later tests see the real one.
    Clock::reset();
}
