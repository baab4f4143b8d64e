/*
 * Tests that TParsedTransactionView turns one parsed transaction into the header and row of four
 * export layouts: Mint, POSH, QB and Xero. They check column order, how dates and amounts are
 * written, and where the sign goes. They also cover Mint's description fallbacks and its character
 * folding, and split parts and undated transactions. Most tests get their transaction from make,
 * which keeps it alive in the fixture's T. The output formats and the process separators are set
 * between make and the row calls, so they take effect when a row is written, not when the
 * transaction is built.
 */
#include <memory>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "formats/ParsedTransactionView.h"
#include "model/ParsedTransaction.h"
#include "runtime/RtlDate.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using View = TParsedTransactionView;

class TabularLayoutsTest : public ::testing::Test
{
protected:
    // Builds a fully filled transaction dated 3 Feb 2021 with the given amount. Each call replaces
    // T, so a reference from an earlier call dangles once make runs again. The loops below
    // therefore use each reference before the next call.
    TParsedTransaction &make(double amount)
    {
        // Each call makes a new account and names it "Everyday". MintRow shows that name in its
        // seventh column (index 6).
        TParsedAccount *A = TParsedAccount::Create(u"statement.csv"_s);
        A->SetAccountName(u"Everyday"_s);
        T = std::make_unique<TParsedTransaction>(A);
        T->SetDate(rtl::encodeDate(2021, 2, 3));
        T->SetAmount(amount);
        T->SetPayee(u"Corner Shop"_s);
        T->SetMemo(u"Card 1234"_s);
        T->SetReference2(u"REF-2"_s);
        T->SetCheckNum(u"1001"_s);
        T->SetMappedCategory(u"Groceries"_s);
        T->SetRawClass(u"Home"_s);
        return *T;
    }

    // Holds the transaction from the latest make call. The split-part and no-date tests build
    // their own transactions instead.
    std::unique_ptr<TParsedTransaction> T;
};

} // namespace

// The headers fix the column counts every row must match: Mint 9, POSH 3, QB 3, Xero 6.
TEST_F(TabularLayoutsTest, Headers)
{
    EXPECT_EQ(View::MintHeader(),
              (QStringList{u"Date"_s, u"Description"_s, u"Original Description"_s, u"Amount"_s, u"Transaction Type"_s,
                           u"Category"_s, u"Account Name"_s, u"Labels"_s, u"Notes"_s}));
    EXPECT_EQ(View::POSHHeader(), (QStringList{u"tran_date"_s, u"tran_amount"_s, u"description"_s}));
    EXPECT_EQ(View::QBHeader(), (QStringList{u"Date"_s, u"Description"_s, u"Amount"_s}));
    EXPECT_EQ(View::XeroHeader(),
              (QStringList{u"Date"_s, u"Amount"_s, u"Payee"_s, u"Description"_s, u"Reference"_s, u"Check Number"_s}));
}

// For -1234.5, Mint writes the unsigned 1234.50 and puts "debit" in the type column. Its date has
// no leading zero on the month, and its Notes column joins memo and second reference with a blank.
// POSH writes the day first and keeps the sign. QB and Xero write the month first with the sign,
// and only Xero keeps memo and reference in separate columns.
TEST_F(TabularLayoutsTest, OneTransactionInEveryLayout)
{
    const TParsedTransaction &t = make(-1234.5);
    EXPECT_EQ(View::MintRow(t),
              (QStringList{u"2/03/2021"_s, u"Corner Shop"_s, u"Corner Shop"_s, u"1234.50"_s, u"debit"_s, u"Groceries"_s,
                           u"Everyday"_s, u"Home"_s, u"Card 1234 REF-2"_s}));
    EXPECT_EQ(View::POSHRow(t), (QStringList{u"03/02/2021"_s, u"-1234.50"_s, u"Card 1234 REF-2"_s}));
    EXPECT_EQ(View::QBRow(t), (QStringList{u"02/03/2021"_s, u"Card 1234 REF-2"_s, u"-1234.50"_s}));
    EXPECT_EQ(View::XeroRow(t),
              (QStringList{u"02/03/2021"_s, u"-1234.50"_s, u"Corner Shop"_s, u"Card 1234"_s, u"REF-2"_s, u"1001"_s}));
}

TEST_F(TabularLayoutsTest, WhichLayoutsFollowTheOutputFormats)
{
    const TParsedTransaction &t = make(1234.5);
    View::SetOutputAmountFormat(u",0.00;-,0.00"_s);
    View::SetOutputDateFormat(u"yyyy-mm-dd"_s);
    // POSH keeps its fixed amount pattern, QB its fixed month-first date; Xero takes both output formats.
    EXPECT_EQ(View::POSHRow(t)[1], u"1234.50"_s);
    EXPECT_EQ(View::QBRow(t)[0], u"02/03/2021"_s);
    EXPECT_EQ(View::QBRow(t)[2], u"1,234.50"_s);
    // Mint follows the amount format only: its date keeps the unpadded month, 2/03/2021.
    EXPECT_EQ(View::MintRow(t)[3], u"1,234.50"_s);
    EXPECT_EQ(View::MintRow(t)[0], u"2/03/2021"_s);
    EXPECT_EQ(View::XeroRow(t)[0], u"2021-02-03"_s);
    EXPECT_EQ(View::XeroRow(t)[1], u"1,234.50"_s);
}

TEST_F(TabularLayoutsTest, LayoutsUseTheProcessSeparators)
{
    const TParsedTransaction &t = make(-12.5);
    // The German settings are switched on after make, so the comma in the amounts comes from the
    // separators at writing time.
    testsupport::useGermanFormatSettings();
    EXPECT_EQ(View::POSHRow(t)[1], u"-12,50"_s);
    EXPECT_EQ(View::XeroRow(t)[1], u"-12,50"_s);
    EXPECT_EQ(View::POSHRow(t)[0], u"03/02/2021"_s); // the slashes are literal
}

// Mint never writes a sign; the type column carries it. A negative amount is "debit", a positive
// one "credit", and zero also counts as "debit".
TEST_F(TabularLayoutsTest, MintAmountAndTransactionType)
{
    const struct
    {
        double amount;
        QString text;
        QString type;
    } cases[] = {
        {-12.5, u"12.50"_s, u"debit"_s},
        {12.5, u"12.50"_s, u"credit"_s},
        {0, u"0.00"_s, u"debit"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        TParsedTransaction &t = make(c.amount);
        const QStringList row = View::MintRow(t);
        EXPECT_EQ(row[3], c.text);
        EXPECT_EQ(row[4], c.type);
    }
}

// Both Mint description columns get the trimmed payee, or else the trimmed memo, or else the
// trimmed category. A whitespace-only payee or memo counts as empty, so the last case, with no
// category, gives an empty description.
TEST_F(TabularLayoutsTest, MintDescriptionFallsBackToMemoThenCategory)
{
    const struct
    {
        QString payee;
        QString memo;
        QString category;
        QString description;
    } cases[] = {
        {u" Corner Shop "_s, u"Card 1234"_s, u"Groceries"_s, u"Corner Shop"_s},
        {QString(), u" Card 1234 "_s, u"Groceries"_s, u"Card 1234"_s},
        {QString(), QString(), u" Groceries "_s, u"Groceries"_s},
        {u"  "_s, u"\t"_s, QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        TParsedTransaction &t = make(-5);
        t.SetMappedPayee(c.payee);
        t.SetMemo(c.memo);
        t.SetMappedCategory(c.category);
        const QStringList row = View::MintRow(t);
        EXPECT_EQ(row[1], c.description);
        EXPECT_EQ(row[2], c.description);
        EXPECT_EQ(row[5], rtl::trim(c.category));
    }
}

// MintCleanup swaps a fixed set of accented letters for plain ones and the euro sign for "E".
// Letters outside the set pass through unchanged, and a null text stays null.
TEST_F(TabularLayoutsTest, MintCleanupFoldsSpanishLettersAndTheEuro)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {u"Caf\u00e9 Se\u00f1or \u20ac5"_s, u"Cafe Senor E5"_s},
        {u"\u00e1\u00e2\u00e9\u00ed\u00f3\u00fa\u00fc\u00f1"_s, u"aaeiouun"_s},
        {u"\u00c1\u00c2\u00c9\u00cd\u00d3\u00da\u00dd\u00d1"_s, u"AAEIOUYN"_s},
        {u"\u00e0 \u00e7 \u00f6 \u00dc"_s, u"\u00e0 \u00e7 \u00f6 \u00dc"_s}, // not in the list: kept
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.out.toStdString());
        EXPECT_EQ(View::MintCleanup(c.in), c.out);
    }
}

// Every text column is cleaned, not just the description. Notes is "E" alone here because the
// second reference is null, so nothing is joined after the memo.
TEST_F(TabularLayoutsTest, MintCleansEveryTextColumn)
{
    TParsedTransaction &t = make(-5);
    t.SetMappedPayee(u"Caf\u00e9"_s);
    t.SetMappedCategory(u"Ni\u00f1os"_s);
    t.SetRawClass(u"M\u00e1s"_s);
    t.SetMemo(u"\u20ac"_s);
    t.SetReference2(QString());
    t.Account()->SetAccountName(u"Cuenta \u00danica"_s);
    const QStringList row = View::MintRow(t);
    EXPECT_EQ(row[1], u"Cafe"_s);
    EXPECT_EQ(row[5], u"Ninos"_s);
    EXPECT_EQ(row[6], u"Cuenta Unica"_s);
    EXPECT_EQ(row[7], u"Mas"_s);
    EXPECT_EQ(row[8], u"E"_s);
}

// A split part with no account writes its split amount, not the transaction amount. POSH keeps the
// sign (-7.25) and Mint drops it (7.25).
TEST_F(TabularLayoutsTest, SplitPartWritesItsOwnAmount)
{
    auto part = std::make_unique<TParsedTransaction>();
    part->SetDate(rtl::encodeDate(2021, 2, 3));
    part->SetSplitPart(true);
    part->SetSplitAmount(-7.25);
    EXPECT_EQ(View::POSHRow(*part)[1], u"-7.25"_s);
    EXPECT_EQ(View::MintRow(*part)[3], u"7.25"_s);
}

// The default-constructed transaction never gets a date. Each layout writes an empty date cell in
// its place.
TEST_F(TabularLayoutsTest, NoDateGivesAnEmptyDate)
{
    TParsedTransaction t;
    t.SetAmount(1);
    EXPECT_EQ(View::POSHRow(t)[0], QString());
    EXPECT_EQ(View::QBRow(t)[0], QString());
    EXPECT_EQ(View::MintRow(t)[0], QString());
    EXPECT_EQ(View::XeroRow(t)[0], QString());
}
