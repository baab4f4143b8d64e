/*
 * Checks the layout side of CSV import against the vocabulary tables of header words. roleTables
 * links each table to the TCSVConfig member its words should fill, and the word tests loop over
 * every word of every table, so a word added to a table is tested with no new case. The remaining
 * tests cover DetectBody's choice of the header or first data line, isWithHeader's numeric check,
 * GetHeader's naming of columns, and the frame GetNewCSVConfig and GetConfigStrings give. Some
 * tests change process-wide state: the German format settings and the SetNoBodyDetection switch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "StatementFixture.h"
#include "TestSupport.h"
#include "formats/CSVParser.h"
#include "formats/CSVParserLayout.h"
#include "formats/CSVVocabulary.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Empty fixture: every TEST_F below gets its setup only from StatementFixture.
class CSVLayout : public StatementFixture
{
};

using vocabulary::Table;

// Each vocabulary row holds its alternatives as one UTF-16 string joined by '|'. The words come
// out in table order across all languages, with repeats kept.
QStringList wordsOf(Table table)
{
    QStringList words;
    for (const vocabulary::Words &row : vocabulary::rows(table))
        words += QString::fromUtf16(row.words).split(u'|');
    return words;
}

// An apostrophe, "/" or "#" leaves the header names but stays in a word: such a word never matches.
bool canMatch(const QString &word)
{
    // The word loops below skip such words instead of expecting a role for them.
    return !word.contains(u'\'') && !word.contains(u'/') && !word.contains(u'#');
}

// The tables of header words, the role each names, and the column a role is named beside when it is one only as a
// pair ("Credit" beside "Debit", "Gross" beside "Fee"; a lone debit or credit column is the amount).
struct RoleTable
{
    // The table whose words are tested.
    Table table;
    // Pointer to the TCSVConfig member that a word from this table should fill, read back through
    // config.*field.
    QString TCSVConfig::*field;
    // Header name added after the word when the role needs a partner column; empty means the word
    // is tested alone.
    QString partner = {};
};

const std::vector<RoleTable> &roleTables()
{
    // Built once on first use. Several tables may feed one field: three date tables feed
    // DateField, and two tables feed each money side.
    static const std::vector<RoleTable> tables = {
        {Table::Date, &TCSVConfig::DateField},
        {Table::DateStart, &TCSVConfig::DateField},
        {Table::DateAnywhere, &TCSVConfig::DateField},
        {Table::Credit, &TCSVConfig::AmountInField, u"Debit"_s},
        {Table::CreditExact, &TCSVConfig::AmountInField, u"Debit"_s},
        {Table::Debit, &TCSVConfig::AmountOutField, u"Credit"_s},
        {Table::DebitExact, &TCSVConfig::AmountOutField, u"Credit"_s},
        {Table::Amount, &TCSVConfig::AmountField},
        {Table::AmountExact, &TCSVConfig::AmountField},
        {Table::CurrencyCode, &TCSVConfig::AmountField},
        {Table::Check, &TCSVConfig::CheckField},
        {Table::Name, &TCSVConfig::NameField},
        {Table::Memo, &TCSVConfig::MemoField},
        {Table::Balance, &TCSVConfig::BalanceField},
        {Table::Currency, &TCSVConfig::CurrencyField},
        {Table::AccountType, &TCSVConfig::AccountTypeField},
        {Table::Marker, &TCSVConfig::ColumnTypeField},
        {Table::MarkerExact, &TCSVConfig::ColumnTypeField},
        {Table::Address, &TCSVConfig::AddressField},
        {Table::BankId, &TCSVConfig::BankIDField},
        {Table::Gross, &TCSVConfig::Split1Field, u"Fee"_s},
        {Table::Fee, &TCSVConfig::Split2Field, u"Gross"_s},
        {Table::Cleared, &TCSVConfig::ClearedField},
        {Table::Reimbursed, &TCSVConfig::ReimbursedField},
        {Table::InvestmentAction, &TCSVConfig::InvestmentActionField},
        {Table::Price, &TCSVConfig::PriceField},
        {Table::Commission, &TCSVConfig::CommissionField},
        {Table::Transferred, &TCSVConfig::AmountTransferredField},
        {Table::Item, &TCSVConfig::InvItemFIeld},
        {Table::Ticker, &TCSVConfig::TickerField},
        {Table::Reference, &TCSVConfig::ReferenceField},
        {Table::Security, &TCSVConfig::SecurityNameField},
        {Table::Quantity, &TCSVConfig::QuantityField},
    };
    return tables;
}

// Every word of a role's table gives a column of that name the role, in every language; a word two tables hold
// gives one of their roles. A date word that holds a money or balance word names no date ("Fecha valor" holds
// "Valor"): such a column is a value date or an amount beside the date.
TEST_F(CSVLayout, EveryHeaderWordNamesItsRole)
{
    // Two words count as one when their TMatchHelper::normalizedValue forms are equal, which is
    // how a word held by two tables is recognised.
    const auto same = [](const QString &a, const QString &b) {
        return TMatchHelper::normalizedValue(a) == TMatchHelper::normalizedValue(b);
    };
    // Normalised debit, credit, amount and balance words; a date word that contains any of them as
    // a substring is skipped below.
    QStringList barsDate;
    for (const Table table : {Table::Debit, Table::Credit, Table::Amount, Table::Balance})
        for (const QString &word : wordsOf(table))
            barsDate << TMatchHelper::normalizedValue(word);
    const auto namesNoDate = [&](const QString &word) {
        const QString w = TMatchHelper::normalizedValue(word);
        return std::any_of(barsDate.cbegin(), barsDate.cend(), [&w](const QString &b) { return w.contains(b); });
    };
    // Each word becomes the header, alone or followed by its partner, with a filler row. The check
    // passes when any role whose table holds the word, its own or another with an equal normalised
    // word, received exactly that word.
    for (const RoleTable &role : roleTables()) {
        for (const QString &word : wordsOf(role.table)) {
            if (!canMatch(word) || (role.field == &TCSVConfig::DateField && namesNoDate(word)))
                continue;
            SCOPED_TRACE(word.toStdString());
            TCSVConfig config = GetNewCSVConfig();
            GuessColumnsByNames({role.partner.isEmpty() ? word : word + u',' + role.partner, u"x"_s}, config);
            bool named = false;
            for (const RoleTable &other : roleTables()) {
                const QStringList words = wordsOf(other.table);
                const bool holds = &other == &role || std::any_of(words.cbegin(), words.cend(), [&](const QString &w) {
                    return same(w, word);
                });
                // Keeps named true once any table has matched; the loop still visits the rest.
                named = named || (holds && config.*other.field == word);
            }
            EXPECT_TRUE(named);
        }
    }
    // "Payment due date", "Debit card no.": no date, no amount
    for (const QString &word : wordsOf(Table::PreClaim)) {
        if (!canMatch(word))
            continue;
        SCOPED_TRACE(word.toStdString());
        TCSVConfig config = GetNewCSVConfig();
        GuessColumnsByNames({word + u",Date,Amount"_s, u"x"_s}, config);
        EXPECT_EQ(config.DateField, u"Date"_s);
        EXPECT_EQ(config.AmountField, u"Amount"_s);
    }
}

// Every language of the header words names a debit and a credit column, and has the words a marker column gives the
// side with.
TEST_F(CSVLayout, EveryLanguageHasItsDebitAndCreditWords)
{
    // Collects every language except Common that appears in any role table.
    std::set<vocabulary::Language> languages;
    for (const RoleTable &role : roleTables())
        for (const vocabulary::Words &row : vocabulary::rows(role.table))
            if (row.language != vocabulary::Language::Common)
                languages.insert(row.language);
    const auto has = [](std::initializer_list<Table> tables, vocabulary::Language language) {
        return std::any_of(tables.begin(), tables.end(), [language](Table table) {
            const auto rows = vocabulary::rows(table);
            return std::any_of(rows.begin(), rows.end(),
                               [language](const vocabulary::Words &row) { return row.language == language; });
        });
    };
    // At least 19 languages must be present, so a table emptied by mistake cannot pass this loop
    // with fewer languages.
    EXPECT_GE(languages.size(), 19u);
    for (const vocabulary::Language language : languages) {
        SCOPED_TRACE(int(language));
        // A language passes with its debit words in either the plain or the exact table, and
        // likewise for credit; each must also have marker words for both sides.
        EXPECT_TRUE(has({Table::Debit, Table::DebitExact}, language));
        EXPECT_TRUE(has({Table::Credit, Table::CreditExact}, language));
        EXPECT_TRUE(has({Table::DebitMarker}, language));
        EXPECT_TRUE(has({Table::CreditMarker}, language));
    }
}

// Every header word counts toward the line of names: with two more it makes a line the header.
TEST_F(CSVLayout, EveryHeaderWordMakesALineTheHeader)
{
    // Collects every header word: header-only words, pre-claimed words and all role tables.
    QStringList words = wordsOf(Table::HeaderOnly) + wordsOf(Table::PreClaim);
    for (const RoleTable &role : roleTables())
        words += wordsOf(role.table);
    for (const QString &word : std::as_const(words)) {
        if (!canMatch(word))
            continue;
        SCOPED_TRACE(word.toStdString());
        // "Date" and "Amount" alone score too little to make a header (see "two keywords are not
        // enough" below), so the line at index 1 wins only through the word between them.
        EXPECT_EQ(DetectBody({u"Bank statement"_s, u"Date,"_s + word + u",Amount"_s}, u','), 1);
    }
    // A name no table holds adds nothing, and the first line stays the answer.
    EXPECT_EQ(DetectBody({u"Bank statement"_s, u"Date,Kuup\u00e4ev,Amount"_s}, u','), 0); // no table holds it
}

TEST_F(CSVLayout, NewConfigIsEmptyWithLocaleSeparatorAndPreferredOrder)
{
    TCSVConfig config = GetNewCSVConfig();
    EXPECT_EQ(config.CDateFormat, u"m/d/y"_s);
    EXPECT_EQ(config.CFieldSeparator, u',');
    EXPECT_TRUE(config.CHasHeader);
    EXPECT_EQ(config.StartLine, 1);
    EXPECT_FALSE(config.ReadyWithoutReview);
    QStringList assigned;
    GetConfigStrings(config, assigned);
    EXPECT_TRUE(assigned.isEmpty());

    // German format settings take effect only after TDateHelper::initialize; configs made from
    // then on use ';' and d/m/y.
    testsupport::useGermanFormatSettings();
    TDateHelper::initialize();
    config = GetNewCSVConfig();
    EXPECT_EQ(config.CFieldSeparator, u';');
    EXPECT_EQ(config.CDateFormat, u"d/m/y"_s);
}

TEST_F(CSVLayout, NewConfigFromAnotherKeepsOnlyItsFrame)
{
    // Sets the frame, the review flag, an output value and roles on the old config, to show which
    // of them the copy keeps.
    TCSVConfig old = GetNewCSVConfig();
    old.CDateFormat = u"y/m/d"_s;
    old.CHasHeader = false;
    old.CFieldSeparator = u'|';
    old.StartLine = 4;
    old.ReadyWithoutReview = true;
    old.DateField = u"Date"_s;
    old.TickerField = u"Symbol"_s;
    old.Split8Field = u"Tax"_s;
    old.OutputCurrency = u"EUR"_s;

    // The copy keeps only the date format, header flag, separator and start line; the review flag,
    // OutputCurrency and every role, Split8Field included, start out empty.
    const TCSVConfig fresh = GetNewCSVConfig(old);
    EXPECT_EQ(fresh.CDateFormat, u"y/m/d"_s);
    EXPECT_FALSE(fresh.CHasHeader);
    EXPECT_EQ(fresh.CFieldSeparator, u'|');
    EXPECT_EQ(fresh.StartLine, 4);
    EXPECT_FALSE(fresh.ReadyWithoutReview);
    EXPECT_TRUE(fresh.OutputCurrency.isEmpty());
    QStringList assigned;
    GetConfigStrings(fresh, assigned);
    EXPECT_TRUE(assigned.isEmpty());
}

TEST_F(CSVLayout, ConfigStringsListRolesInTheirOrderWithRepeats)
{
    // Roles are set in an order unlike the listed one, with BalanceField repeating DateField's
    // column; OutputAccountID and CDateFormat are no roles.
    TCSVConfig config = GetNewCSVConfig();
    config.TickerField = u"Symbol"_s;
    config.DateField = u"Date"_s;
    config.NotesField = u"Notes"_s;
    config.DescriptionField = u"Desc"_s;
    config.Split1Field = u"Gross"_s;
    config.ColumnTypeField = u"Type"_s;
    config.BalanceField = u"Date"_s; // the user may map one column twice
    config.OutputAccountID = u"123"_s;
    config.CDateFormat = u"d/m/y"_s;

    // The existing entry shows that GetConfigStrings appends rather than clears.
    QStringList list{u"kept"_s};
    GetConfigStrings(config, list);
    // Roles come in a fixed order (Date, ColumnType, Split1, Balance, Notes, Description, Ticker
    // here), the repeat stays, and neither non-role value appears.
    EXPECT_EQ(list, (QStringList{u"kept"_s, u"Date"_s, u"Type"_s, u"Gross"_s, u"Date"_s, u"Notes"_s, u"Desc"_s,
                                 u"Symbol"_s}));
}

TEST_F(CSVLayout, DetectBodyFindsTheHeaderOrFirstDataLine)
{
    QStringList longFile;
    for (int i = 0; i < 1500; ++i)
        longFile << u"x,y"_s; // scored (0 points)
    longFile << u"Date,Description,Amount"_s;
    // Lines of empty cells do not count toward the 1000-line stop, so the header at index 1500 is
    // still found.
    QStringList longBlank;
    for (int i = 0; i < 1500; ++i)
        longBlank << u",,"_s; // only empty cells: never scored, so the search goes on
    longBlank << u"Date,Description,Amount"_s;

    // Each case gives the lines and the 0-based index of the header or first data line; 0 is also
    // the answer when nothing qualifies. Of two lines with equal scores the earlier wins, and a
    // later line wins only with a higher score, as four names beat three.
    const struct
    {
        const char *name;
        QStringList lines;
        int expected;
    } cases[] = {
        {"header first", {u"Date,Description,Amount"_s, u"01/02/2024,COFFEE,-4.50"_s}, 0},
        {"header after preamble",
         {u"Account Name:,Jane Doe"_s, u"Account Number:,****4417"_s, u""_s, u"Date,Description,Amount,Balance"_s,
          u"01/02/2024,COFFEE,-4.50,100.00"_s},
         3},
        {"two keywords are not enough",
         {u"Bank statement"_s, u"Jane Doe"_s, u"Date,Amount"_s, u"01/02/2024,-4.50"_s},
         0},
        {"equal scores: the earlier wins", {u"Misc"_s, u"Date,Memo,Amount"_s, u"Posted,Description,Debit"_s}, 1},
        {"higher score later wins", {u"Misc"_s, u"Date,Memo,Amount"_s, u"Posted,Description,Debit,Credit"_s}, 2},
        {"a date after a colon rules a line out", {u"Misc"_s, u"Period: 01/02/2024,Description,Amount,Balance"_s}, 0},
        {"an amount rules a line out", {u"Misc"_s, u"Date,Description,Amount,12.50"_s}, 0},
        {"number and date preamble, then data",
         {u"12345678,01/31/2024"_s, u"01/03/2024,COFFEE,-4.50"_s, u"01/04/2024,BOOKS,-9.00"_s},
         1},
        {"text and date preamble, then data", {u"Statement,01/31/2024"_s, u"01/03/2024,COFFEE,-4.50"_s}, 1},
        {"a header after the preamble still wins",
         {u"12345678,01/31/2024"_s, u"01/03/2024,x,1"_s, u"Date,Description,Amount"_s},
         2},
        {"preamble check ends at the first line with cells",
         {u"Statement,x"_s, u"12345678,01/31/2024"_s, u"01/03/2024,COFFEE,-4.50"_s},
         0},
        {"opening balance line skipped", {u"Bank statement"_s, u"Opening Balance Details,Description,Memo,Payee"_s}, 0},
        {"total line skipped", {u"Bank statement"_s, u"Total: Description,Memo,Payee"_s}, 0},
        {"TOTALS is no total line", {u"Bank statement"_s, u"TOTALS,Description,Memo,Payee"_s}, 1},
        {"a quoted total is not caught", {u"Bank statement"_s, u"\"Total: x\",Description,Memo,Payee"_s}, 1},
        {"search stops past line 1000", longFile, 0},
        {"blank lines do not count for the stop", longBlank, 1500},
        {"empty text", {}, 0},
        {"only blank cells", {u",,,"_s, u""_s, u" "_s}, 0},
    };
    // Every case uses ',' as the separator.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetectBody(c.lines, u','), c.expected);
    }
}

// The body is where two rows of a date and an amount stand together; its header is the line of names right above
// it, whatever words it holds.
TEST_F(CSVLayout, DetectBodyFindsTheBodyByItsRows)
{
    // Two rows that each hold a date and an amount, the pattern by which the body is found when no
    // listed word names the header.
    const QStringList rows{u"01/02/2024,COFFEE,-4.50"_s, u"01/03/2024,BOOKS,-9.00"_s};
    const struct
    {
        const char *name;
        QStringList lines;
        int expected;
    } cases[] = {
        {"names in no list after a preamble",
         QStringList{u"Konto,4711"_s, u"Saldo,100.00"_s, u"Kuup\u00e4ev,Selgitus,Summa"_s} + rows, 2},
        {"no header: the preamble stays out",
         QStringList{u"Account,4711"_s, u"Period,01/01/2024 - 31/01/2024"_s} + rows, 2},
        {"a pending row between names and rows",
         QStringList{u"Kuup\u00e4ev,Selgitus,Summa"_s, u"Pending,SHOP,-1.00"_s} + rows, 0},
        {"a dated preamble line ends the search for names",
         QStringList{u"Name,Address,City"_s, u"Period,01/01/2024,31/01/2024"_s} + rows, 2},
        {"a separator after the last name", QStringList{u"Kuup\u00e4ev,Selgitus,Summa,"_s} + rows, 0},
        {"a separator after every row",
         {u"Kuup\u00e4ev,Selgitus,Summa"_s, u"01/02/2024,COFFEE,-4.50,"_s, u"01/03/2024,BOOKS,-9.00,"_s},
         0},
        {"a marker column's name",
         {u"Kuup\u00e4ev,Selgitus,(D/C),Summa"_s, u"01/02/2024,COFFEE,D,4.50"_s, u"01/03/2024,BOOKS,D,9.00"_s},
         0},
        {"names by their words, more than the rows' cells", QStringList{u"Date,Description,Category,Amount"_s} + rows,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetectBody(c.lines, u','), c.expected);
    }
}

TEST_F(CSVLayout, DetectBodyDoesNothingWhileProcessedAsIs)
{
    SetNoBodyDetection(true);
    EXPECT_TRUE(NoBodyDetection());
    EXPECT_EQ(DetectBody({u"Misc"_s, u"Date,Description,Amount"_s}, u','), 0);
    SetNoBodyDetection(false);
    EXPECT_EQ(DetectBody({u"Misc"_s, u"Date,Description,Amount"_s}, u','), 1);
}

TEST_F(CSVLayout, HeaderTestRefusesNumericCells)
{
    const struct
    {
        QString line;
        int startLine;
        bool expected;
    } cases[] = {
        {u"Date,Amount"_s, 1, true},
        {u"01/02/2020,5.00"_s, 1, false},
        {u"(123),x"_s, 1, false},
        {u"7"_s, 1, false},
        {u",,,"_s, 1, false},
        {u" , "_s, 1, false},
        {u",\t, ,\r"_s, 1, false},
        {u",\u00a0,"_s, 1, true}, // a no-break space is no blank of the trim: a line of empty names
        {u"Date,No. 5a"_s, 1, true},
        // only a cell holding a digit looks numeric: a marker column's name and a lone dash are names
        {u"Date,(D/C),Amount"_s, 1, true},
        {u"Date,-,%"_s, 1, true},
        {u"-"_s, 1, true},
        {u"Date,Amount"_s, 2, false}, // beyond the text
        {u"Date,Amount"_s, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString() + " @" + std::to_string(c.startLine));
        // Each case checks one line on its own.
        EXPECT_EQ(isWithHeader({c.line}, u',', c.startLine), c.expected);
    }
}

// Each case sets the header flag and start line, then compares the full list of names. Empty or
// missing names become Field plus their 1-based column number. A repeated name, compared without
// case, gets a number suffix: the fourth cell of "A3,A,B,A" would take A3, which is taken, so it
// becomes A4. Likewise the second column of "Field2," becomes Field21.
TEST_F(CSVLayout, HeaderNamesComeFromTheStartLine)
{
    const struct
    {
        const char *name;
        QStringList lines;
        bool hasHeader;
        int startLine;
        QStringList expected;
    } cases[] = {
        {"empty names numbered", {u"Date,,Amount"_s, u"1,2,3"_s}, true, 1, {u"Date"_s, u"Field2"_s, u"Amount"_s}},
        {"no header", {u"a,b,c"_s, u"1,2,3"_s}, false, 1, {u"Field1"_s, u"Field2"_s, u"Field3"_s}},
        {"wider next line",
         {u"a,b,c"_s, u"1,2,3,4,5"_s, u"x"_s},
         false,
         1,
         {u"Field1"_s, u"Field2"_s, u"Field3"_s, u"Field4"_s, u"Field5"_s}},
        {"wider last line is not read",
         {u"a,b,c"_s, u"1,2,3,4,5"_s},
         false,
         1,
         {u"Field1"_s, u"Field2"_s, u"Field3"_s}},
        {"header widened", {u"Date,Amount"_s, u"1,2,3"_s, u"4,5,6"_s}, true, 1, {u"Date"_s, u"Amount"_s, u"Field3"_s}},
        {"start line 0 is line 1", {u"Date,Amount"_s}, true, 0, {u"Date"_s, u"Amount"_s}},
        {"start line 2", {u"Misc"_s, u"Date,Amount"_s}, true, 2, {u"Date"_s, u"Amount"_s}},
        {"case only differs", {u"A,a"_s}, true, 1, {u"A"_s, u"a1"_s}},
        {"three alike", {u"Amount,Amount, amount"_s}, true, 1, {u"Amount"_s, u"Amount1"_s, u"amount2"_s}},
        {"suffix already taken", {u"A3,A,B,A"_s}, true, 1, {u"A3"_s, u"A"_s, u"B"_s, u"A4"_s}},
        {"suffix taken twice", {u"A3,A4,A,A"_s}, true, 1, {u"A3"_s, u"A4"_s, u"A"_s, u"A5"_s}},
        {"a given name equal to a made one", {u"Field2,"_s}, true, 1, {u"Field2"_s, u"Field21"_s}},
        {"accented names keep their case", {u"D\u00e9bit,D\u00c9BIT"_s}, true, 1, {u"D\u00e9bit"_s, u"D\u00c9BIT"_s}},
        // a text longer than a name is a damaged file's, as an empty one is no name
        {"longest name kept",
         {u"Date,"_s + QString(LongestHeaderName, u'n')},
         true,
         1,
         {u"Date"_s, QString(LongestHeaderName, u'n')}},
        {"longer text numbered",
         {u"Date,"_s + QString(LongestHeaderName + 1, u'n') + u",Amount"_s},
         true,
         1,
         {u"Date"_s, u"Field2"_s, u"Amount"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TCSVConfig config = GetNewCSVConfig();
        config.CHasHeader = c.hasHeader;
        config.StartLine = c.startLine;
        // A stale entry proves that GetHeader replaces the list rather than appending to it.
        QStringList names{u"stale"_s};
        // Every case here lies within the text, so GetHeader must report success.
        EXPECT_TRUE(GetHeader(c.lines, names, config));
        EXPECT_EQ(names, c.expected);
    }
}

TEST_F(CSVLayout, HeaderNamesBeyondTheTextAreNone)
{
    // With StartLine 3 and only two lines, GetHeader fails and also empties the list it was given.
    TCSVConfig config = GetNewCSVConfig();
    config.StartLine = 3;
    QStringList names{u"stale"_s};
    EXPECT_FALSE(GetHeader({u"a,b"_s, u"c,d"_s}, names, config));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_FALSE(GetHeader({}, names, config));
}

TEST_F(CSVLayout, ManyEqualHeaderNamesStayDistinct)
{
    // A damaged file with one very long line of equal names must neither hang nor repeat a name.
    QStringList cells;
    // Every third cell repeats "A", and the others take the names "A<i+1>", so the suffixes made
    // for the repeats keep running into names already given.
    for (int i = 0; i < 20000; ++i)
        cells << (i % 3 == 0 ? u"A"_s : u"A%1"_s.arg(i + 1));
    TCSVConfig config = GetNewCSVConfig();
    QStringList names;
    ASSERT_TRUE(GetHeader({cells.join(u',')}, names, config));
    // The names stop at MaxLineCells even though the line holds 20000 cells.
    ASSERT_EQ(names.size(), MaxLineCells); // as many as a worksheet has columns: the line is read no further
    // Uppercased names go into a set, so a duplicate that differs only in case would shrink it
    // below the name count.
    QSet<QString> seen;
    for (const QString &n : names)
        seen.insert(n.toUpper());
    EXPECT_EQ(seen.size(), names.size());
    EXPECT_EQ(names[0], u"A"_s);
    EXPECT_EQ(names[1], u"A2"_s);
}

} // namespace
