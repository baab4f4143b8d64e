/*
 * Tests the securities registry behind TParsedTransaction: a shared list, created by the first
 * call to Securities() and dropped by finalizeTransactionModel(), that maps a normalized name or a
 * type-qualified ID to a TSecurity entry. Transactions either add themselves to it by name or copy
 * fields from it by name or by ID. The tests check which transaction fields each call changes, and
 * whether the transaction is marked touched afterwards. The last two tests cover EnhanceMemo's
 * rewriting of generic bank phrases and NeedReverse's vote on the amount's sign.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ParsedTransaction.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SecuritiesTest : public ::testing::Test
{
protected:
    // Builds a transaction that carries only a security name and an optional ticker. SetNotTouched
    // comes last because the setters before it may mark the transaction, and the tests then check
    // whether a later call marks it again.
    static std::unique_ptr<TParsedTransaction> holding(const QString &name, const QString &ticker = QString())
    {
        auto t = std::make_unique<TParsedTransaction>();
        t->SetSecurityName(name);
        t->SetTicker(ticker);
        t->SetNotTouched();
        return t;
    }
};

} // namespace

// Looking a security up does not create the registry; only Securities() does, and
// finalizeTransactionModel() removes it again.
TEST_F(SecuritiesTest, TheRegistryExistsFromItsFirstUse)
{
    EXPECT_FALSE(securitiesCreated());
    auto t = holding(u"Acme"_s);
    t->PopulateSecurityByName();
    t->PopulateSecurityById();
    EXPECT_FALSE(securitiesCreated());
    // Both calls return one shared object, and that call is the one that creates it.
    EXPECT_EQ(&Securities(), &Securities());
    EXPECT_TRUE(securitiesCreated());
    EXPECT_EQ(Securities().count(), 0);
    finalizeTransactionModel();
    EXPECT_FALSE(securitiesCreated());
}

// The registry key is the name trimmed and uppercased, so "Acme Corp" and "  ACME CORP " both
// become "ACME CORP" and the second registration finds the first entry. The stored Name keeps the
// first spelling.
TEST_F(SecuritiesTest, NamesDifferingInCaseAndBlanksShareOneSecurity)
{
    auto a = holding(u"Acme Corp"_s);
    auto b = holding(u"  ACME CORP "_s);
    a->RegisterSecurityByName();
    b->RegisterSecurityByName();
    ASSERT_EQ(Securities().count(), 1);
    const TSecurity *s = Securities().at(0);
    EXPECT_EQ(Securities().keyAt(0), u"ACME CORP"_s);
    EXPECT_EQ(s->ID, u"1"_s);
    EXPECT_EQ(s->TypeID, u"INTERNAL"_s);
    EXPECT_EQ(s->Name, u"Acme Corp"_s);
    for (const auto *t : {a.get(), b.get()}) {
        EXPECT_EQ(t->SecurityID(), u"1"_s);
        EXPECT_EQ(t->SecurityType(), u"INTERNAL"_s);
        // Registering by name writes the ID and type through the setters, so both transactions end
        // up marked touched.
        EXPECT_TRUE(t->isTouched());
    }
}

// The lookup registered by ID is entry 0 and gets ID "0". Names then get their index plus one:
// Acme at index 1 gets "2", and Globex at index 2 gets "3".
TEST_F(SecuritiesTest, NameAndIdRegistrationsShareOnePositionCount)
{
    RegisterSecurityLookup(u"US0378331005"_s, u"ISIN"_s, u"Apple"_s, u"AAPL"_s);
    auto first = holding(u"Acme"_s);
    auto second = holding(u"Globex"_s);
    first->RegisterSecurityByName();
    second->RegisterSecurityByName();
    // by ID counts from 0, by name from 1, both over one list
    EXPECT_EQ(Securities().at(0)->ID, u"0"_s);
    EXPECT_EQ(first->SecurityID(), u"2"_s);
    EXPECT_EQ(second->SecurityID(), u"3"_s);
}

// An empty ticker leaves the stored one as it is, and a non-empty ticker replaces it. A later
// transaction that has no ticker receives the stored one.
TEST_F(SecuritiesTest, TheLatestTickerWinsAndReachesLaterTransactions)
{
    auto withoutTicker = holding(u"Acme"_s);
    withoutTicker->RegisterSecurityByName();
    EXPECT_EQ(Securities().at(0)->Ticker, QString());

    auto withTicker = holding(u"ACME"_s, u"ACM"_s);
    withTicker->RegisterSecurityByName();
    EXPECT_EQ(Securities().at(0)->Ticker, u"ACM"_s);

    auto later = holding(u"acme"_s);
    later->RegisterSecurityByName();
    EXPECT_EQ(later->Ticker(), u"ACM"_s);

    // The same key with a new ticker replaces the ticker in place, and the count stays at one.
    auto renamed = holding(u"Acme"_s, u"AC2"_s);
    renamed->RegisterSecurityByName();
    EXPECT_EQ(Securities().at(0)->Ticker, u"AC2"_s);
    EXPECT_EQ(Securities().count(), 1);
}

TEST_F(SecuritiesTest, ABlankNameRegistersNothing)
{
    // Blanks and a tab trim to an empty name, so registration stops before it changes the
    // transaction or creates the registry.
    auto t = holding(u" \t "_s);
    t->SetSecurityID(u"keep"_s);
    t->SetNotTouched();
    t->RegisterSecurityByName();
    EXPECT_EQ(t->SecurityID(), u"keep"_s);
    EXPECT_FALSE(t->isTouched());
    EXPECT_FALSE(securitiesCreated());
}

// ID keys take the form "TYPE:ID" with the type uppercased, and an empty type is stored as
// "INTERNAL".
TEST_F(SecuritiesTest, LookupByIdKey)
{
    RegisterSecurityLookup(u"123"_s, QString(), u"Fund"_s, u"FND"_s);
    ASSERT_EQ(Securities().count(), 1);
    EXPECT_EQ(Securities().keyAt(0), u"INTERNAL:123"_s);
    EXPECT_EQ(Securities().at(0)->TypeID, u"INTERNAL"_s);
    EXPECT_EQ(Securities().at(0)->ID, u"0"_s);

    // the same ID and type again replaces name and ticker, empty ones included
    RegisterSecurityLookup(u"123"_s, u"internal"_s, u"Fund II"_s, QString());
    ASSERT_EQ(Securities().count(), 1);
    EXPECT_EQ(Securities().at(0)->Name, u"Fund II"_s);
    EXPECT_EQ(Securities().at(0)->Ticker, QString());
    EXPECT_EQ(Securities().at(0)->TypeID, u"INTERNAL"_s);

    // Only the key is uppercased; TypeID keeps the spelling it was given.
    RegisterSecurityLookup(u"x1"_s, u"cusip"_s, u"Bond"_s, u"BND"_s);
    EXPECT_EQ(Securities().keyAt(1), u"CUSIP:x1"_s);
    EXPECT_EQ(Securities().at(1)->TypeID, u"cusip"_s);
    EXPECT_EQ(Securities().indexOf(u"Cusip:X1"_s), 1); // keys compare without regard to case
    EXPECT_EQ(Securities().indexOf(u"CUSIP:x2"_s), -1);
}

// PopulateById matches the type without regard to case, so "cusip" finds the "CUSIP" entry. It
// copies the name and ticker without marking the transaction touched.
TEST_F(SecuritiesTest, PopulateById)
{
    RegisterSecurityLookup(u"123"_s, u"CUSIP"_s, u"Fund"_s, u"FND"_s);
    RegisterSecurityLookup(u"9"_s, QString(), u"Own"_s, u"OWN"_s);

    TParsedTransaction known;
    known.SetSecurityID(u"123"_s);
    known.SetSecurityType(u"cusip"_s);
    known.SetNotTouched();
    known.PopulateSecurityById();
    EXPECT_EQ(known.SecurityName(), u"Fund"_s);
    EXPECT_EQ(known.Ticker(), u"FND"_s);
    EXPECT_FALSE(known.isTouched());

    // an empty type does not stand for "INTERNAL" here
    TParsedTransaction untyped;
    untyped.SetSecurityID(u"9"_s);
    untyped.PopulateSecurityById();
    EXPECT_EQ(untyped.SecurityName(), QString());

    // The transaction is built with the account, so the account-level PopulateSecurities reaches
    // it and fills it from the "INTERNAL:9" entry.
    TParsedAccount *a = TParsedAccount::Create(QString());
    auto listed = std::make_unique<TParsedTransaction>(a);
    listed->SetSecurityID(u"9"_s);
    listed->SetSecurityType(u"INTERNAL"_s);
    a->PopulateSecurities();
    EXPECT_EQ(listed->SecurityName(), u"Own"_s);
    EXPECT_EQ(listed->Ticker(), u"OWN"_s);
}

// PopulateByName matches the trimmed, uppercased name. It overwrites the ID, the type and even an
// existing ticker ("OLD" becomes "ACM"), and it does not mark the transaction touched.
TEST_F(SecuritiesTest, PopulateByName)
{
    auto registered = holding(u"Acme"_s, u"ACM"_s);
    registered->RegisterSecurityByName();

    auto t = holding(u"ACME "_s, u"OLD"_s);
    t->PopulateSecurityByName();
    EXPECT_EQ(t->SecurityID(), u"1"_s);
    EXPECT_EQ(t->SecurityType(), u"INTERNAL"_s);
    EXPECT_EQ(t->Ticker(), u"ACM"_s);
    EXPECT_FALSE(t->isTouched());

    // An unknown name leaves the ID empty and keeps the transaction's own ticker.
    auto unknown = holding(u"Other"_s, u"OTH"_s);
    unknown->PopulateSecurityByName();
    EXPECT_EQ(unknown->SecurityID(), QString());
    EXPECT_EQ(unknown->Ticker(), u"OTH"_s);

    // With an empty name, the ID and type that were set beforehand are cleared.
    auto nameless = holding(QString());
    nameless->SetSecurityID(u"5"_s);
    nameless->SetSecurityType(u"ISIN"_s);
    nameless->PopulateSecurityByName();
    EXPECT_EQ(nameless->SecurityID(), QString());
    EXPECT_EQ(nameless->SecurityType(), QString());
}

// When the payee is only a generic phrase (case and punctuation ignored), the memo replaces it.
// When the payee is a phrase plus more and a memo exists, the memo becomes the payee and the old
// payee is appended to the memo. A phrase in the memo gets the payee put before it. Runs of blanks
// shrink to one in every case.
TEST_F(SecuritiesTest, EnhanceMemoRepairsGenericBankPhrases)
{
    const struct
    {
        const char *name;
        QString payee;
        QString memo;
        QString newPayee;
        QString newMemo;
    } cases[] = {
        {"phrase alone", u"POS PURCHASE"_s, u"STARBUCKS 123"_s, u"STARBUCKS 123"_s, u"STARBUCKS 123"_s},
        {"phrase alone, ignoring case and punctuation", u"Pos-Purchase."_s, QString(), QString(), QString()},
        {"phrase and more", u"BILL PAYMENT 0412"_s, u"CITY WATER"_s, u"CITY WATER"_s,
         u"CITY WATER BILL PAYMENT 0412"_s},
        {"phrase and more, no memo", u"BILL PAYMENT 0412"_s, QString(), u"BILL PAYMENT 0412"_s, QString()},
        {"phrase in the memo", u"CITY WATER"_s, u"BILL PAYMENT 0412"_s, u"CITY WATER"_s,
         u"CITY WATER BILL PAYMENT 0412"_s},
        {"identical texts", u"BILL  PAYMENT   X"_s, u"BILL  PAYMENT   X"_s, u"BILL PAYMENT X"_s, u"BILL PAYMENT X"_s},
        {"no phrase, blank runs", u"A   B"_s, u"C    D"_s, u"A B"_s, u"C D"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TParsedTransaction t;
        t.SetPayee(c.payee);
        t.SetMemo(c.memo);
        t.SetNotTouched();
        t.EnhanceMemo();
        EXPECT_EQ(t.Payee(), c.newPayee);
        EXPECT_EQ(t.Memo(), c.newMemo);
        EXPECT_EQ(t.MappedPayee(), c.payee); // written straight to the fields
        EXPECT_FALSE(t.isTouched());
    }
}

// NeedReverse votes 1, -1 or 0. A small amount at a known merchant votes its own sign, while 200
// or more and zero vote 0. A card-payment phrase votes against the sign, and zero votes 0. Memo
// and payee are searched together, so "MC DONAL" and "DS" match as one text.
TEST_F(SecuritiesTest, NeedReverseVotesOnTheSigns)
{
    const struct
    {
        const char *name;
        QString payee;
        QString memo;
        double amount;
        // Expected vote: 1, -1 or 0.
        int vote;
    } cases[] = {
        {"small positive coffee", u"Starbucks #12"_s, QString(), 4.50, 1},
        {"small negative coffee", u"STARBUCKS #12"_s, QString(), -4.50, -1},
        {"large coffee", u"STARBUCKS"_s, QString(), 250, 0},
        {"exactly 200", u"SHELL OIL"_s, QString(), 200, 0},
        {"zero", u"SHELL OIL"_s, QString(), 0, 0},
        {"negative card payment", QString(), u"PAYMENT THANK YOU"_s, -500, 1},
        {"positive card payment", u"Payment - Thank you"_s, QString(), 500, -1},
        {"zero card payment keeps the merchant vote", u"PAYMENT THANK YOU"_s, QString(), 0, 0},
        {"memo and payee run together", u"DS"_s, u"MC DONAL"_s, 5, 1},
        {"nothing known", u"GROCER"_s, QString(), 5, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TParsedTransaction t;
        t.SetPayee(c.payee);
        t.SetMemo(c.memo);
        t.SetAmount(c.amount);
        EXPECT_EQ(t.NeedReverse(), c.vote);
    }
}
