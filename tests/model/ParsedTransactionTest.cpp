/*
 * Tests TParsedTransaction alone and through its account: signed amounts split into money in and
 * out, first and initiated dates, tags and categories joined with " /", derived prices, split
 * parts, the touched flag, cleaned text setters, reference fields, derived texts and account
 * values. Transactions are made on the stack or as unique_ptrs. One built with a label and file
 * name gets an account from the registry, and AssignAccount, SwitchAccount and freeing a
 * transaction are expected to keep that account's list and dates in step.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ParsedTransaction.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using ParsedTransactionTest = ::testing::Test;

} // namespace

TEST_F(ParsedTransactionTest, SignedAmountSplitsIntoMoneyInAndOut)
{
    const struct
    {
        double value;
        double in;
        double out;
    } cases[] = {
        {-12.5, 0, 12.5},
        {12.5, 12.5, 0},
        {0, 0, 0},
        {-0.0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        TParsedTransaction t;
        // Both sides are preset to 99 to show that SetAmount overwrites the zero side too.
        t.SetAmountIn(99);
        t.SetAmountOut(99);
        t.SetAmount(c.value);
        EXPECT_EQ(t.AmountIn(), c.in);
        EXPECT_EQ(t.AmountOut(), c.out);
        EXPECT_EQ(t.Amount(), c.value);
        EXPECT_TRUE(t.HasAmount());
        EXPECT_TRUE(t.isTouched());
        // A zero amount is +0.0 in both fields, so no "-0.00" can reach the output.
        EXPECT_FALSE(std::signbit(t.AmountIn()));
        EXPECT_FALSE(std::signbit(t.AmountOut()));
        // -0.0 equals 0 here, so the sign of Amount() is checked only for zero amounts; a -0.0
        // input must read back as +0.0.
        if (c.value == 0) {
            EXPECT_FALSE(std::signbit(t.Amount()));
        }
    }
}

TEST_F(ParsedTransactionTest, SeparateInAndOutColumnsGiveTheirDifference)
{
    TParsedTransaction t;
    EXPECT_FALSE(t.HasAmount());
    t.SetAmountIn(5);
    t.SetAmountOut(3);
    // With no signed amount set, Amount is in minus out: 5 - 3 = 2.
    EXPECT_EQ(t.Amount(), 2);
    EXPECT_TRUE(t.HasAmount());
}

TEST_F(ParsedTransactionTest, FirstPostingDateBecomesTheInitiatedDate)
{
    TParsedTransaction t;
    t.SetDate(44000);
    t.SetDate(44005);
    EXPECT_EQ(t.Date(), 44005);
    // The first SetDate fills the initiated date only when none was set, and re-dating does not
    // move it.
    EXPECT_EQ(t.InitiatedDate(), 44000);

    TParsedTransaction early;
    early.SetInitiatedDate(43990);
    early.SetDate(44000);
    EXPECT_EQ(early.InitiatedDate(), 43990);
}

TEST_F(ParsedTransactionTest, TagsAndCategoryReadWithTheSlashSeparator)
{
    const struct
    {
        const char *name;
        QString category;
        QString tags;
        QString rawTag;
        QString rawCategory;
    } cases[] = {
        {"neither", QString(), QString(), QString(), u" /"_s},
        {"category only", u"Food"_s, QString(), QString(), u"Food /"_s},
        {"three tags", QString(), u"a , b,c"_s, u"a /b /c"_s, u" /a /b /c"_s},
        {"comma blank and blank comma", u"Food"_s, u"a, b ,c"_s, u"a /b /c"_s, u"Food /a /b /c"_s},
        // only the tag part is trimmed: split-part names are built from this text as it is
        {"blanks kept in the category", u" Food "_s, u" x "_s, u" x "_s, u" Food  /x"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TParsedTransaction t;
        // A null column means its setter is never called, so the "neither" row checks a fresh
        // transaction.
        if (!c.category.isNull())
            t.SetRawCategory(c.category);
        if (!c.tags.isNull())
            t.SetRawTag(c.tags);
        EXPECT_EQ(t.RawTag(), c.rawTag);
        EXPECT_EQ(t.RawCategory(), c.rawCategory);
        EXPECT_EQ(t.HasCategory(), !c.category.isNull());
        // A tag alone does not make HasCategory true.
        EXPECT_EQ(t.HasCategoryOrMemo(), !c.category.isNull());
    }
}

TEST_F(ParsedTransactionTest, DerivedPriceHasFourDecimalsRoundedHalfToEven)
{
    const struct
    {
        const char *name;
        double price;
        double quantity;
        double amount;
        double commission;
        double expected;
    } cases[] = {
        {"a third", 0, 3, 100, 0, 33.3333},
        {"commission taken off", 0, 10, -1000.5, 0.5, 100},
        {"given price wins", 7, 3, 100, 0, 7},
        {"no quantity", 0, 0, 100, 0, 0},
        {"no amount", 0, 3, 0, 0, 0},
        {"half goes to the even neighbour", 0, 20000, 5, 0, 0.0002},
        {"half goes to the even neighbour upwards", 0, 20000, 7, 0, 0.0004},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TParsedTransaction t;
        t.SetPrice(c.price);
        t.SetQuantity(c.quantity);
        t.SetAmount(c.amount);
        t.SetCommission(c.commission);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so the rounded decimals can be
        // compared directly.
        EXPECT_DOUBLE_EQ(t.Price(), c.expected);
    }
}

TEST_F(ParsedTransactionTest, SplitPartsCarryTheirOwnAmountAndCategory)
{
    TParsedTransaction parent;
    parent.SetAmount(-30);
    parent.SetSplitAmount(-30);
    EXPECT_EQ(parent.SplitAmount(), -30); // not yet a parent: its amount
    // On an empty split list every index reads 0 and a null category.
    EXPECT_EQ(parent.GetSplitAmounts(0), 0);
    EXPECT_EQ(parent.GetSplitCategory(0), QString());

    auto food = std::make_unique<TParsedTransaction>();
    food->SetSplitAmount(-10);
    food->SetRawCategory(u"Food"_s);
    auto fuel = std::make_unique<TParsedTransaction>();
    fuel->SetSplitAmount(-20);
    fuel->SetRawCategory(u"Fuel"_s);
    fuel->SetRawTag(u"car"_s);
    // AddSplitTransaction takes ownership and returns the part's index.
    EXPECT_EQ(parent.AddSplitTransaction(std::move(food)), 0);
    EXPECT_EQ(parent.AddSplitTransaction(std::move(fuel)), 1);

    EXPECT_TRUE(parent.SplitParent());
    EXPECT_EQ(parent.SplitAmount(), 0); // a parent's own split amount never counts
    // The parent's output amount stays its own -30.
    EXPECT_EQ(parent.OutputAmount(), -30);
    ASSERT_EQ(parent.Split().size(), 2u);
    EXPECT_TRUE(parent.Split()[0]->SplitPart());
    EXPECT_EQ(parent.Split()[1]->OutputAmount(), -20);
    EXPECT_EQ(parent.GetSplitAmounts(0), -10);
    EXPECT_EQ(parent.GetSplitAmounts(1), -20);
    // A part's category reads as its RawCategory, the category with " /" and its tag.
    EXPECT_EQ(parent.GetSplitCategory(1), u"Fuel /car"_s);
    // Negative and past-the-end indices give 0 and a null category.
    EXPECT_EQ(parent.GetSplitAmounts(-1), 0);
    EXPECT_EQ(parent.GetSplitAmounts(2), 0);
    EXPECT_EQ(parent.GetSplitCategory(2), QString());

    // a part that is also a parent reads 0
    parent.Split()[0]->SetSplitParent(true);
    EXPECT_EQ(parent.GetSplitAmounts(0), 0);
}

TEST_F(ParsedTransactionTest, AddingNoSplitPartChangesNothing)
{
    TParsedTransaction t;
    // A null part is refused with -1, and the transaction stays untouched.
    EXPECT_EQ(t.AddSplitTransaction(nullptr), -1);
    EXPECT_FALSE(t.SplitParent());
    EXPECT_FALSE(t.isTouched());
    EXPECT_TRUE(t.Split().empty());
}

TEST_F(ParsedTransactionTest, EverySetterButRawInvestmentActionMarksTouched)
{
    TParsedTransaction fresh;
    // This is the only setter that leaves a fresh transaction untouched.
    fresh.SetRawInvestmentAction(u"BUY"_s);
    EXPECT_FALSE(fresh.isTouched());
    EXPECT_EQ(fresh.RawInvestmentAction(), u"BUY"_s);

    const QString s = u"x"_s;
    const struct
    {
        const char *name;
        // Each row sets one field on a fresh transaction; SetDate(0) and SetBillable(false) show
        // that even a zero or false value marks it touched.
        std::function<void(TParsedTransaction &)> set;
    } setters[] = {
        {"Row", [](TParsedTransaction &t) { t.SetRow(1); }},
        {"Id", [](TParsedTransaction &t) { t.SetId(1); }},
        {"RawDate", [&](TParsedTransaction &t) { t.SetRawDate(s); }},
        {"Date", [](TParsedTransaction &t) { t.SetDate(0); }},
        {"SettleDate", [](TParsedTransaction &t) { t.SetSettleDate(1); }},
        {"Rate", [](TParsedTransaction &t) { t.SetRate(1); }},
        {"RawCategory", [&](TParsedTransaction &t) { t.SetRawCategory(s); }},
        {"RawTag", [&](TParsedTransaction &t) { t.SetRawTag(s); }},
        {"Payee", [&](TParsedTransaction &t) { t.SetPayee(s); }},
        {"Memo", [&](TParsedTransaction &t) { t.SetMemo(s); }},
        {"CheckNum", [&](TParsedTransaction &t) { t.SetCheckNum(s); }},
        {"Currency", [&](TParsedTransaction &t) { t.SetCurrency(s); }},
        {"Balance", [](TParsedTransaction &t) { t.SetBalance(1); }},
        {"InvestmentAction", [&](TParsedTransaction &t) { t.SetInvestmentAction(s); }},
        {"Price", [](TParsedTransaction &t) { t.SetPrice(1); }},
        {"Quantity", [](TParsedTransaction &t) { t.SetQuantity(1); }},
        {"SplitAmount", [](TParsedTransaction &t) { t.SetSplitAmount(1); }},
        {"Billable", [](TParsedTransaction &t) { t.SetBillable(false); }},
        {"SetTouched", [](TParsedTransaction &t) { t.SetTouched(); }},
    };
    for (const auto &c : setters) {
        SCOPED_TRACE(c.name);
        TParsedTransaction t;
        c.set(t);
        EXPECT_TRUE(t.isTouched());
        // SetNotTouched clears the flag whatever set it.
        t.SetNotTouched();
        EXPECT_FALSE(t.isTouched());
    }
}

TEST_F(ParsedTransactionTest, CleanedSettersNormaliseTheText)
{
    TParsedTransaction t;
    t.SetPayee(u"A\u2022B \u2018s"_s);
    // The cleaned setters swap the escaped punctuation for "-" or an apostrophe, and MappedPayee
    // starts as the cleaned payee.
    EXPECT_EQ(t.Payee(), u"A-B 's"_s);
    EXPECT_EQ(t.MappedPayee(), u"A-B 's"_s);
    t.SetMemo(u"m\u00B7n"_s);
    EXPECT_EQ(t.Memo(), u"m-n"_s);
    EXPECT_TRUE(t.HasMemo());
    // plain setters keep the text as given
    t.SetTransType(u"\u2022"_s);
    EXPECT_EQ(t.TransType(), u"\u2022"_s);
}

// References and check numbers live apart until the first text: an empty text stays empty, not null, and a
// text can be taken back.
TEST_F(ParsedTransactionTest, ReferenceTextsKeepWhatWasGiven)
{
    TParsedTransaction t;
    t.SetCheckNum(QString());
    t.SetReference(QString());
    EXPECT_TRUE(t.CheckNum().isNull());
    EXPECT_TRUE(t.Reference().isNull());
    // An empty, non-null Reference2 stays non-null and does not fill Reference, so the two fields
    // stay apart.
    t.SetReference2(u""_s);
    EXPECT_TRUE(t.Reference2().isEmpty());
    EXPECT_FALSE(t.Reference2().isNull());
    EXPECT_TRUE(t.Reference().isNull());
    t.SetCheckNum(u"1234"_s);
    t.SetReference(u"R\u2022 1"_s);
    EXPECT_EQ(t.CheckNum(), u"1234"_s);
    EXPECT_EQ(t.Reference(), u"R- 1"_s);
    // A null check number clears CheckNum, while Reference keeps its text.
    t.SetCheckNum(QString());
    EXPECT_TRUE(t.CheckNum().isNull());
    EXPECT_EQ(t.Reference(), u"R- 1"_s);
}

TEST_F(ParsedTransactionTest, DerivedTexts)
{
    TParsedTransaction t;
    EXPECT_EQ(t.Description(), QString());
    EXPECT_EQ(t.NotesWithoutCategory(), QString());
    t.SetReference2(u"REF9"_s);
    // Notes joins memo and Reference2 with one blank and skips the memo when it is empty.
    EXPECT_EQ(t.Notes(), u"REF9"_s); // no leading blank
    t.SetMemo(u"memo"_s);
    EXPECT_EQ(t.Description(), u"memo"_s);
    EXPECT_EQ(t.Notes(), u"memo REF9"_s);
    EXPECT_EQ(t.NotesWithoutCategory(), u"memo"_s);
    t.SetPayee(u"Shop"_s);
    // Description prefers the payee to the memo.
    EXPECT_EQ(t.Description(), u"Shop"_s);
    EXPECT_EQ(t.DescriptionOriginal(), u"Shop"_s);
    // NotesWithoutCategory joins payee and memo with ": ".
    EXPECT_EQ(t.NotesWithoutCategory(), u"Shop: memo"_s);

    EXPECT_EQ(t.ClassTag(), QString());
    t.SetRawTag(u"a,b"_s);
    EXPECT_EQ(t.ClassTag(), u"a /b"_s);
    t.SetRawClass(u"Office"_s);
    // A raw class replaces the tags joined by " /".
    EXPECT_EQ(t.ClassTag(), u"Office"_s);
}

TEST_F(ParsedTransactionTest, AccountValuesAreNeutralWithoutAnAccount)
{
    TParsedTransaction t;
    EXPECT_EQ(t.Account(), nullptr);
    EXPECT_EQ(t.AccountName(), QString());
    EXPECT_EQ(t.AccountID(), QString());
    EXPECT_EQ(t.FileName(), QString());
    // Each account-based value falls back to empty or zero when there is no account.
    EXPECT_EQ(t.AccountType(), 0);
    EXPECT_EQ(t.AccountBalance(), 0);
    EXPECT_EQ(t.AccountOrderId(), 0);
    EXPECT_EQ(t.ParentAccountName(), QString());
    EXPECT_EQ(t.Currency(), QString());
}

TEST_F(ParsedTransactionTest, AccountValuesReadThroughTheAccount)
{
    // A label and a file name give the transaction an account from the start.
    TParsedTransaction t(u"Default"_s, u"jan.csv"_s);
    TParsedAccount *a = t.Account();
    ASSERT_NE(a, nullptr);
    a->SetAccountName(u"Chk"_s);
    a->SetAccountID(u"123"_s);
    a->SetSubAccountID(u"9"_s);
    a->SetCurrency(u"EUR"_s);
    a->SetAccountType(TParsedAccount::Saving);
    a->SetBalance(12.5);
    EXPECT_EQ(t.FileName(), u"jan.csv"_s);
    EXPECT_EQ(t.AccountName(), u"Chk"_s);
    // The id reads through the account's joined id, so "123" and sub "9" give "123-9".
    EXPECT_EQ(t.AccountID(), u"123-9"_s);
    EXPECT_EQ(t.AccountType(), TParsedAccount::Saving);
    EXPECT_EQ(t.AccountBalance(), 12.5);
    EXPECT_EQ(t.Currency(), u"EUR"_s);
    t.SetCurrency(u"USD"_s);
    // A currency set on the transaction overrides the account's currency.
    EXPECT_EQ(t.Currency(), u"USD"_s);

    EXPECT_EQ(t.ParentAccountName(), QString());
    TParsedAccount *parent = a->AssignParentAccount(u"Default"_s, u"p.csv"_s);
    parent->SetAccountName(u"Family"_s);
    parent->SetAccountRawType(u"BANK"_s);
    parent->SetAccountID(u"1"_s);
    // Parent values are read from the account's parent.
    EXPECT_EQ(t.ParentAccountName(), u"Family"_s);
    EXPECT_EQ(t.ParentAccountType(), u"BANK"_s);
    EXPECT_EQ(t.ParentAccountID(), u"1"_s);
}

TEST_F(ParsedTransactionTest, AssignAccountFindsTheAccountByItsCurrentLabel)
{
    TParsedTransaction first;
    TParsedAccount *a = first.AssignAccount(u"Chk:123"_s, u"jan.csv"_s);
    ASSERT_NE(a, nullptr);
    // AssignAccount marks the transaction touched and gives a new account the file name.
    EXPECT_TRUE(first.isTouched());
    EXPECT_EQ(a->FileName(), u"jan.csv"_s);
    // the reader copies the row's account columns onto the new account
    a->SetAccountName(u"Chk"_s);
    a->SetAccountID(u"123"_s);

    TParsedTransaction second;
    // The account is found by the label "Chk:123" that its name and id now make, so the second row
    // joins it.
    EXPECT_EQ(second.AssignAccount(u"Chk:123"_s, u"feb.csv"_s), a);
    EXPECT_EQ(a->transactionCount(), 2);
    EXPECT_EQ(AccountRegistry().count(), 1);

    // labels are compared with their case
    TParsedTransaction third;
    // The lookup keeps case, so "CHK:123" makes a new account.
    TParsedAccount *other = third.AssignAccount(u"CHK:123"_s, u"feb.csv"_s);
    EXPECT_NE(other, a);
    EXPECT_EQ(AccountRegistry().count(), 2);

    // the label is "Default" until fields are set: rows without account columns share it
    TParsedTransaction fourth;
    // other has no fields set, so its current label is "Default" and a "Default" lookup finds it
    // rather than "CHK:123".
    EXPECT_EQ(fourth.AssignAccount(u"Default"_s, u"x.csv"_s), other);
}

TEST_F(ParsedTransactionTest, TheFirstCreatedOfTwoAccountsWithOneLabelIsFound)
{
    TParsedAccount *older = TParsedAccount::Create(u"a.csv"_s);
    TParsedAccount *newer = TParsedAccount::Create(u"b.csv"_s);
    newer->SetAccountID(u"42"_s);
    older->SetAccountID(u"42"_s);
    TParsedTransaction t;
    // Both accounts now carry the label "42", and the first created is found.
    EXPECT_EQ(t.AssignAccount(u"42"_s, QString()), older);
    // the older one changes its label: the newer one is now the first with "42"
    older->SetAccountName(u"Old"_s);
    // Reassigning moves t from older to newer.
    EXPECT_EQ(t.AssignAccount(u"42"_s, QString()), newer);
    EXPECT_EQ(older->transactionCount(), 0);
    EXPECT_EQ(newer->transactionCount(), 1);
}

TEST_F(ParsedTransactionTest, SwitchAccountMovesTheTransaction)
{
    TParsedAccount *a = TParsedAccount::Create(u"a.csv"_s);
    TParsedAccount *b = TParsedAccount::Create(u"b.csv"_s);
    TParsedTransaction t(a);
    t.SetNotTouched();

    // A null target changes nothing: no move and no touched flag.
    EXPECT_EQ(t.SwitchAccount(nullptr), nullptr);
    EXPECT_EQ(t.Account(), a);
    EXPECT_FALSE(t.isTouched());

    // Switching to the current account still marks the transaction touched and keeps a single
    // listing.
    EXPECT_EQ(t.SwitchAccount(a), a);
    EXPECT_EQ(a->transactionCount(), 1);
    EXPECT_TRUE(t.isTouched());

    t.SetDate(44000);
    // The move takes the transaction and its date off a and onto b.
    EXPECT_EQ(t.SwitchAccount(b), b);
    EXPECT_EQ(t.Account(), b);
    EXPECT_FALSE(a->HasTransactions());
    EXPECT_EQ(a->MinDate(), 0);
    EXPECT_EQ(b->Transactions(), std::vector<TParsedTransaction *>{&t});
    EXPECT_EQ(b->MinDate(), 44000);
}

TEST_F(ParsedTransactionTest, FreeingATransactionTakesItOffItsAccount)
{
    TParsedAccount *a = TParsedAccount::Create(u"a.csv"_s);
    auto t1 = std::make_unique<TParsedTransaction>(a);
    auto t2 = std::make_unique<TParsedTransaction>(a);
    auto t3 = std::make_unique<TParsedTransaction>(a);
    TParsedTransaction *kept = t2.get();
    t1.reset();
    // Both freeing by reset and DestroyButKeepAccount take the transaction off a, leaving only t2
    // listed; DestroyButKeepAccount also accepts null.
    TParsedTransaction::DestroyButKeepAccount(std::move(t3));
    EXPECT_EQ(a->Transactions(), std::vector<TParsedTransaction *>{kept});
    TParsedTransaction::DestroyButKeepAccount(nullptr);
}
