/*
 * Tests the transaction view's column model. Header() lists the 32 grid columns and numbers each
 * parsed column by its position. ColumnValue formats a transaction's field for a column number.
 * SetFormats makes either the view set or the output set of date and amount formats active, as a
 * copy. Column numbers read 255 until Header() runs, so every test that reads by number calls
 * Header() first. The first test relies on no earlier Header() call in the process. The format set
 * left active by one test carries into the next.
 */
#include <memory>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "formats/ParsedTransactionView.h"
#include "model/ParsedTransaction.h"
#include "model/ParsedTransactionColumnNames.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlDate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using View = TParsedTransactionView;

// Position in this list is the number ColumnNumber reports once Header() has run, for example
// Balance at 15 and Split Category 8 at 31.
const QStringList expectedHeader = {
    u"Row #"_s,        u"Date"_s,
    u"Amount"_s,       u"Deposit"_s,
    u"Withdrawal"_s,   u"Name (Payee/r)"_s,
    u"Memo"_s,         u"Doc/Check #"_s,
    u"Reference"_s,    u"Unique Trans. ID"_s,
    u"Currency"_s,     u"Bank ID"_s,
    u"DEBIT/CREDIT"_s, u"Account Type"_s,
    u"Account #"_s,    u"Balance"_s,
    u"Split 1"_s,      u"Split Category 1"_s,
    u"Split 2"_s,      u"Split Category 2"_s,
    u"Split 3"_s,      u"Split Category 3"_s,
    u"Split 4"_s,      u"Split Category 4"_s,
    u"Split 5"_s,      u"Split Category 5"_s,
    u"Split 6"_s,      u"Split Category 6"_s,
    u"Split 7"_s,      u"Split Category 7"_s,
    u"Split 8"_s,      u"Split Category 8"_s,
};

// Dereferences the result of parsedColumnByName without a check, so it is only called with names
// that resolve to a parsed column.
int numberOf(const QString &name)
{
    return ColumnNumber(*parsedColumnByName(name));
}

class ParsedTransactionViewTest : public ::testing::Test
{
protected:
    // A transaction whose every field shows a different text, so a column that reads the wrong field shows.
    TParsedTransaction &filled()
    {
        // The account supplies the Currency, Bank ID, Account Type, Account # and Account Name
        // columns.
        TParsedAccount *A = TParsedAccount::Create(u"statement.csv"_s);
        A->SetAccountName(u"Everyday"_s);
        A->SetAccountID(u"12-345"_s);
        A->SetAccountRawType(u"Checking"_s);
        A->SetBankID(u"021000021"_s);
        A->SetCurrency(u"USD"_s);
        // Each call replaces the transaction held in T, and each test calls filled() once.
        T = std::make_unique<TParsedTransaction>(A);
        T->SetRow(7);
        T->SetDate(rtl::encodeDate(2021, 2, 3));
        // The amount is negative, so Withdrawal shows 1,234.50 and Deposit stays empty.
        T->SetAmount(-1234.5);
        T->SetPayee(u"Raw payee"_s);
        // Both the raw and the mapped payee are set; the Name column shows the mapped one.
        T->SetMappedPayee(u"Mapped payee"_s);
        T->SetMemo(u"Some memo"_s);
        T->SetCheckNum(u"1001"_s);
        // Reference feeds Unique Trans. ID and Reference2 feeds Reference, as the column test
        // shows.
        T->SetReference(u"UNIQUE-1"_s);
        T->SetReference2(u"REF-2"_s);
        T->SetTransType(u"DEBIT"_s);
        // Three decimals, so the rounding to 98,765.43 shows.
        T->SetBalance(98765.432);
        return *T;
    }

    std::unique_ptr<TParsedTransaction> T;
};

} // namespace

TEST_F(ParsedTransactionViewTest, HeaderAssignsColumnNumbersOnce)
{
    // Before Header() every column number is 255. This holds only if no earlier test has built the
    // header.
    for (int i = 0; i < ParsedColumnCount; ++i)
        ASSERT_EQ(ColumnNumber(static_cast<ParsedColumn>(i)), 255) << i;

    const QStringList header = View::Header();
    EXPECT_EQ(header, expectedHeader);

    // Names of parsed columns outside the grid keep 255 after Header().
    const struct
    {
        QString name;
        int number;
    } cases[] = {
        {u"Row #"_s, 0},
        {u"Date"_s, 1},
        {u"Amount"_s, 2},
        {u"Deposit"_s, 3},
        {u"Withdrawal"_s, 4},
        {u"Unique Trans. ID"_s, 9},
        {u"Balance"_s, 15},
        {u"Split 1"_s, 16},
        {u"Split Category 1"_s, 17},
        {u"Split Category 8"_s, 31},
        {u"Notes"_s, 255},
        {u"Account Name"_s, 255},
        {u"Transferred"_s, 255},
        {u"Category"_s, 255},
        {u"Debit"_s, 255},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(numberOf(c.name), c.number);
    }
    // columnAt is the inverse mapping: position i gives the parsed column named by header[i].
    for (int i = 0; i < header.size(); ++i)
        EXPECT_EQ(TColumnNumbers::columnAt(i), parsedColumnByName(header[i])) << i;
}

TEST_F(ParsedTransactionViewTest, HeaderHandsOutCopies)
{
    // Changing the returned list affects neither later Header() results nor the column numbers.
    QStringList first = View::Header();
    first.clear();
    first << u"changed by the caller"_s;
    EXPECT_EQ(View::Header(), expectedHeader);
    EXPECT_EQ(View::ColumnCount(), 32);
    EXPECT_EQ(numberOf(u"Split Category 8"_s), 31);
}

TEST_F(ParsedTransactionViewTest, ColumnValueReadsTheRightField)
{
    // Header() is called only for its numbering, which ColumnValue needs.
    View::Header();
    const TParsedTransaction &t = filled();
    // With no split parts, each Split column shows 0.00 and its category shows empty.
    const struct
    {
        QString column;
        QString text;
    } cases[] = {
        {u"Row #"_s, u"7"_s},
        {u"Date"_s, u"02/03/2021"_s},
        {u"Amount"_s, u"-1,234.50"_s},
        {u"Deposit"_s, QString()},
        {u"Withdrawal"_s, u"1,234.50"_s},
        {u"Name (Payee/r)"_s, u"Mapped payee"_s},
        {u"Memo"_s, u"Some memo"_s},
        {u"Doc/Check #"_s, u"1001"_s},
        {u"Reference"_s, u"REF-2"_s},
        {u"Unique Trans. ID"_s, u"UNIQUE-1"_s},
        {u"Currency"_s, u"USD"_s},
        {u"Bank ID"_s, u"021000021"_s},
        {u"DEBIT/CREDIT"_s, u"DEBIT"_s},
        {u"Account Type"_s, u"Checking"_s},
        {u"Account #"_s, u"12-345"_s},
        {u"Balance"_s, u"98,765.43"_s},
        {u"Split 1"_s, u"0.00"_s},
        {u"Split Category 1"_s, QString()},
        {u"Split 8"_s, u"0.00"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        EXPECT_EQ(View::ColumnValue(t, numberOf(c.column)), c.text);
    }
}

TEST_F(ParsedTransactionViewTest, ColumnValueOutsideTheHeaderIsEmpty)
{
    View::Header();
    const TParsedTransaction &t = filled();
    // -1 and 32 lie just outside columns 0 to 31, 255 is the unassigned number, and the rest are
    // far off; each one yields an empty string.
    for (const int n : {-1, 32, 254, 255, 256, 100000}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(View::ColumnValue(t, n), QString());
    }
}

TEST_F(ParsedTransactionViewTest, DepositAndWithdrawalAreEmptyAtZero)
{
    View::Header();
    TParsedTransaction &t = filled();
    // Deposit shows only a positive amount and Withdrawal shows only a negative one, as its
    // absolute value. Zero fills neither, though Amount shows 0.00.
    t.SetAmount(250);
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Deposit"_s)), u"250.00"_s);
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Withdrawal"_s)), QString());
    t.SetAmount(0);
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Amount"_s)), u"0.00"_s);
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Deposit"_s)), QString());
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Withdrawal"_s)), QString());
}

TEST_F(ParsedTransactionViewTest, SplitPartsShowTheirAmountAndCategory)
{
    View::Header();
    TParsedTransaction &t = filled();
    // A split part is an account-less transaction that holds only a split amount and a raw
    // category. Its ownership moves to the parent.
    auto part = std::make_unique<TParsedTransaction>();
    part->SetSplitAmount(-34.5);
    part->SetRawCategory(u"Food"_s);
    t.AddSplitTransaction(std::move(part));
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Split 1"_s)), u"-34.50"_s);
    // The raw category "Food" shows as "Food /".
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Split Category 1"_s)), u"Food /"_s);
    // A part number beyond the count shows 0.00 and an empty category.
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Split 2"_s)), u"0.00"_s);
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Split Category 2"_s)), QString());
}

TEST_F(ParsedTransactionViewTest, AmountFormatsFollowTheSeparatorsAndTheActiveSet)
{
    View::Header();
    TParsedTransaction &t = filled();
    const int amount = numberOf(u"Amount"_s);
    const struct
    {
        const char *name;
        bool german;
        bool output;
        double value;
        QString text;
    } cases[] = {
        {"view, US", false, false, 1234.5, u"1,234.50"_s},
        {"view, US, negative", false, false, -1234.5, u"-1,234.50"_s},
        {"view, German", true, false, 1234.5, u"1.234,50"_s},
        {"view, German, negative", true, false, -1234567.5, u"-1.234.567,50"_s},
        {"output, US", false, true, 1234.5, u"1234.50"_s},
        {"output, US, negative", false, true, -1234.5, u"-1234.50"_s},
        {"output, German", true, true, 1234.5, u"1234,50"_s},
        // half a cent rounds away from zero on the decimal form: 1.005 is 1.00499999... in binary
        {"half cent", false, false, 0.125, u"0.13"_s},
        {"half cent, binary below", false, false, 1.005, u"1.01"_s},
        {"half cent, negative", false, true, -2.675, u"-2.68"_s},
        {"below half a cent", false, false, -0.004, u"0.00"_s},
    };
    // The output set drops the thousands separator but keeps the decimal separator of the current
    // settings, as 1234,50 shows. A value that rounds to zero loses its minus sign: -0.004 shows
    // 0.00.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.german)
            testsupport::useGermanFormatSettings();
        else
            testsupport::useUsFormatSettings();
        View::SetFormats(c.output);
        t.SetAmount(c.value);
        EXPECT_EQ(View::ColumnValue(t, amount), c.text);
    }
}

TEST_F(ParsedTransactionViewTest, RowSwitchesToTheChosenSetAndLeavesIt)
{
    View::Header();
    const TParsedTransaction &t = filled();
    const int amount = numberOf(u"Amount"_s);

    // Row with true formats all 32 values in header order with the output set and leaves that set
    // active.
    const QStringList out = View::Row(t, true);
    ASSERT_EQ(out.size(), 32);
    EXPECT_EQ(out[0], u"7"_s);
    EXPECT_EQ(out[2], u"-1234.50"_s);
    EXPECT_EQ(out[15], u"98765.43"_s);
    EXPECT_EQ(View::ColumnValue(t, amount), u"-1234.50"_s); // the output set stays active

    // When given a list, Row replaces its contents instead of appending and returns the same
    // values.
    QStringList existing = {u"old"_s, u"entries"_s};
    const QStringList viewRow = View::Row(t, false, &existing);
    EXPECT_EQ(existing, viewRow);
    ASSERT_EQ(existing.size(), 32);
    EXPECT_EQ(existing[2], u"-1,234.50"_s);
    EXPECT_EQ(View::ColumnValue(t, amount), u"-1,234.50"_s);
}

TEST_F(ParsedTransactionViewTest, FormatSettersChangeOnlyTheirOwnFormat)
{
    View::Header();
    TParsedTransaction &t = filled();
    // yyyy-mm-dd gives 2021-02-03, so mm stands for the month in these patterns.
    View::SetViewDateFormat(u"yyyy-mm-dd"_s);
    // The second section of the pattern formats negatives, which turns -1234.5 into (1234.5).
    View::SetViewAmountFormat(u"0.0;(0.0)"_s);
    View::SetOutputDateFormat(u"dd.mm.yyyy"_s);
    // The active set is a copy: the setters take effect at the next SetFormats.
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Date"_s)), u"02/03/2021"_s);
    View::SetFormats(false);
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Date"_s)), u"2021-02-03"_s);
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Amount"_s)), u"(1234.5)"_s);
    // The output amount format was left alone, so it still yields -1234.50.
    View::SetFormats(true);
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Date"_s)), u"03.02.2021"_s);
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Amount"_s)), u"-1234.50"_s);

    // After InitParsedTransactionView the default view formats are back and the view set is
    // active, as both expectations show.
    InitParsedTransactionView();
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Date"_s)), u"02/03/2021"_s);
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Amount"_s)), u"-1,234.50"_s);
}

TEST_F(ParsedTransactionViewTest, DateFormatKeepsLiteralSlashes)
{
    View::Header();
    const TParsedTransaction &t = filled();
    // The "/" in the date format stays a literal slash even when the settings' date separator is
    // ".".
    testsupport::useGermanFormatSettings(); // date separator "."
    EXPECT_EQ(View::ColumnValue(t, numberOf(u"Date"_s)), u"02/03/2021"_s);
}

TEST_F(ParsedTransactionViewTest, ColumnsOutsideTheGridUseTheirFormats)
{
    // columnText takes a ParsedColumn directly, so it needs no Header() numbering and reaches
    // columns outside the grid.
    TParsedTransaction &t = filled();
    // Price and Rate show six decimals. Quantity shows six decimals and is grouped only in the
    // view set. Commission shows two decimals, so 9.995 becomes 10.00.
    t.SetPrice(12.3456789);
    t.SetRate(1.25);
    t.SetQuantity(1500);
    t.SetCommission(9.995);
    // TradeDate stays unset and shows empty; Initiated shows the transaction date, 02/03/2021.
    t.SetSettleDate(rtl::encodeDate(2021, 2, 5));
    t.SetIsAdjustment(true);
    // The tag text "a , b" shows as "a /b", and Notes joins the memo and Reference2 with a space.
    t.SetRawTag(u"a , b"_s);
    const struct
    {
        ParsedColumn column;
        QString view;
        QString output;
    } cases[] = {
        {ParsedColumn::Price, u"12.345679"_s, u"12.345679"_s},
        {ParsedColumn::Rate, u"1.250000"_s, u"1.250000"_s},
        {ParsedColumn::Quantity, u"1,500.000000"_s, u"1500.000000"_s},
        {ParsedColumn::Commission, u"10.00"_s, u"10.00"_s},
        {ParsedColumn::SettleDate, u"02/05/2021"_s, u"02/05/2021"_s},
        {ParsedColumn::TradeDate, QString(), QString()}, // no date
        {ParsedColumn::Initiated, u"02/03/2021"_s, u"02/03/2021"_s},
        {ParsedColumn::IsAdjustment, u"yes"_s, u"yes"_s},
        {ParsedColumn::Billable, QString(), QString()},
        {ParsedColumn::Tags, u"a /b"_s, u"a /b"_s},
        {ParsedColumn::AccountName, u"Everyday"_s, u"Everyday"_s},
        {ParsedColumn::Notes, u"Some memo REF-2"_s, u"Some memo REF-2"_s},
        {ParsedColumn::Transferred, QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(parsedColumnName(c.column).toStdString());
        View::SetFormats(false);
        EXPECT_EQ(View::columnText(t, c.column), c.view);
        View::SetFormats(true);
        EXPECT_EQ(View::columnText(t, c.column), c.output);
    }
}

TEST_F(ParsedTransactionViewTest, RightAndDateAmountColumns)
{
    const QStringList right = {u"Row #"_s,
                               u"Debit"_s,
                               u"Credit"_s,
                               u"Amount"_s,
                               u"Price"_s,
                               u"Rate"_s,
                               u"Quantity of Shares"_s,
                               u"Commission"_s,
                               u"Withdrawal"_s,
                               u"Deposit"_s,
                               u"Balance"_s,
                               u"Split 1"_s,
                               u"Split 2"_s,
                               u"Split 3"_s,
                               u"Split 4"_s,
                               u"Split 5"_s,
                               u"Split 6"_s,
                               u"Split 7"_s,
                               u"Split 8"_s};
    const QStringList heldRight = View::RightColumns();
    // EXPECT_EQ on a QStringList compares order as well as contents, so the view's own ordering is
    // fixed here.
    EXPECT_EQ(heldRight, right);

    const QStringList dateAmount = View::DateAmountColumns();
    // DateAmountColumns is RightColumns with the four date columns appended.
    EXPECT_EQ(dateAmount, right + QStringList({u"Date"_s, u"Settle Date"_s, u"Trade Date"_s, u"Initiated"_s}));
    // Lists handed out before stay usable after the view rebuilt its own.
    const QStringList again = View::DateAmountColumns();
    EXPECT_EQ(heldRight, right);
    EXPECT_EQ(dateAmount, again);
    EXPECT_EQ(View::RightColumns(), right);
}
