#include <gtest/gtest.h>

#include <random>

#include "TestSupport.h"
#include "formats/CSVParser.h"
#include "model/DateHelper.h"
#include "model/utils_cmd.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList split(const QString &line, QChar separator = u',')
{
    QStringList cells{u"left over"_s};
    ParseCSVLine(line, cells, separator);
    return cells;
}

// The repair as written: re-check the whole joined line after every join. Quadratic, but plainly right.
void normalizeLinesByRescanning(QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        lines[i] = DeQuote(lines[i]);
        while (TakeAnotherLine(lines[i]) && i + 1 < lines.size()) {
            lines[i] = lines[i] + u' ' + lines[i + 1];
            lines.removeAt(i + 1);
            lines[i] = DeQuote(lines[i]);
        }
    }
}

// The splitter as first written, quadratic on a field of many quotes, kept as the reference of its results.
void parseCSVLineAsFirstWritten(const QString &line, QStringList &cells, QChar separator)
{
    const QChar quote = u'"';
    const auto finish = [&](const QString &field) {
        QString f = rtl::trim(field);
        while (f.size() >= 3 && f.front() == quote && f.back() == quote)
            f = f.mid(1, f.size() - 2);
        f = rtl::trim(f);
        cells.append(f);
        const TDateReading reading = TDateHelper::ReadDate(DefaultLoadContext(), f, TDateHelper::GetCurrentDateFormat(),
                                                           0);
        if (TDateHelper::IsDotConsideredAsSeparator() && reading.ok && reading.wholeCell
            && (f.contains(u'/') || f.contains(u'-')))
            TDateHelper::ConsiderDotAsSeparator(false);
    };
    cells.clear();
    const qsizetype length = line.size();
    QString s = rtl::trim(line);
    if (s.size() >= 2 && s.front() == quote && s.back() == quote) {
        const QString inner = s.mid(1, s.size() - 2);
        if (inner.contains(separator) && !inner.contains(quote))
            s = inner;
    }
    s = FixSpace(s);
    bool inQuotes = false;
    QString field;
    for (qsizetype p = 1; p <= length; ++p) {
        const bool present = p <= s.size();
        const QChar c = present ? s[p - 1] : QChar();
        bool ended = false;
        if (present && c == quote && !inQuotes) {
            inQuotes = true;
        } else if (present && c == quote && p < length && p + 1 <= s.size() && s[p] == quote) {
            field += quote;
            ++p;
        } else if (present && c == quote) {
            inQuotes = false;
        } else if (present && c == separator && !inQuotes) {
            finish(field);
            field.clear();
            ended = true;
        } else if (present) {
            field += c;
        }
        if (p == length && !ended) {
            finish(field);
            field.clear();
        }
        if (present && c == separator && p == length)
            cells.append(QString());
    }
}

class CSVLines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::useUsFormatSettings(); // a decimal-comma test before must not leave its locale behind
        initCSVParser();
        TDateHelper::initialize();
    }
};

} // namespace

TEST_F(CSVLines, ParseCSVLineSplitsQuotedAndPlainFields)
{
    const struct
    {
        QString line;
        QStringList cells;
    } cases[] = {
        {u"a,b,"_s, {u"a"_s, u"b"_s, QString()}},
        // the line is walked to its untrimmed length: the blank after the comma must not add a fourth cell
        {u"a,b, "_s, {u"a"_s, u"b"_s, QString()}},
        {u",,"_s, {QString(), QString(), QString()}},
        {u" a , b "_s, {u"a"_s, u"b"_s}},
        {QString(), {}},
        {u"   "_s, {QString()}},
        {u"1,\"x,y\",2"_s, {u"1"_s, u"x,y"_s, u"2"_s}},
        {u"\"He said \"\"hi\"\"\""_s, {u"He said \"hi\""_s}},
        {u"ab\"cd\"ef"_s, {u"abcdef"_s}},
        {u"ab\",cd\"ef,g"_s, {u"ab,cdef"_s, u"g"_s}},
        // an unclosed quote swallows the rest; a comma at the very end still gives an empty cell
        {u"a,\"bc,d,"_s, {u"a"_s, u"bc,d,"_s, QString()}},
        {u"a,\"bc,d"_s, {u"a"_s, u"bc,d"_s}},
        {u"\"a,b,c\""_s, {u"a"_s, u"b"_s, u"c"_s}},
        {u"\"a;b\""_s, {u"a;b"_s}},
        {u"a\u00A0b,c"_s, {u"a b"_s, u"c"_s}},
        // quote pairs around a field are stripped as long as they last
        {u"\"\"\"x\"\"\",y"_s, {u"x"_s, u"y"_s}},
        {u"\"\""_s, {QString()}},
        {u"\""_s, {QString()}},
        {u"\"a\"\"  "_s, {u"a\""_s}},
        {u"x,\""_s, {u"x"_s, QString()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(split(c.line), c.cells);
    }
}

TEST_F(CSVLines, ParseCSVLineMatchesTheFirstSplitterOnRandomLines)
{
    // Quote runs of every length around blanks, separators and dates, so that quote pairs, unclosed quotes,
    // whole-line quotes and the dot rule all meet.
    const QString pieces[] = {u"\""_s,     u"\"\""_s,      u"\"\"\""_s,    u","_s,
                              u";"_s,      u"a"_s,         u" "_s,         u"\t"_s,
                              u"\u00A0"_s, u"\u0001"_s,    u"1/2/2020"_s,  u"2020.01.31"_s,
                              u"-"_s,      u"13.1.2020"_s, u"1/13/2020"_s, u"13.1.2020,13.1.2020"_s};
    std::mt19937 random(20261217);
    // one list split into again and again, whose cells are written over unless a copy of them is kept
    QStringList reused;
    QStringList kept;
    QStringList keptAsWas;
    for (int round = 0; round < 20000; ++round) {
        QString line;
        const int length = int(random() % 12);
        for (int j = 0; j < length; ++j)
            line += pieces[random() % std::size(pieces)];
        // now and then a separator that is also a blank, a no-break space or a quote
        const QChar odd[] = {u' ', u'\t', QChar(0x00A0), u'"'};
        const QChar separator = random() % 8 ? (random() % 4 ? u',' : u';') : odd[random() % std::size(odd)];
        SCOPED_TRACE(line.toStdString());
        TDateHelper::ConsiderDotAsSeparator(true);
        TDateHelper::SetConfirmedDateFormat(u"y/m/d"_s);
        QStringList expected{u"left over"_s};
        parseCSVLineAsFirstWritten(line, expected, separator);
        const bool expectedDots = TDateHelper::IsDotConsideredAsSeparator();
        TDateHelper::ConsiderDotAsSeparator(true);
        QStringList actual{u"left over"_s};
        ParseCSVLine(line, actual, separator);
        ASSERT_EQ(TDateHelper::ConfirmedDateFormat(), u"y/m/d"_s); // the dot rule's readings prove nothing
        ASSERT_EQ(actual, expected);
        for (qsizetype i = 0; i < actual.size(); ++i) // a cell that never got a character is a null text
            ASSERT_EQ(actual[i].isNull(), expected[i].isNull()) << i;
        ASSERT_EQ(TDateHelper::IsDotConsideredAsSeparator(), expectedDots);
        SplitCSVLine(line, reused, separator);
        ASSERT_EQ(reused, expected);
        for (qsizetype i = 0; i < reused.size(); ++i)
            ASSERT_EQ(reused[i].isNull(), expected[i].isNull()) << i;
        ASSERT_EQ(kept, keptAsWas);
        if (random() % 2) {
            kept = reused.mid(0, random() % 3); // a row whose first cells the caller keeps
            keptAsWas.clear();
            for (const QString &cell : std::as_const(kept))
                keptAsWas << QString(cell.constData(), cell.size());
        }
    }
}

// Lines of plain fields and fields quoted whole are split by their separators and quotes found in one pass: the
// same cells, long lines and lines of more fields than that pass keeps included.
TEST_F(CSVLines, PlainLinesSplitAsTheFirstSplitterDoes)
{
    const QStringList pieces{u","_s,
                             u";"_s,
                             u"a"_s,
                             u"Miete Wohnung 4"_s,
                             u" "_s,
                             u"\t"_s,
                             u"\u0001"_s,
                             u"-75,55"_s,
                             u"01.02.2024"_s,
                             u"\u00e9"_s,
                             u"\u00A0"_s,
                             u"\"Gehalt, ref 1\""_s,
                             u"\"\""_s,
                             u"\" ;x \""_s,
                             u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"_s};
    std::mt19937 random(20261218);
    QStringList reused;
    for (int round = 0; round < 20000; ++round) {
        QString line;
        const int length = int(random() % (round % 50 == 0 ? 400 : 24));
        for (int j = 0; j < length; ++j)
            line += pieces[random() % pieces.size()];
        const QChar separators[] = {u',', u';', u' ', u'\t'};
        const QChar separator = separators[random() % std::size(separators)];
        SCOPED_TRACE(line.toStdString());
        TDateHelper::ConsiderDotAsSeparator(true);
        QStringList expected{u"left over"_s};
        parseCSVLineAsFirstWritten(line, expected, separator);
        SplitCSVLine(line, reused, separator);
        ASSERT_EQ(reused, expected);
        for (qsizetype i = 0; i < reused.size(); ++i)
            ASSERT_EQ(reused[i].isNull(), expected[i].isNull()) << i;
    }
}

// A line of separators alone gives empty cells that are null texts, sharing no allocation; a line of more cells than
// a worksheet has columns gives that many, whatever its quotes, and the rest of it is not read.
TEST_F(CSVLines, LinesOfManyCellsGiveNullCellsUpToAWorksheetsWidth)
{
    const auto repeated = [](const QString &piece, qsizetype times) {
        QString s;
        for (qsizetype i = 0; i < times; ++i)
            s += piece;
        return s;
    };
    const struct
    {
        const char *name;
        QString line;
        QChar separator;
        qsizetype cells;
        QString first, middle, last; // null: an empty cell
    } cases[] = {
        {"a few commas", repeated(u","_s, 300), u',', 301, {}, {}, {}},
        {"one short of the width", repeated(u";"_s, MaxLineCells - 1), u';', MaxLineCells, {}, {}, {}},
        {"the width", repeated(u";"_s, MaxLineCells), u';', MaxLineCells, {}, {}, {}},
        {"ten times the width", repeated(u","_s, 10 * MaxLineCells), u',', MaxLineCells, {}, {}, {}},
        {"filled cells", repeated(u"x\t"_s, MaxLineCells + 10), u'\t', MaxLineCells, u"x"_s, u"x"_s, u"x"_s},
        {"a quoted cell first",
         u"\"a,b\""_s + repeated(u","_s, 2 * MaxLineCells),
         u',',
         MaxLineCells,
         u"a,b"_s,
         {},
         {}},
        // the empty cell that a separator in an unclosed quote at the end adds would be one too many
        {"an unclosed quote at the end",
         repeated(u","_s, MaxLineCells - 1) + u"\"x,"_s,
         u',',
         MaxLineCells,
         {},
         {},
         u"x,"_s},
    };
    QStringList cells;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SplitCSVLine(c.line, cells, c.separator);
        ASSERT_EQ(cells.size(), c.cells);
        EXPECT_EQ(cells.first(), c.first);
        EXPECT_EQ(cells.first().isNull(), c.first.isNull());
        EXPECT_EQ(cells.last(), c.last);
        EXPECT_EQ(cells.last().isNull(), c.last.isNull());
        qsizetype unlike = 0;
        for (qsizetype i = 1; i + 1 < cells.size(); ++i)
            unlike += cells[i] != c.middle || cells[i].isNull() != c.middle.isNull() ? 1 : 0;
        EXPECT_EQ(unlike, 0);
    }
}

TEST_F(CSVLines, ParseCSVLineUsesTheGivenSeparator)
{
    EXPECT_EQ(split(u"a;b,c"_s, u';'), (QStringList{u"a"_s, u"b,c"_s}));
    EXPECT_EQ(split(u"a\tb\t\tc"_s, u'\t'), (QStringList{u"a"_s, u"b"_s, QString(), u"c"_s}));
    // a trailing tab is trimmed away before the walk
    EXPECT_EQ(split(u"a\tb\t"_s, u'\t'), (QStringList{u"a"_s, u"b"_s}));
}

TEST_F(CSVLines, ParseCSVLineSwitchesDotsOffOnADateWithSlashOrDash)
{
    const struct
    {
        QString line;
        bool dotsStayOn;
    } cases[] = {
        {u"01/02/2020,5.00"_s, false},
        {u"2020-01-31,5.00"_s, false},
        {u"2020.01.31,5.00"_s, true},
        {u"a/b,5.00"_s, true},
        {u"2020-01-31 10:30:00,5.00"_s, false},
        {u"03.04.2024,2018-03-30T17:47:21 card 2018-11"_s, true},
        {u"03.04.2024,-75.55,-13.1.2020"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        TDateHelper::ConsiderDotAsSeparator(true);
        split(c.line);
        EXPECT_EQ(TDateHelper::IsDotConsideredAsSeparator(), c.dotsStayOn);
    }
}

TEST_F(CSVLines, SeparatorsWithCurrentReordersTheSharedListForGood)
{
    EXPECT_EQ(Separators(), (QStringList{u","_s, u"\t"_s, u";"_s, u"|"_s}));
    EXPECT_EQ(SeparatorsWithCurrent(u';'), (QStringList{u";"_s, u","_s, u"\t"_s, u"|"_s}));
    EXPECT_EQ(SeparatorsWithCurrent(u','), (QStringList{u","_s, u";"_s, u"\t"_s, u"|"_s}));
    EXPECT_EQ(SeparatorsWithCurrent(u'#'), (QStringList{u"#"_s, u","_s, u";"_s, u"\t"_s, u"|"_s}));
    EXPECT_EQ(Separators().size(), 5);

    initCSVParser();
    EXPECT_EQ(Separators(), (QStringList{u","_s, u"\t"_s, u";"_s, u"|"_s}));
}

TEST_F(CSVLines, GuessSeparatorTakesTheMostCellsAndTheCurrentOnTies)
{
    const struct
    {
        const char *name;
        QStringList lines;
        QChar current;
        QChar expected;
    } cases[] = {
        {"semicolons", {u"a;b;c"_s}, u',', u';'},
        {"tabs", {u"a\tb"_s, u"c\td"_s}, u',', u'\t'},
        {"bars", {u"a|b|c"_s, u"d,e"_s}, u',', u'|'},
        {"no candidate", {u"a"_s}, u',', u','},
        {"tie keeps current comma", {u"a;b,c"_s}, u',', u','},
        {"tie keeps current semicolon", {u"a;b,c"_s}, u';', u';'},
        // the padding run is removed first: "xy" is one cell whatever the candidate
        {"padding run", {u"x; ; ; ; ,y"_s}, u',', u','},
        {"padding run, semicolon current", {u"x; ; ; ; ,y"_s}, u';', u';'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        initCSVParser();
        EXPECT_EQ(GuessSeparator(c.lines, c.current), c.expected);
    }
}

TEST_F(CSVLines, GuessSeparatorReadsOnlyTwentyLines)
{
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << u"a,b"_s;
    for (int i = 0; i < 100; ++i)
        lines << u"a;b;c;d;e"_s;
    EXPECT_EQ(GuessSeparator(lines, u';'), u',');
}

TEST_F(CSVLines, GuessSeparatorOnNoLinesLeavesTheCandidatesAlone)
{
    EXPECT_EQ(GuessSeparator({}, u';'), u';');
    EXPECT_EQ(Separators(), (QStringList{u","_s, u"\t"_s, u";"_s, u"|"_s}));
}

TEST_F(CSVLines, DeQuoteUnwrapsOnlyLinesQuotedAsAWhole)
{
    const struct
    {
        QString line;
        QString expected;
    } cases[] = {
        {u"\"\"\""_s, u"\"\"\""_s},
        {u"\"\"\"\""_s, u"\""_s},
        {u"\"abc\""_s, u"\"abc\""_s},
        {u"\"\"\"a\"\",\"\"b\"\"\""_s, u"\"a\",\"b\""_s},
        {u"\"a;\"\"b\"\"\""_s, u"a;\"b\""_s},
        {u"\"x\"\"y\"\"\""_s, u"x\"y\""_s},
        // an ordinary line whose first field is quoted and whose last field ends in an escaped quote
        {u"\"2020-01-02\",\"Pay \"\"Bob\"\"\""_s, u"\"2020-01-02\",\"Pay \"\"Bob\"\"\""_s},
        {u"\"a\"\t\"b \"\"c\"\"\""_s, u"\"a\"\t\"b \"\"c\"\"\""_s},
        {u"\"a\"|\"\"\"\""_s, u"\"a\"|\"\"\"\""_s},
        // the opening field closes before a blank, not a separator: still wrapped whole
        {u"\"a\" b\"\"\""_s, u"a\" b\""_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(DeQuote(c.line), c.expected);
    }
}

TEST_F(CSVLines, DeQuoteKeepsAnOrdinaryLineInTwoCells)
{
    QStringList lines{u"\"2020-01-02\",\"Pay \"\"Bob\"\"\""_s};
    NormalizeLines(lines);
    EXPECT_EQ(split(lines.value(0)), (QStringList{u"2020-01-02"_s, u"Pay \"Bob\""_s}));
}

TEST_F(CSVLines, TakeAnotherLineOnAnOddQuoteCount)
{
    EXPECT_TRUE(TakeAnotherLine(u"a,\"b"_s));
    EXPECT_TRUE(TakeAnotherLine(u"\"\"\""_s));
    EXPECT_FALSE(TakeAnotherLine(u"a,\"\"b"_s));
    EXPECT_FALSE(TakeAnotherLine(u"abc"_s));
    EXPECT_FALSE(TakeAnotherLine(QString()));
}

TEST_F(CSVLines, NormalizeLinesJoinsQuotedFieldsOverLineBreaks)
{
    const struct
    {
        const char *name;
        QStringList lines;
        QStringList expected;
    } cases[] = {
        {"two lines", {u"a,\"b"_s, u"c\",d"_s, u"e"_s}, {u"a,\"b c\",d"_s, u"e"_s}},
        {"three lines", {u"a,\"b"_s, u"c"_s, u"d\",e"_s, u"f"_s}, {u"a,\"b c d\",e"_s, u"f"_s}},
        {"open at the end", {u"x"_s, u"a,\"b"_s}, {u"x"_s, u"a,\"b"_s}},
        {"open to the end", {u"a,\"b"_s, u"c"_s, u"d"_s}, {u"a,\"b c d"_s}},
        {"wrapped whole", {u"\"\"\"a\"\",\"\"b\"\"\""_s, u"x"_s}, {u"\"a\",\"b\""_s, u"x"_s}},
        // the join makes a line wrapped whole, which is unwrapped and then balanced
        {"wrapped by the join", {u"\"\"\"a"_s, u"b\"\"\""_s, u"c"_s}, {u"\"a b\""_s, u"c"_s}},
        {"empty", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines = c.lines;
        NormalizeLines(lines);
        EXPECT_EQ(lines, c.expected);
    }
}

TEST_F(CSVLines, NormalizeLinesMatchesRescanningTheJoinedLine)
{
    // Lines built from quote-heavy pieces, so that joins, whole-line quotes and both kinds of opening field meet.
    const QString pieces[] = {u"\""_s, u"\"\""_s, u"\"\"\""_s, u","_s, u";"_s, u"a"_s, u" "_s, u"\t"_s};
    std::mt19937 random(20240101);
    for (int round = 0; round < 2000; ++round) {
        QStringList lines;
        const int count = int(random() % 6);
        for (int i = 0; i < count; ++i) {
            QString line;
            const int length = int(random() % 8);
            for (int j = 0; j < length; ++j)
                line += pieces[random() % std::size(pieces)];
            lines << line;
        }
        QStringList expected = lines;
        normalizeLinesByRescanning(expected);
        QStringList actual = lines;
        NormalizeLines(actual);
        SCOPED_TRACE(lines.join(u"\u23CE"_s).toStdString());
        ASSERT_EQ(actual, expected);
    }
}

TEST_F(CSVLines, TrimStringsDeletesOnlyLeadingBlankLines)
{
    QStringList lines{QString(), u"  "_s, u"a"_s, QString(), u"b"_s};
    TrimStrings(lines);
    EXPECT_EQ(lines, (QStringList{u"a"_s, QString(), u"b"_s}));

    QStringList blank{u" "_s, u"\t"_s};
    TrimStrings(blank);
    EXPECT_TRUE(blank.isEmpty());
}

TEST_F(CSVLines, ParseTypesGivesOneLetterPerCell)
{
    EXPECT_EQ(ParseTypes({u"01/02/2020"_s, QString(), u"ACME"_s, u"12.50"_s, u"1000"_s}, u"E"_s), u"DESFN"_s);
    EXPECT_EQ(ParseTypes({u" "_s, u"(1,234.56)"_s, u"1,234"_s}, u"E"_s), u"EFN"_s);
    EXPECT_EQ(ParseTypes({}, u"E"_s), QString());
}

TEST_F(CSVLines, ParseTypesUnderADecimalComma)
{
    testsupport::useGermanFormatSettings();
    // "12,50" is a fraction under a decimal comma, "1000" stays whole
    EXPECT_EQ(ParseTypes({u"ACME"_s, u"12,50"_s, u"1000"_s}, u"E"_s), u"SFN"_s);
}
