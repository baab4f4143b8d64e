/*
 * Tests TParsedAccount's labels, ids, type words and codes, target overrides and registry list
 * ids, and how its transaction list and first and last dates follow transactions as they are
 * added, re-dated, removed, freed or moved. The fixture owns transactions in a
 * TParsedTransactionList, and freeing or clearing that list is expected to take each one off its
 * account. Accounts come from TParsedAccount::Create and sit in the registry reached through
 * AccountRegistry(). finalizeTransactionModel empties that registry, so tests that make several
 * accounts in a loop call it after each case.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ParsedTransaction.h"
#include "runtime/RtlDate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixture whose list owns each transaction made by add; the list goes with the fixture, freeing
// them after the test body.
class ParsedAccountTest : public ::testing::Test
{
protected:
    // Appends a transaction of account a to the test's owning list, as the row scanner does.
    TParsedTransaction *add(TParsedAccount *a, TDate date)
    {
        // The constructor that takes an account lists the transaction on it, so tests do not call
        // AddTransaction.
        list.push_back(std::make_unique<TParsedTransaction>(a));
        // Zero stands for no date, so SetDate is skipped and the row does not count for MinDate or
        // MaxDate.
        if (date != 0)
            list.back()->SetDate(date);
        return list.back().get();
    }

    // Erasing or clearing entries frees transactions, which the tests expect to take them off
    // their accounts.
    TParsedTransactionList list;
};

} // namespace

TEST_F(ParsedAccountTest, LabelFromNameNumberAndType)
{
    const struct
    {
        QString name;
        QString id;
        QString rawType;
        QString label;
    } cases[] = {
        {u"Chk"_s, u"123"_s, u"CHECKING"_s, u"Chk:123"_s}, {QString(), QString(), u"SAVINGS"_s, u"SAVINGS"_s},
        {QString(), QString(), QString(), u"Default"_s},   {QString(), u"123"_s, u"SAVINGS"_s, u"123"_s},
        {u"Chk"_s, QString(), u"SAVINGS"_s, u"Chk"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        EXPECT_EQ(TParsedAccount::GetAccountLabel(c.name, c.id, c.rawType), c.label);
        TParsedAccount *a = TParsedAccount::Create(QString());
        a->SetAccountName(c.name);
        a->SetAccountID(c.id);
        a->SetAccountRawType(c.rawType);
        EXPECT_EQ(a->AccountLabel(), c.label);
        // The registry's label index must follow the setters, so the account is found under its
        // new label.
        EXPECT_EQ(AccountRegistry().findByLabel(c.label), a);
        // Empties the registry so the next case cannot find an account from an earlier one.
        finalizeTransactionModel();
    }
}

TEST_F(ParsedAccountTest, AccountIdJoinsTheSubAccount)
{
    const struct
    {
        QString id;
        QString sub;
        QString expected;
    } cases[] = {
        {u"123"_s, QString(), u"123"_s},
        {u"123"_s, u"123"_s, u"123"_s},
        {QString(), u"77"_s, u"77"_s},
        {u"123"_s, u"77"_s, u"123-77"_s},
    };
    TParsedAccount *a = TParsedAccount::Create(QString());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        a->SetAccountID(c.id);
        a->SetSubAccountID(c.sub);
        EXPECT_EQ(a->GetAccountID(), c.expected);
    }
}

TEST_F(ParsedAccountTest, TypeWordsGiveTypeCodes)
{
    const struct
    {
        QString word;
        quint8 code;
    } cases[] = {
        {u"Savings"_s, 8},          {u"MasterCard"_s, 2}, {u"Debit Card"_s, 1},
        {u"Line of credit"_s, 0},   {QString(), 0},       {u"Chequing"_s, 1},
        {u"CreditLine"_s, 7},       {u"invst"_s, 4},      {u"American Express"_s, 2},
        {u"BANK VISA"_s, 1},       // a bank word before a card word
        {u"CASH INVESTMENT"_s, 3}, // cash before investment
        {u"Cr\u00e9dit Card"_s, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        EXPECT_EQ(TParsedAccount::GetAccountType(c.word), c.code);
    }
    const QString words[] = {u"UNKNOWN"_s, u"CHEQUING"_s,  u"CREDITCARD"_s, u"CASH"_s,   u"INVESTMENT"_s,
                             u"ASSET"_s,   u"LIABILITY"_s, u"CREDITLINE"_s, u"SAVING"_s, u"UNKNOWN"_s};
    // Codes 0 to 9 map to the table, with 0 and 9 both UNKNOWN; any larger code, 255 here, is also
    // UNKNOWN.
    for (quint8 code = 0; code < 10; ++code)
        EXPECT_EQ(TParsedAccount::GetAccountRawType(code), words[code]) << int(code);
    EXPECT_EQ(TParsedAccount::GetAccountRawType(255), u"UNKNOWN"_s);
}

TEST_F(ParsedAccountTest, TargetValuesWinOverTheAccountsOwn)
{
    TParsedAccount *a = TParsedAccount::Create(QString());
    a->SetAccountType(TParsedAccount::Saving);
    a->SetAccountName(u"Main"_s);
    a->SetAccountID(u"123"_s);
    a->SetAccountRawType(u"SAVINGS"_s);
    EXPECT_EQ(a->FinalAccountType(), TParsedAccount::Saving);
    EXPECT_EQ(a->FinalAccountID(), u"123"_s);
    EXPECT_EQ(a->FinalAccountName(), u"Main"_s);
    EXPECT_EQ(a->FinalAccountRawType(), u"SAVINGS"_s);
    // QBJAccountName upper-cases the account's own name and appends "#" and its own id; the target
    // values set below do not reach it.
    EXPECT_EQ(a->QBJAccountName(), u"MAIN#123"_s);

    a->SetTargetAccountRawType(u"CREDITCARD"_s);
    a->SetTargetAccountID(u"999"_s);
    a->SetTargetAccountName(u"Card"_s);
    // The target raw type decides the final type, overriding the Saving set directly.
    EXPECT_EQ(a->FinalAccountType(), TParsedAccount::CreditCard);
    EXPECT_EQ(a->FinalAccountID(), u"999"_s);
    EXPECT_EQ(a->FinalAccountName(), u"Card"_s);
    EXPECT_EQ(a->FinalAccountRawType(), u"CREDITCARD"_s);

    a->SetAccountID(QString());
    // With no id, the "#" part is left out.
    EXPECT_EQ(a->QBJAccountName(), u"MAIN"_s);
}

TEST_F(ParsedAccountTest, ListIdCountsTheRegistry)
{
    TParsedAccount::Create(QString());
    TParsedAccount::Create(QString());
    const QString id = TParsedAccount::Create(QString())->ListID();
    // The third account created gives "A3-" followed by a number.
    ASSERT_TRUE(id.startsWith(u"A3-"_s)) << id.toStdString();
    bool ok = false;
    id.mid(3).toUInt(&ok);
    EXPECT_TRUE(ok) << id.toStdString();
}

TEST_F(ParsedAccountTest, ATransactionIsListedOnce)
{
    TParsedAccount *a = TParsedAccount::Create(QString());
    TParsedTransaction *t = add(a, 0);
    // A transaction already listed and a null pointer are both ignored, so the count stays 1.
    a->AddTransaction(t);
    a->AddTransaction(nullptr);
    EXPECT_EQ(a->transactionCount(), 1);
    EXPECT_EQ(a->Transactions().size(), 1u);

    // adding it to another account takes it off the first one's list
    TParsedAccount *b = TParsedAccount::Create(QString());
    b->AddTransaction(t);
    EXPECT_FALSE(a->HasTransactions());
    EXPECT_TRUE(a->Transactions().empty());
    EXPECT_EQ(t->Account(), b);

    a->RemoveTransaction(t); // absent: nothing happens
    EXPECT_EQ(b->transactionCount(), 1);
    b->RemoveTransaction(t);
    EXPECT_FALSE(b->HasTransactions());
    // RemoveTransaction only takes the row off the list; the transaction's Account pointer stays
    // b.
    EXPECT_EQ(t->Account(), b); // the link stays
}

TEST_F(ParsedAccountTest, FirstAndLastDateFollowTheListedTransactions)
{
    TParsedAccount *a = TParsedAccount::Create(QString());
    EXPECT_EQ(a->MinDate(), 0);
    EXPECT_EQ(a->MaxDate(), 0);
    TParsedTransaction *t10 = add(a, 10);
    add(a, 5);
    TParsedTransaction *t20 = add(a, 20);
    EXPECT_EQ(a->MinDate(), 5);
    EXPECT_EQ(a->MaxDate(), 20);

    // a dateless row does not count
    TParsedTransaction *dateless = add(a, 0);
    EXPECT_EQ(a->MinDate(), 5);
    add(a, 7);
    EXPECT_EQ(a->MinDate(), 5);

    // re-dating shrinks as well as widens
    t20->SetDate(8);
    EXPECT_EQ(a->MaxDate(), 10);
    dateless->SetDate(30);
    EXPECT_EQ(a->MaxDate(), 30);

    // removing one of several recomputes
    a->RemoveTransaction(dateless);
    // Removing the row dated 30 leaves 10 as the maximum; removing that one leaves 8, the re-dated
    // former 20.
    EXPECT_EQ(a->MaxDate(), 10);
    a->RemoveTransaction(t10);
    EXPECT_EQ(a->MaxDate(), 8);
    EXPECT_EQ(a->MinDate(), 5);

    // an emptied account has no dates
    while (a->HasTransactions())
        a->RemoveTransaction(a->Transactions().back());
    EXPECT_EQ(a->MinDate(), 0);
    EXPECT_EQ(a->MaxDate(), 0);
}

TEST_F(ParsedAccountTest, ReDatingTheOnlyTransactionMovesBothDates)
{
    TParsedAccount *a = TParsedAccount::Create(QString());
    TParsedTransaction *t = add(a, rtl::encodeDate(2020, 12, 3));
    // Both ends move down together, from the December date to the March date.
    t->SetDate(rtl::encodeDate(2020, 3, 12));
    EXPECT_EQ(a->MinDate(), rtl::encodeDate(2020, 3, 12));
    EXPECT_EQ(a->MaxDate(), rtl::encodeDate(2020, 3, 12));
}

TEST_F(ParsedAccountTest, EqualExtremeDatesSurviveTheRemovalOfOne)
{
    TParsedAccount *a = TParsedAccount::Create(QString());
    TParsedTransaction *first = add(a, 5);
    add(a, 5);
    add(a, 9);
    TParsedTransaction *lastOfTwo = add(a, 9);
    // Each extreme was held by two rows, so removing one of each still leaves 5 and 9.
    a->RemoveTransaction(first);
    a->RemoveTransaction(lastOfTwo);
    EXPECT_EQ(a->MinDate(), 5);
    EXPECT_EQ(a->MaxDate(), 9);
    // A single-row update and a full refresh must both leave the same extremes.
    a->UpdateMinMaxDateForTransaction(a->Transactions().front());
    a->RefreshMinMaxDate();
    EXPECT_EQ(a->MinDate(), 5);
    EXPECT_EQ(a->MaxDate(), 9);
}

TEST_F(ParsedAccountTest, EmptyingTheOwningListLeavesTheAccountRegisteredAndEmpty)
{
    TParsedAccount *a = TParsedAccount::Create(u"a.csv"_s);
    for (int i = 1; i <= 100; ++i)
        add(a, i);
    // freed first to last, then some more from the middle
    list.erase(list.begin(), list.begin() + 40);
    EXPECT_EQ(a->transactionCount(), 60);
    EXPECT_EQ(a->MinDate(), 41);
    list.erase(list.begin() + 10, list.begin() + 20);
    ASSERT_EQ(a->Transactions().size(), 50u);
    // The account keeps its order: position 10 now holds date 61.
    EXPECT_EQ(a->Transactions()[10]->Date(), 61);
    list.clear();
    EXPECT_FALSE(a->HasTransactions());
    EXPECT_EQ(a->MinDate(), 0);
    EXPECT_EQ(a->MaxDate(), 0);
    // Freeing transactions never removes the account from the registry.
    EXPECT_EQ(AccountRegistry().count(), 1);
    EXPECT_EQ(AccountRegistry().at(0), a);
}

TEST_F(ParsedAccountTest, RunningBalances)
{
    const struct
    {
        const char *name;
        bool fromBeginning;
        bool backwards;
        double first;
        double last;
    } cases[] = {
        {"from the beginning, backwards", true, true, 100, 110},
        {"from the beginning, forwards", true, false, 100, 90},
        {"from the end, forwards", false, false, 120, 100},
        {"from the end, backwards", false, true, 80, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TParsedAccount *a = TParsedAccount::Create(QString());
        a->SetRawBalance(u"100"_s);
        // With a start balance of 100 and amounts -10 then -20, forwards from the beginning gives
        // 100 + (-10) = 90 on the last row and backwards gives 100 - (-10) = 110; from the end,
        // the last row's -20 gives 120 or 80 on the first row.
        add(a, 0)->SetAmount(-10);
        add(a, 0)->SetAmount(-20);
        a->ApplyBalance(c.fromBeginning, c.backwards);
        EXPECT_EQ(a->Balance(), 100);
        EXPECT_EQ(a->Transactions().front()->Balance(), c.first);
        EXPECT_EQ(a->Transactions().back()->Balance(), c.last);
        // ApplyBalance marks the rows it writes as touched.
        EXPECT_TRUE(a->Transactions().back()->isTouched());
        list.clear();
        finalizeTransactionModel();
    }
}

TEST_F(ParsedAccountTest, RunningBalanceStartValue)
{
    TParsedAccount *a = TParsedAccount::Create(QString());
    add(a, 0)->SetAmount(-10);
    add(a, 0)->SetAmount(-20);
    a->Transactions().back()->SetRate(2);

    // no number in RawBalance: the walk starts from Balance
    a->SetBalance(50);
    // With no raw balance, Balance 50 is the start, and the last row gets 50 + (-10) = 40.
    a->ApplyBalance(true, false);
    EXPECT_EQ(a->Transactions().back()->Balance(), 40);
    a->SetRawBalance(u"n/a"_s);
    a->ApplyBalance(true, true);
    // An unreadable raw balance leaves Balance at 50, and backwards the last row gets 50 - (-10) =
    // 60.
    EXPECT_EQ(a->Balance(), 50);
    EXPECT_EQ(a->Transactions().back()->Balance(), 60);

    // read with the locale's decimal separator
    testsupport::useGermanFormatSettings();
    a->SetRawBalance(u"100,5"_s);
    a->ApplyBalance(false, false);
    EXPECT_EQ(a->Balance(), 100.5);
    EXPECT_EQ(a->Transactions().front()->Balance(), 120.5); // the rate is not applied backwards from the end
}

TEST_F(ParsedAccountTest, DestroyingAnAccountLeavesWhatItListsToTheirOwner)
{
    TParsedAccount *keep = TParsedAccount::Create(QString());
    TParsedAccount *a = TParsedAccount::Create(QString());
    a->SetAccountID(u"55"_s);
    TParsedTransactionList owned;
    for (int i = 0; i < 3; ++i) {
        owned.push_back(std::make_unique<TParsedTransaction>(a));
        owned.back()->SetDate(i + 1);
    }
    TParsedAccount *notified = nullptr;
    a->AddViewNotify([&notified](TParsedAccount *sender) {
        notified = sender;
        sender->SetAccountID(u"66"_s); // must not put a leaving account back into the label index
    });
    // Destroy runs the view notification with the leaving account, takes it out of the registry
    // and its label index even when the callback changes its id, and sets each of its
    // transactions' Account to null.
    TParsedAccount::Destroy(a);
    EXPECT_EQ(notified, a);
    EXPECT_EQ(AccountRegistry().count(), 1);
    EXPECT_EQ(AccountRegistry().at(0), keep);
    EXPECT_EQ(AccountRegistry().findByLabel(u"55"_s), nullptr);
    EXPECT_EQ(AccountRegistry().findByLabel(u"66"_s), nullptr);
    for (const auto &T : owned)
        EXPECT_EQ(T->Account(), nullptr);
    owned.clear(); // no account left to take them off
    // Destroy accepts a null account.
    TParsedAccount::Destroy(nullptr);
}

TEST_F(ParsedAccountTest, FinalisationFreesTheAccountsLastFirst)
{
    std::vector<QString> order;
    for (const QString &id : {u"1"_s, u"2"_s, u"3"_s}) {
        TParsedAccount *a = TParsedAccount::Create(QString());
        a->SetAccountID(id);
        a->AddViewNotify([&order](TParsedAccount *sender) { order.push_back(sender->AccountID()); });
    }
    TParsedAccount *child = AccountRegistry().at(0);
    // A parent link by the label "3" does not change the order in which finalisation frees
    // accounts.
    child->AssignParentAccount(u"3"_s, QString());
    finalizeTransactionModel();
    // Notifications run in reverse creation order.
    EXPECT_EQ(order, (std::vector<QString>{u"3"_s, u"2"_s, u"1"_s}));
    EXPECT_EQ(AccountRegistry().count(), 0);
    // the registry starts again from scratch
    EXPECT_TRUE(TParsedAccount::Create(QString())->ListID().startsWith(u"A1-"_s));
}

TEST_F(ParsedAccountTest, ClearingTheOwningListDetachesEveryAccountAtOnce)
{
    TParsedAccount *a = TParsedAccount::Create(QString());
    TParsedAccount *b = TParsedAccount::Create(QString());
    for (int i = 1; i <= 30; ++i)
        add(i % 3 ? a : b, i);
    // b also lists a transaction the list does not own, and a has a hole already
    TParsedTransaction other(b);
    other.SetDate(100);
    // The first erased entry has date 1 and belongs to a, which leaves a hole before the clear.
    list.erase(list.begin());
    clearTransactionList(list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(a->HasTransactions());
    EXPECT_TRUE(a->Transactions().empty());
    EXPECT_EQ(a->MaxDate(), 0);
    EXPECT_EQ(b->Transactions(), std::vector<TParsedTransaction *>{&other});
    // b's dates come from other alone after the clear.
    EXPECT_EQ(b->MinDate(), 100);
    EXPECT_EQ(b->MaxDate(), 100);
    // Clearing an already empty list is allowed.
    clearTransactionList(list);
}

TEST_F(ParsedAccountTest, AChildLosesAParentThatIsDestroyed)
{
    TParsedAccount *child = TParsedAccount::Create(QString());
    child->SetAccountID(u"1"_s);
    // A label no account carries creates a new parent account, so the registry then holds two.
    TParsedAccount *parent = child->AssignParentAccount(u"Family"_s, u"p.csv"_s);
    EXPECT_NE(parent, child);
    EXPECT_EQ(child->ParentAccount(), parent);
    EXPECT_EQ(AccountRegistry().count(), 2);
    TParsedAccount::Destroy(parent);
    // Destroying the parent resets the child's link to null.
    EXPECT_EQ(child->ParentAccount(), nullptr);
}
