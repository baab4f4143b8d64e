/*
 * Tests for the OFX reader, fed in three ways: SGML and XML statement text split into lines,
 * hand-built one-line statements made by bankStatement, and files written to a temporary folder or
 * taken from the test data. ReadResult records what ParseStrings or ParseFile returned, every
 * (mode, progress) call of the load callback, and each transaction the view callback took. Checks
 * cover the transaction fields, the accounts in AccountRegistry and the Securities list. Several
 * tests expect AccountRegistry to start empty, and tests that read more than once call
 * finalizeTransactionModel between reads so each read's account count starts from zero again.
 */
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "OfxCheck.h"
#include "TestSupport.h"
#include "formats/OFXParser.h"
#include "model/ParsedTransaction.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlDate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What one call of the reader handed out: the transactions are ours, listed in accounts the registry owns.
struct ReadResult
{
    // The reader's return value: the number of transactions it read, which can exceed
    // handed.size() when the load callback skips some during hand-out.
    int count = 0;
    // Every transaction the view callback received, owned here; each one still points at an
    // account held by AccountRegistry.
    TParsedTransactionList handed;
    // The load callback's (mode, progress) pairs in call order; the tests expect (0, 0) first,
    // mode 1 during the scan and hand-out, and (2, 0) last.
    std::vector<std::pair<int, int>> loadCalls;
};

// Shared helpers for the string-based tests; the file-based tests derive from this fixture.
class OFXReader : public ::testing::Test
{
protected:
    // The load callback records each call and always returns true, so the scan never stops early;
    // the view callback moves each transaction into the result, taking ownership of it.
    static ReadResult read(const QStringList &lines, const QString &fileName = u"/tmp/statement.ofx"_s)
    {
        ReadResult r;
        r.count = TOFXParser::ParseStrings(
            lines, fileName,
            [&r](int mode, int progress) {
                r.loadCalls.emplace_back(mode, progress);
                return true;
            },
            [&r](std::unique_ptr<TParsedTransaction> T) { r.handed.push_back(std::move(T)); });
        return r;
    }

    // Splitting on '\n' gives one line per source line; a raw string ending in a newline leaves a
    // trailing empty line, and bankStatement text becomes a single line.
    static ReadResult read(const QString &text) { return read(text.split(u'\n')); }

    // Builds the TDate the reader should give for a date plus time of day, e.g. at(2024, 1, 31,
    // 12, 34, 56, 789) for "20240131123456.789".
    static TDate at(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0)
    {
        return rtl::combine(rtl::encodeDate(y, m, d), rtl::encodeTime(h, n, s, ms));
    }
};

// One checking statement with a check and a deposit, as a bank writes it in SGML (leaves open).
const QString SgmlStatement = uR"(OFXHEADER:100
DATA:OFXSGML
VERSION:102

<OFX>
<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20240315103045.123[-5:EST]<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>
<BANKMSGSRSV1>
<STMTTRNRS>
<TRNUID>0
<STMTRS>
<CURDEF>USD
<BANKACCTFROM>
<BANKID>122000661
<BRANCHID>007
<ACCTID>12345678
<ACCTTYPE>CHECKING
</BANKACCTFROM>
<BANKTRANLIST>
<DTSTART>20240301
<DTEND>20240304
<STMTTRN>
<TRNTYPE>CHECK
<DTPOSTED>20240301130000.000[-5:EST]
<TRNAMT>-45.10
<FITID>A-001
<CHECKNUM>1001
<NAME>City Water
<MEMO>Bill 0324
</STMTTRN>
<STMTTRN>
<TRNTYPE>CREDIT
<DTPOSTED>20240304130000.000[-5:EST]
<TRNAMT>2500.00
<FITID>A-002
<REFNUM>PR77
<NAME>ACME Payroll
<MEMO>Salary March
</STMTTRN>
</BANKTRANLIST>
<LEDGERBAL>
<BALAMT>1500.25
<DTASOF>20240304
</LEDGERBAL>
</STMTRS>
</STMTTRNRS>
</BANKMSGSRSV1>
</OFX>
)"_s;

// The same statement in XML form: every element closed, an XML prolog ahead of the root.
const QString XmlStatement = uR"(<?xml version="1.0" encoding="UTF-8"?>
<?OFX OFXHEADER="200" VERSION="211" SECURITY="NONE" OLDFILEUID="NONE" NEWFILEUID="NONE"?>
<OFX>
  <SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS><LANGUAGE>ENG</LANGUAGE></SONRS></SIGNONMSGSRSV1>
  <BANKMSGSRSV1>
    <STMTTRNRS>
      <TRNUID>0</TRNUID>
      <STMTRS>
        <CURDEF>USD</CURDEF>
        <BANKACCTFROM>
          <BANKID>122000661</BANKID>
          <BRANCHID>007</BRANCHID>
          <ACCTID>12345678</ACCTID>
          <ACCTTYPE>CHECKING</ACCTTYPE>
        </BANKACCTFROM>
        <BANKTRANLIST>
          <DTSTART>20240301</DTSTART>
          <DTEND>20240304</DTEND>
          <STMTTRN>
            <TRNTYPE>CHECK</TRNTYPE>
            <DTPOSTED>20240301130000.000[-5:EST]</DTPOSTED>
            <TRNAMT>-45.10</TRNAMT>
            <FITID>A-001</FITID>
            <CHECKNUM>1001</CHECKNUM>
            <NAME>City Water</NAME>
            <MEMO>Bill 0324</MEMO>
          </STMTTRN>
          <STMTTRN>
            <TRNTYPE>CREDIT</TRNTYPE>
            <DTPOSTED>20240304130000.000[-5:EST]</DTPOSTED>
            <TRNAMT>2500.00</TRNAMT>
            <FITID>A-002</FITID>
            <REFNUM>PR77</REFNUM>
            <NAME>ACME Payroll</NAME>
            <MEMO>Salary March</MEMO>
          </STMTTRN>
        </BANKTRANLIST>
        <LEDGERBAL><BALAMT>1500.25</BALAMT><DTASOF>20240304</DTASOF></LEDGERBAL>
      </STMTRS>
    </STMTTRNRS>
  </BANKMSGSRSV1>
</OFX>
)"_s;

// A statement frame around the given transaction text (SGML form).
QString bankStatement(const QString &transactions, const QString &accountId = u"111"_s)
{
    // Leaves stay open in SGML style and there are no line breaks, so read() sees one line; BANKID
    // is "1", there is no BRANCHID, and the transaction text goes inside BANKTRANLIST.
    return u"<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>1<ACCTID>"_s + accountId
           + u"<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>"_s + transactions
           + u"</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>"_s;
}

// Reads both forms of the same statement and requires identical records, then checks the values of
// the SGML form.
TEST_F(OFXReader, SgmlAndXmlFormsGiveTheSameTransactions)
{
    struct Seen
    {
        TDate date;
        double amount;
        QString payee, memo, fitid, type, check, ref2, accountId, bankId, branchId, currency;
        int accountType;
        double balance;
        int row;
        // The defaulted equality compares every member, so one check covers row, balance and all
        // the account fields of both forms.
        bool operator==(const Seen &) const = default;
    };
    // Index 0 holds the SGML records, index 1 the XML records.
    std::vector<Seen> forms[2];
    const QString texts[2] = {SgmlStatement, XmlStatement};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "SGML" : "XML");
        const ReadResult r = read(texts[i]);
        EXPECT_EQ(r.count, 2);
        ASSERT_EQ(r.handed.size(), 2u);
        for (const auto &T : r.handed) {
            forms[i].push_back({T->Date(), T->Amount(), T->Payee(), T->Memo(), T->Reference(), T->TransType(),
                                T->CheckNum(), T->Reference2(), T->AccountID(), T->BankID(), T->BranchID(),
                                T->Currency(), T->AccountType(), T->Balance(), T->Row()});
        }
        // Each form must add exactly one account; finalizeTransactionModel clears it before the
        // next form, so the XML pass counts one again.
        EXPECT_EQ(AccountRegistry().count(), 1);
        finalizeTransactionModel();
    }
    ASSERT_EQ(forms[0].size(), 2u);
    EXPECT_TRUE(forms[0] == forms[1]);
    const Seen &check = forms[0][0];
    // "20240301130000.000[-5:EST]" gives 13:00 of that day, with the bracketed zone ignored rather
    // than converted.
    EXPECT_EQ(check.date, at(2024, 3, 1, 13));
    EXPECT_DOUBLE_EQ(check.amount, -45.10);
    EXPECT_EQ(check.payee, u"City Water"_s);
    EXPECT_EQ(check.memo, u"Bill 0324"_s);
    EXPECT_EQ(check.fitid, u"A-001"_s);
    EXPECT_EQ(check.type, u"CHECK"_s);
    EXPECT_EQ(check.check, u"1001"_s);
    EXPECT_EQ(check.accountId, u"12345678"_s);
    EXPECT_EQ(check.bankId, u"122000661"_s);
    EXPECT_EQ(check.branchId, u"007"_s);
    EXPECT_EQ(check.currency, u"USD"_s);
    EXPECT_EQ(check.accountType, TParsedAccount::Checking);
    EXPECT_EQ(check.row, 1);
    const Seen &deposit = forms[0][1];
    EXPECT_EQ(deposit.ref2, u"PR77"_s);
    EXPECT_EQ(deposit.row, 2);
    // Oldest first: the ledger balance is the last transaction's, the earlier one's is before that deposit.
    EXPECT_DOUBLE_EQ(deposit.balance, 1500.25);
    // Going back from the last transaction, the deposit of 2500 is taken out: 1500.25 - 2500 =
    // -999.75.
    EXPECT_DOUBLE_EQ(check.balance, 1500.25 - 2500.0);
}

// Checks the order of the load calls and that the file name passed in is stored without its
// folder.
TEST_F(OFXReader, CallbacksFrameTheScanAndFileNameLosesItsFolder)
{
    const ReadResult r = read(SgmlStatement);
    ASSERT_FALSE(r.loadCalls.empty());
    // Mode 0 with progress 0 opens the sequence and mode 2 with progress 0 closes it, whatever
    // comes between.
    EXPECT_EQ(r.loadCalls.front(), std::make_pair(0, 0));
    EXPECT_EQ(r.loadCalls.back(), std::make_pair(2, 0));
    // The hand-out reports each transaction's index in its account.
    const auto n = r.loadCalls.size();
    // The two calls just before the final one are the hand-out of the two transactions, with
    // progress 0 and 1.
    EXPECT_EQ(r.loadCalls[n - 3], std::make_pair(1, 0));
    EXPECT_EQ(r.loadCalls[n - 2], std::make_pair(1, 1));
    ASSERT_EQ(r.handed.size(), 2u);
    // The default name "/tmp/statement.ofx" is stored as "statement.ofx".
    EXPECT_EQ(r.handed[0]->FileName(), u"statement.ofx"_s);
}

// A value broken over lines is joined with each piece trimmed: "-1" and "2.50" give -12.5, and
// "Grocery " with "  Store" gives "GroceryStore", without a blank.
TEST_F(OFXReader, ValueSplitOverLinesIsJoinedWithoutBlank)
{
    const ReadResult r = read(QStringList{
        u"<OFX><STMTRS><BANKTRANLIST><STMTTRN><TRNAMT>-1"_s,
        u"2.50"_s,
        u"<NAME>Grocery "_s,
        u"  Store"_s,
        u"<MEMO>A &AMP; B"_s,
        u"</STMTTRN></BANKTRANLIST></STMTRS></OFX>"_s,
    });
    ASSERT_EQ(r.handed.size(), 1u);
    EXPECT_DOUBLE_EQ(r.handed[0]->Amount(), -12.5);
    EXPECT_EQ(r.handed[0]->Payee(), u"GroceryStore"_s);
    // "&AMP;" is decoded without regard to case.
    EXPECT_EQ(r.handed[0]->Memo(), u"A & B"_s);
}

// "&amp;" is decoded exactly once in every value, in the account ID as well as in FITID, CHECKNUM,
// NAME and MEMO, and in any mix of upper and lower case.
TEST_F(OFXReader, AmpersandEntityIsDecodedInEveryValueOnce)
{
    const ReadResult r = read(bankStatement(
        u"<STMTTRN><TRNAMT>-1<FITID>A&amp;B<CHECKNUM>7&Amp;8<NAME>A &AMP; B<MEMO>x &lt; y &amp;amp; z</STMTTRN>"_s,
        u"AB&amp;C"_s));
    ASSERT_EQ(r.handed.size(), 1u);
    const TParsedTransaction *T = r.handed[0].get();
    EXPECT_EQ(T->Reference(), u"A&B"_s);
    EXPECT_EQ(T->CheckNum(), u"7&8"_s);
    EXPECT_EQ(T->Payee(), u"A & B"_s);
    EXPECT_EQ(T->RawName(), u"A & B"_s);
    // "&lt;" stays; an escaped entity text comes back as the text the writer was given.
    EXPECT_EQ(T->Memo(), u"x &lt; y &amp; z"_s);
    EXPECT_EQ(T->AccountID(), u"AB&C"_s);
}

// Table of inputs for the entity decoder on its own: only the amp entity changes, once per
// occurrence.
TEST_F(OFXReader, ConvertSpecialCharactersReplacesOnlyAmp)
{
    const struct
    {
        QString in, out;
    } cases[] = {
        {u"A &amp; B"_s, u"A & B"_s},
        {u"A &AMP; B &aMp; C"_s, u"A & B & C"_s},
        {u"&lt;b&gt;"_s, u"&lt;b&gt;"_s},
        {u"&amp;amp;"_s, u"&amp;"_s},
        {u"&am"_s, u"&am"_s},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(ConvertSpecialCharacters(c.in), c.out);
    }
}

// Table of date texts for OFXStrToDate; 0 is the result for anything it cannot read as a real date
// and time.
TEST_F(OFXReader, OFXStrToDateReadsDateTimeAndMillisecondsIgnoringZone)
{
    const struct
    {
        QString text;
        TDate expected;
    } cases[] = {
        {u"20240131123456.789[-5:EST]"_s, at(2024, 1, 31, 12, 34, 56, 789)},
        {u"20240131"_s, at(2024, 1, 31)},
        {u"20240131123456"_s, at(2024, 1, 31, 12, 34, 56)},
        {u"202401311234"_s, at(2024, 1, 31, 12, 34)},
        {u"20240131123456[+9:JST]"_s, at(2024, 1, 31, 12, 34, 56)},
        {u"20240131120000.5"_s, at(2024, 1, 31, 12, 0, 0, 500)},
        {u"abc"_s, 0},
        {QString(), 0},
        {u"2024"_s, 0},                                 // month 0
        {u"20241301"_s, 0},                             // month 13
        {u"20240230"_s, 0},                             // 30 February
        {u"20240131240000"_s, 0},                       // hour 24
        {u"20240131126000"_s, 0},                       // minute 60
        {u"99999999999999999999"_s, 0},                 // absurd
        {u"2024013112345x"_s, at(2024, 1, 31, 12, 34)}, // seconds not a number: 0
        {u"20240131.9999999999999999999"_s, 0},         // rounds up to a whole second
        {u"[20240131]"_s, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TDate got = TOFXParser::OFXStrToDate(c.text);
        // The comparison uses a tolerance because TDate is compared as a number here, with 0 as
        // the value for unreadable input.
        EXPECT_NEAR(got, c.expected, 1e-9);
    }
}

// The milliseconds are parsed with the process's decimal separator, so the result changes with the
// locale settings.
TEST_F(OFXReader, OFXStrToDateReadsMillisecondsWithTheProcessDecimalSeparator)
{
    // Switches the process format settings to German, where "," separates decimals.
    testsupport::useGermanFormatSettings();
    // ".789" is no number where "," separates decimals: the milliseconds are 0, the date stays.
    EXPECT_NEAR(TOFXParser::OFXStrToDate(u"20240131123456.789[-5:EST]"_s), at(2024, 1, 31, 12, 34, 56), 1e-9);
}

// Each case holds one transaction, and the account type comes from the statement aggregate or from
// ACCTTYPE.
TEST_F(OFXReader, AccountTypesFromStatementKindAndAccountType)
{
    const struct
    {
        QString text;
        int type;
        QString rawType;
    } cases[] = {
        {u"<OFX><CCSTMTRS><CCACCTFROM><ACCTID>4111</CCACCTFROM><BANKTRANLIST><STMTTRN><TRNAMT>-5</STMTTRN>"_s,
         TParsedAccount::CreditCard, u"CREDITCARD"_s},
        {u"<OFX><STMTRS><BANKACCTFROM><ACCTID>1<ACCTTYPE>SAVINGS</BANKACCTFROM><STMTTRN><TRNAMT>-5</STMTTRN>"_s,
         TParsedAccount::Saving, u"SAVINGS"_s},
        {u"<OFX><STMTRS><STMTTRN><TRNAMT>-5</STMTTRN>"_s, TParsedAccount::Checking, u"CHECKING"_s},
        {u"<OFX><INVSTMTRS><INVTRANLIST><INCOME><TOTAL>5</INCOME>"_s, TParsedAccount::Investment, u"INVESTMENT"_s},
        // A bank transaction list without a statement aggregate still opens one.
        {u"<OFX><BANKTRANLIST><STMTTRN><TRNAMT>-5</STMTTRN>"_s, TParsedAccount::Checking, u"CHECKING"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ReadResult r = read(c.text + u"</OFX>"_s); // the last tag's value is the end of the input
        ASSERT_EQ(r.handed.size(), 1u);
        EXPECT_EQ(r.handed[0]->AccountType(), c.type);
        EXPECT_EQ(r.handed[0]->AccountRawType(), c.rawType);
        // Clears the account of this case so the next case starts with an empty registry.
        finalizeTransactionModel();
    }
}

// Three statements in one file, with missing end tags, still give three accounts and put each
// transaction in the account of its own statement.
TEST_F(OFXReader, TwoStatementsGiveTwoAccountsAndUnclosedTransactionsStayInTheirOwn)
{
    // The first statement's last transaction lacks its end tag when the statement ends; the second statement's
    // transaction lacks it when the third statement starts, which itself lacks its start's end tag.
    const ReadResult r = read(QStringList{
        u"<OFX>"_s,
        u"<STMTRS><BANKACCTFROM><ACCTID>A1</BANKACCTFROM><STMTTRN><TRNAMT>-1<FITID>a1</STMTTRN>"_s,
        u"<STMTTRN><TRNAMT>-2<FITID>a2</STMTRS>"_s,
        u"<CCSTMTRS><CCACCTFROM><ACCTID>C1</CCACCTFROM><STMTTRN><TRNAMT>-3<FITID>c1"_s,
        u"<STMTRS><BANKACCTFROM><ACCTID>B1</BANKACCTFROM><STMTTRN><TRNAMT>-4<FITID>b1</STMTTRN></STMTRS>"_s,
        u"</OFX>"_s,
    });
    EXPECT_EQ(r.count, 4);
    ASSERT_EQ(r.handed.size(), 4u);
    // Each transaction's FITID paired with the ACCTID of the statement it belongs to.
    const QString expected[4][2] = {{u"a1"_s, u"A1"_s}, {u"a2"_s, u"A1"_s}, {u"c1"_s, u"C1"_s}, {u"b1"_s, u"B1"_s}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.handed[size_t(i)]->Reference(), expected[i][0]);
        EXPECT_EQ(r.handed[size_t(i)]->AccountID(), expected[i][1]);
    }
    // c1 belongs to the CCSTMTRS statement, so it takes the credit-card type even though its
    // STMTTRN never closes.
    EXPECT_EQ(r.handed[2]->AccountType(), TParsedAccount::CreditCard);
    EXPECT_EQ(AccountRegistry().count(), 3);
}

// Three statements, and only the middle one has a transaction; the two empty ones must leave no
// account in the registry.
TEST_F(OFXReader, StatementWithoutTransactionsLeavesNoAccount)
{
    const ReadResult r = read(bankStatement(QString()) + bankStatement(u"<STMTTRN><TRNAMT>-1</STMTTRN>"_s, u"2"_s)
                              + bankStatement(QString(), u"3"_s));
    EXPECT_EQ(r.count, 1);
    ASSERT_EQ(AccountRegistry().count(), 1);
    EXPECT_EQ(AccountRegistry().at(0)->AccountID(), u"2"_s);
}

// Within one card statement, a CCACCTTO whose ACCTID differs from the one seen before opens a
// second account. That account copies the statement's AccountID, type, raw type and currency, and
// takes the new ID as its SubAccountID.
TEST_F(OFXReader, CardToBlocksWithTwoCardsGiveASecondAccount)
{
    // Template whose placeholders are the amount digits, the target card and the FITID.
    const QString trn = u"<STMTTRN><TRNAMT>-%1<CCACCTTO><ACCTID>%2</CCACCTTO><FITID>%3</STMTTRN>"_s;
    const ReadResult r = read(u"<OFX><CCSTMTRS><CURDEF>EUR<CCACCTFROM><ACCTID>9999</CCACCTFROM>"
                              "<BANKTRANLIST>"_s
                              + trn.arg(u"1"_s, u"1111"_s, u"t1"_s) + trn.arg(u"2"_s, u"1111"_s, u"t2"_s)
                              + trn.arg(u"3"_s, u"2222"_s, u"t3"_s) + u"</BANKTRANLIST></CCSTMTRS></OFX>"_s);
    ASSERT_EQ(r.handed.size(), 3u);
    TParsedAccount *first = r.handed[0]->Account();
    TParsedAccount *second = r.handed[2]->Account();
    EXPECT_EQ(r.handed[1]->Account(), first); // the same card again changes nothing
    ASSERT_NE(first, second);
    EXPECT_EQ(first->SubAccountID(), u"1111"_s);
    EXPECT_EQ(second->SubAccountID(), u"2222"_s);
    EXPECT_EQ(second->AccountID(), u"9999"_s);
    EXPECT_EQ(second->AccountType(), TParsedAccount::CreditCard);
    EXPECT_EQ(second->AccountRawType(), u"CREDITCARD"_s);
    EXPECT_EQ(second->Currency(), u"EUR"_s);
    EXPECT_EQ(AccountRegistry().count(), 2);
}

// Two CCACCTTO blocks come before any transaction, and only the last one, "2", is left as an
// account.
TEST_F(OFXReader, CardSwitchBeforeAnyTransactionLeavesNoEmptyAccount)
{
    const ReadResult r = read(u"<OFX><CCSTMTRS><CCACCTFROM><ACCTID>9</CCACCTFROM><CCACCTTO><ACCTID>1</CCACCTTO>"
                              "<CCACCTTO><ACCTID>2</CCACCTTO><STMTTRN><TRNAMT>-1</STMTTRN></CCSTMTRS></OFX>"_s);
    ASSERT_EQ(r.handed.size(), 1u);
    ASSERT_EQ(AccountRegistry().count(), 1);
    EXPECT_EQ(AccountRegistry().at(0)->SubAccountID(), u"2"_s);
}

// The BANKACCTTO block of a transfer describes the other side, so its BANKID, BRANCHID, ACCTID and
// ACCTTYPE must not overwrite the statement's account.
TEST_F(OFXReader, TransferTargetAccountIsNotTheStatementsOwn)
{
    const ReadResult r = read(
        bankStatement(u"<STMTTRN><TRNTYPE>XFER<TRNAMT>-50<FITID>x1<BANKACCTTO><BANKID>999<BRANCHID>9<ACCTID>5555"
                      "<ACCTTYPE>SAVINGS</BANKACCTTO><MEMO>To savings</STMTTRN><STMTTRN><TRNAMT>-1</STMTTRN>"_s));
    ASSERT_EQ(r.handed.size(), 2u);
    const TParsedAccount *A = r.handed[0]->Account();
    EXPECT_EQ(A, r.handed[1]->Account());
    EXPECT_EQ(A->AccountID(), u"111"_s);
    EXPECT_EQ(A->BankID(), u"1"_s);
    // bankStatement writes no BRANCHID, so the "9" inside BANKACCTTO is the only branch in the
    // text, and it is not taken.
    EXPECT_EQ(A->BranchID(), QString());
    EXPECT_EQ(A->AccountType(), TParsedAccount::Checking);
    EXPECT_EQ(r.handed[0]->Memo(), u"To savings"_s);
}

// Each row gives a different subset of dates, and the expected table shows how the others are
// filled in.
TEST_F(OFXReader, MissingPostedDateFallsBackAndDatesAreNeverCarriedOver)
{
    const ReadResult r = read(
        bankStatement(u"<STMTTRN><DTPOSTED>20240105<DTUSER>20240103<DTSETTLE>20240106<TRNAMT>-1</STMTTRN>"
                      "<STMTTRN><DTUSER>20240203<TRNAMT>-2</STMTTRN>"
                      "<STMTTRN><DTSETTLE>20240306<TRNAMT>-3</STMTTRN>"
                      "<STMTTRN><DTTRADE>20240407<TRNAMT>-4</STMTTRN>"
                      "<STMTTRN><DTPOSTED>20240508<TRNAMT>-5</STMTTRN>"
                      "<STMTTRN><TRNAMT>-6</STMTTRN>"_s));
    ASSERT_EQ(r.handed.size(), 6u);
    const struct
    {
        TDate date, initiated, settle, trade;
    } expected[] = {
        {at(2024, 1, 5), at(2024, 1, 3), at(2024, 1, 6), at(2024, 1, 5)},
        {at(2024, 2, 3), at(2024, 2, 3), at(2024, 2, 3), at(2024, 2, 3)},
        {at(2024, 3, 6), at(2024, 3, 6), at(2024, 3, 6), at(2024, 3, 6)},
        {at(2024, 4, 7), at(2024, 4, 7), at(2024, 4, 7), at(2024, 4, 7)},
        {at(2024, 5, 8), at(2024, 5, 8), at(2024, 5, 8), at(2024, 5, 8)},
        {0, 0, 0, 0},
    };
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const TParsedTransaction *T = r.handed[i].get();
        EXPECT_EQ(T->Date(), expected[i].date);
        EXPECT_EQ(T->InitiatedDate(), expected[i].initiated);
        EXPECT_EQ(T->SettleDate(), expected[i].settle);
        EXPECT_EQ(T->TradeDate(), expected[i].trade);
    }
}

// Values collected for one STMTTRN must not leak into the next one.
TEST_F(OFXReader, CollectedValuesAreClearedAfterEveryTransaction)
{
    const ReadResult r = read(
        bankStatement(u"<STMTTRN><TRNAMT>-1<NAME>First<MEMO>m1<CHECKNUM>5<FITID>f1<CURRATE>1.5<CURSYM>EUR</STMTTRN>"
                      "<STMTTRN><TRNAMT>-2</STMTTRN>"_s));
    ASSERT_EQ(r.handed.size(), 2u);
    const TParsedTransaction *second = r.handed[1].get();
    EXPECT_EQ(second->Payee(), QString());
    EXPECT_EQ(second->Memo(), QString());
    EXPECT_EQ(second->CheckNum(), QString());
    EXPECT_EQ(second->Reference(), QString());
    // Without CURRATE the rate defaults to 1.0.
    EXPECT_EQ(second->Rate(), 1.0);
    // Without CURSYM the currency is the account's CURDEF, here "USD" from bankStatement.
    EXPECT_EQ(second->Currency(), u"USD"_s); // the account's
    EXPECT_EQ(r.handed[0]->Rate(), 1.5);
    EXPECT_EQ(r.handed[0]->Currency(), u"EUR"_s);
}

// A CURRATE of zero or below is ignored and the rate stays 1.0; only 0.75 is taken.
TEST_F(OFXReader, RateOnlyFromAPositiveCurrencyRate)
{
    const ReadResult r = read(bankStatement(u"<STMTTRN><TRNAMT>-1<CURRATE>0</STMTTRN>"
                                            "<STMTTRN><TRNAMT>-1<CURRATE>-2</STMTTRN>"
                                            "<STMTTRN><TRNAMT>-1<CURRATE>0.75</STMTTRN>"_s));
    ASSERT_EQ(r.handed.size(), 3u);
    EXPECT_EQ(r.handed[0]->Rate(), 1.0);
    EXPECT_EQ(r.handed[1]->Rate(), 1.0);
    EXPECT_EQ(r.handed[2]->Rate(), 0.75);
}

// "<>" and "</>" are skipped as tags with no name; the text "x" after them does not join the
// amount -5, and NAME is still read.
TEST_F(OFXReader, EmptyTagNamesNeitherOpenNorCloseATransaction)
{
    const ReadResult r = read(bankStatement(u"<STMTTRN><TRNAMT>-5<>x</><NAME>Shop</STMTTRN>"_s));
    EXPECT_EQ(r.count, 1);
    ASSERT_EQ(r.handed.size(), 1u);
    EXPECT_DOUBLE_EQ(r.handed[0]->Amount(), -5);
    EXPECT_EQ(r.handed[0]->Payee(), u"Shop"_s);
}

// An investment statement whose actions are closed in some places and left open in others,
// followed by a security list that names the securities.
TEST_F(OFXReader, InvestmentAggregatesWithAndWithoutEndTags)
{
    const QString list = u"<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><CURDEF>USD"
                         "<INVACCTFROM><BROKERID>1<ACCTID>777</INVACCTFROM><INVTRANLIST>"
                         "<BUYSTOCK><INVBUY><INVTRAN><FITID>b1<DTTRADE>20240110</INVTRAN>"
                         "<SECID><UNIQUEID>037833100<UNIQUEIDTYPE>CUSIP</SECID><UNITS>10<UNITPRICE>185.5"
                         "<COMMISSION>4.95<FEES>0.05<TRNAMT>-1000<TOTAL>-1860</INVBUY><BUYTYPE>BUY</BUYSTOCK>"
                         "<SELLMF><INVSELL><INVTRAN><FITID>s1<DTTRADE>20240111</INVTRAN><UNITS>-2<TOTAL>50"
                         "<INCOME><INVTRAN><FITID>i1<DTTRADE>20240112</INVTRAN><TOTAL>3.2<MARKUP>0.1"
                         "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>"
                         "<SECLISTMSGSRSV1><SECLIST><STOCKINFO><SECINFO><SECID><UNIQUEID>037833100"
                         "<UNIQUEIDTYPE>CUSIP</SECID><SECNAME>Apple Inc<TICKER>AAPL</SECINFO></STOCKINFO>"
                         "<MFINFO><SECINFO><SECID><UNIQUEID>X1<UNIQUEIDTYPE>OTHER</SECID><SECNAME>Fund One"
                         "</SECINFO></MFINFO></SECLIST></SECLISTMSGSRSV1></OFX>"_s;
    const ReadResult r = read(list);
    ASSERT_EQ(r.handed.size(), 3u);
    const TParsedTransaction *buy = r.handed[0].get();
    EXPECT_EQ(buy->InvestmentAction(), u"BUYSTOCK"_s);
    EXPECT_EQ(buy->Reference(), u"b1"_s);
    // TRNAMT -1000 is read first and TOTAL -1860 comes later in the same INVBUY, so the later
    // value replaces the earlier one.
    EXPECT_DOUBLE_EQ(buy->Amount(), -1860); // TOTAL came after TRNAMT
    EXPECT_DOUBLE_EQ(buy->Quantity(), 10);
    EXPECT_DOUBLE_EQ(buy->Price(), 185.5);
    EXPECT_DOUBLE_EQ(buy->Commission(), 4.95);
    EXPECT_DOUBLE_EQ(buy->Fees(), 0.05);
    EXPECT_EQ(buy->Date(), at(2024, 1, 10));
    EXPECT_EQ(buy->SecurityID(), u"037833100"_s);
    EXPECT_EQ(buy->SecurityType(), u"CUSIP"_s);
    // The security list after the statements still names the securities of its transactions.
    EXPECT_EQ(buy->SecurityName(), u"Apple Inc"_s);
    EXPECT_EQ(buy->Ticker(), u"AAPL"_s);
    // SELLMF is never closed; the INCOME start ends it, so it still becomes its own transaction
    // with TOTAL 50 and UNITS -2.
    EXPECT_EQ(r.handed[1]->InvestmentAction(), u"SELLMF"_s);
    EXPECT_DOUBLE_EQ(r.handed[1]->Amount(), 50);
    EXPECT_DOUBLE_EQ(r.handed[1]->Quantity(), -2);
    EXPECT_EQ(r.handed[2]->InvestmentAction(), u"INCOME"_s);
    EXPECT_DOUBLE_EQ(r.handed[2]->Markup(), 0.1);
    EXPECT_EQ(r.handed[2]->AccountType(), TParsedAccount::Investment);
    // The securities from SECLIST in document order: the stock first, the fund second.
    const TSecurityList &securities = Securities();
    ASSERT_EQ(securities.count(), 2);
    EXPECT_EQ(securities.at(1)->Name, u"Fund One"_s);
    EXPECT_EQ(securities.at(1)->TypeID, u"OTHER"_s);
}

// An action tag counts when its name appears anywhere within an entry of the reader's action list.
TEST_F(OFXReader, PieceOfAnActionNameOpensATransaction)
{
    // "BUY" is only part of "BUYSTOCK" in the action list, and still counts.
    const ReadResult r = read(u"<OFX><INVSTMTRS><BUY><TOTAL>-5</BUY><SELL><TOTAL>7</SELL></INVSTMTRS>"_s);
    ASSERT_EQ(r.handed.size(), 2u);
    EXPECT_EQ(r.handed[0]->InvestmentAction(), u"BUY"_s);
    EXPECT_EQ(r.handed[1]->InvestmentAction(), u"SELL"_s);
}

// The German settings affect both amounts and balances: the amount "-5,00" is read as a number,
// and the dotted BALAMT is stored with ",".
TEST_F(OFXReader, BalanceAmountTakesTheProcessDecimalSeparator)
{
    testsupport::useGermanFormatSettings();
    // AVAILBAL comes first with 1.00, but only the LEDGERBAL amount ends up as the account
    // balance.
    const ReadResult r = read(
        bankStatement(u"<STMTTRN><TRNAMT>-5,00</STMTTRN>"_s)
            .replace(u"</BANKTRANLIST>"_s,
                     u"</BANKTRANLIST><AVAILBAL><BALAMT>1.00</AVAILBAL><LEDGERBAL><BALAMT>1234.56"_s));
    ASSERT_EQ(r.handed.size(), 1u);
    const TParsedAccount *A = r.handed[0]->Account();
    EXPECT_EQ(A->RawBalance(), u"1234,56"_s);
    EXPECT_DOUBLE_EQ(A->Balance(), 1234.56);
    // With a single transaction, its balance equals the ledger balance.
    EXPECT_DOUBLE_EQ(r.handed[0]->Balance(), 1234.56);
}

// The view callback already sees the payee after the memo rules have run: the generic NAME "POS
// PURCHASE" has been replaced by the memo text.
TEST_F(OFXReader, MemoHeuristicsRunBeforeTheViewCallback)
{
    QString payeeSeen;
    const QStringList lines{bankStatement(u"<STMTTRN><TRNAMT>-4.5<NAME>POS PURCHASE<MEMO>STARBUCKS 123</STMTTRN>"_s)};
    TOFXParser::ParseStrings(lines, QString(), {},
                             [&payeeSeen](std::unique_ptr<TParsedTransaction> T) { payeeSeen = T->Payee(); });
    EXPECT_EQ(payeeSeen, u"STARBUCKS 123"_s);
}

// Lowercase "<ofx>" is not taken as the start marker, so nothing is read; the load callback still
// gets the full open, scan and close sequence.
TEST_F(OFXReader, FileWithoutStartMarkerYieldsNothing)
{
    const ReadResult r = read(QStringList{u"OFXHEADER:100"_s, u"<ofx>"_s, u"<STMTTRN><TRNAMT>-5</STMTTRN>"_s});
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(r.handed.empty());
    EXPECT_EQ(AccountRegistry().count(), 0);
    const std::vector<std::pair<int, int>> expected{{0, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(r.loadCalls, expected);
}

// "<OFC>" also works as a start marker, even with junk before it on the line.
TEST_F(OFXReader, CreditCardStatementMayStartAtOFC)
{
    const ReadResult r = read(u"junk<OFC><ACCTSTMT><STMTRS><STMTTRN><TRNAMT>-5</STMTTRN></STMTRS></OFC>"_s);
    EXPECT_EQ(r.count, 1);
}

// Empty std::function callbacks are allowed; the count is still returned.
TEST_F(OFXReader, MissingCallbacksDoNothing)
{
    const int count = TOFXParser::ParseStrings(SgmlStatement.split(u'\n'), QString(), {}, {});
    EXPECT_EQ(count, 2);
    // Nobody took the transactions: they were freed, and their account with them.
    EXPECT_EQ(AccountRegistry().count(), 0);
}

// An end of statement with no open statement, and one that follows an already closed statement,
// must store nothing. The ACCTID, BANKID, CURDEF and BALAMT text around them must not reach
// account "1".
TEST_F(OFXReader, StrayStatementEndStoresNothing)
{
    // Without a current account ("</STMTRS>" first) and with one kept from a finished statement.
    const ReadResult r = read(u"<OFX></STMTRS><ACCTID>999<BANKID>x<LEDGERBAL><BALAMT>5"
                              "<STMTRS><ACCTID>1</BANKACCTFROM><STMTTRN><TRNAMT>-5</STMTTRN></STMTRS>"
                              "</STMTRS><ACCTID>888<CURDEF>XYZ<STMTTRN><TRNAMT>-6</STMTTRN></OFX>"_s);
    EXPECT_EQ(r.count, 1);
    ASSERT_EQ(AccountRegistry().count(), 1);
    const TParsedAccount *A = AccountRegistry().at(0);
    EXPECT_EQ(A->AccountID(), u"1"_s);
    EXPECT_EQ(A->BankID(), QString());
    EXPECT_EQ(A->Currency(), QString());
    EXPECT_EQ(A->RawBalance(), QString());
}

// While the flag is false, the scan call with mode 1 and progress 1 returns false and ends the
// scan after the first transaction. The first hand-out sets the flag, so every later call returns
// true and the one transaction read is still handed out.
TEST_F(OFXReader, FalseFromProgressEndsTheScanButHandsOutWhatWasRead)
{
    bool handing = false;
    TParsedTransactionList handed;
    const int count = TOFXParser::ParseStrings(
        SgmlStatement.split(u'\n'), QString(),
        [&handing](int mode, int progress) { return handing || !(mode == 1 && progress == 1); },
        [&](std::unique_ptr<TParsedTransaction> T) {
            handing = true;
            handed.push_back(std::move(T));
        });
    EXPECT_EQ(count, 1);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0]->Reference(), u"A-001"_s);
}

// Two statements with two transactions each; the load callback returns false on a mode-1 call once
// one transaction has been handed out.
TEST_F(OFXReader, FalseWhileHandingOutSkipsTheRestOfThatAccountOnly)
{
    const QString two = u"<STMTTRN><TRNAMT>-1<FITID>%1a</STMTTRN><STMTTRN><TRNAMT>-2<FITID>%1b</STMTTRN>"_s;
    const QStringList lines{bankStatement(two.arg(u"x"_s), u"X"_s) + bankStatement(two.arg(u"y"_s), u"Y"_s)};
    TParsedTransactionList handed;
    QStringList fitids;
    // For the expected order xa, ya, yb, the false must come from the call after xa is handed out,
    // which skips xb. When Y is handed out, handed.size() has moved past one, so nothing more is
    // skipped.
    const int count = TOFXParser::ParseStrings(
        lines, QString(), [&handed](int mode, int) { return !(mode == 1 && handed.size() == 1); },
        [&](std::unique_ptr<TParsedTransaction> T) {
            fitids.append(T->Reference());
            handed.push_back(std::move(T));
        });
    // The count includes xb: it was read, even though it was never handed out.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(fitids, (QStringList{u"xa"_s, u"ya"_s, u"yb"_s}));
    // The one skipped was freed: its account lists only what was handed out.
    ASSERT_EQ(AccountRegistry().count(), 2);
    EXPECT_EQ(AccountRegistry().at(0)->transactionCount(), 1);
    EXPECT_EQ(AccountRegistry().at(1)->transactionCount(), 2);
}

// Checks both ownership paths: the receiver keeps the transactions, or drops them as soon as it
// gets them.
TEST_F(OFXReader, ReceiverMayKeepOrDropTheTransactions)
{
    // Kept: freeing them takes them off their account; an account that goes first leaves them without one.
    {
        TParsedTransactionList owned;
        TOFXParser::ParseStrings(SgmlStatement.split(u'\n'), QString(), {},
                                 [&owned](std::unique_ptr<TParsedTransaction> T) { owned.push_back(std::move(T)); });
        ASSERT_EQ(owned.size(), 2u);
        ASSERT_EQ(AccountRegistry().count(), 1);
        // Destroying the second transaction removes it from its account, leaving one.
        owned.pop_back();
        EXPECT_EQ(AccountRegistry().at(0)->transactionCount(), 1);
        finalizeTransactionModel();
        // Once finalizeTransactionModel has removed the account, the kept transaction reports no
        // account.
        EXPECT_EQ(owned[0]->Account(), nullptr);
    }
    // Dropped at once: the account left empty is destroyed before the call returns.
    const int count = TOFXParser::ParseStrings(SgmlStatement.split(u'\n'), QString(), {},
                                               [](std::unique_ptr<TParsedTransaction>) {});
    EXPECT_EQ(count, 2);
    EXPECT_EQ(AccountRegistry().count(), 0);
}

// Broken or hostile input must give a plain count, no crash, the closing (2, 0) load call, and
// finite numbers.
TEST_F(OFXReader, DamagedInputGivesNeutralResults)
{
    const QString huge(200000, u'9');
    const struct
    {
        const char *name;
        QStringList lines;
        int count;
    } cases[] = {
        {"empty", {}, 0},
        {"empty line", {QString()}, 0},
        {"marker only", {u"<OFX>"_s}, 0},
        {"open bracket at the end", {u"<OFX><"_s}, 0},
        {"tag without end", {u"<OFX><STMTRS><STMTTRN"_s}, 0},
        {"brackets only", {u"<OFX>>>><<<<>><"_s, u"<<"_s}, 0},
        {"truncated in a value", {u"<OFX><STMTRS><STMTTRN><TRNAMT>-5"_s}, 0},
        {"truncated before the end tag", {u"<OFX><STMTRS><STMTTRN><TRNAMT>-5</STMTT"_s}, 0},
        {"end tag last", {u"<OFX><STMTRS><STMTTRN><TRNAMT>-5</STMTTRN>"_s}, 0},
        {"end tag then text", {u"<OFX><STMTRS><STMTTRN><TRNAMT>-5</STMTTRN>x"_s}, 1},
        // the empty STMTTRNs are dropped, BUYSTOCK and INCOME carry their action
        {"unclosed aggregates", {u"<OFX><STMTRS><STMTTRN><STMTTRN><BUYSTOCK><INCOME><TRNAMT>1<STMTRS>x"_s}, 2},
        {"huge amount", {u"<OFX><STMTRS><STMTTRN><TRNAMT>"_s + huge + u"</STMTTRN>x"_s}, 1},
        {"huge date", {u"<OFX><STMTRS><STMTTRN><DTPOSTED>"_s + huge + u"</STMTTRN>x"_s}, 1},
        {"huge tag", {u"<OFX><"_s + huge + u">x<STMTRS>"_s}, 0},
        {"text without tags", QStringList{u"<OFX>"_s} + QStringList(1000, u"no tags here"_s), 0},
        {"NaN and infinity", {u"<OFX><STMTRS><STMTTRN><TRNAMT>NaN<UNITS>INF<CURRATE>1e999</STMTTRN>x"_s}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = read(c.lines);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(int(r.handed.size()), c.count);
        // Every case, even the empty one, must end with the (2, 0) call, so the callbacks are
        // always closed.
        EXPECT_EQ(r.loadCalls.back(), std::make_pair(2, 0));
        for (const auto &T : r.handed) {
            EXPECT_TRUE(std::isfinite(T->Amount()));
            EXPECT_TRUE(std::isfinite(T->Quantity()));
        }
        // Clears each case's accounts so the next case starts with an empty registry.
        finalizeTransactionModel();
    }
}

// 5000 transactions on one line must all be read, in order, into one account.
TEST_F(OFXReader, OneLongLineReadsWhole)
{
    // Banks that write the whole document on one line; the scanner must not rescan it per tag.
    QString line = u"OFXHEADER:100 DATA:OFXSGML <OFX><STMTRS><BANKTRANLIST>"_s;
    const int n = 5000;
    for (int i = 0; i < n; ++i)
        line += u"<STMTTRN><TRNTYPE>DEBIT<TRNAMT>-1.25<FITID>"_s + QString::number(i) + u"</STMTTRN>"_s;
    line += u"</BANKTRANLIST></STMTRS></OFX>"_s;
    const ReadResult r = read(QStringList{line});
    EXPECT_EQ(r.count, n);
    ASSERT_EQ(AccountRegistry().count(), 1);
    // The last transaction in the account is the last one written, FITID "4999", which shows the
    // order is kept.
    EXPECT_EQ(AccountRegistry().at(0)->Transactions().back()->Reference(), QString::number(n - 1));
}

// ---- Files ----

class OFXReaderFile : public OFXReader
{
protected:
    // A new temporary folder for each test, removed when the fixture is destroyed.
    QTemporaryDir dir;

    // Every call writes to the same "in.ofx", replacing the earlier bytes because of Truncate. A
    // failed open is reported but the path is still returned.
    QString write(const QByteArray &bytes)
    {
        const QString path = dir.filePath(u"in.ofx"_s);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // Reads through ParseFile with the same recording callbacks as read(); a failed read fails the
    // test and prints the reader's detail text.
    static ReadResult readFile(const QString &path)
    {
        ReadResult r;
        const OFXReadResult read = TOFXParser::ParseFile(
            path,
            [&r](int mode, int progress) {
                r.loadCalls.emplace_back(mode, progress);
                return true;
            },
            [&r](std::unique_ptr<TParsedTransaction> T) { r.handed.push_back(std::move(T)); });
        EXPECT_TRUE(read.ok()) << read.detail.toStdString();
        r.count = read.count;
        return r;
    }
};

// The same statement in five byte encodings must always give the accented payee.
TEST_F(OFXReaderFile, EncodingsFromUtf8ToTheAnsiCodePage)
{
    const QString stmt = bankStatement(u"<STMTTRN><TRNAMT>-1<NAME>Caf\u00E9 cr\u00E8me</STMTTRN>"_s);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", stmt.toUtf8()},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + stmt.toUtf8()},
        {"windows-1252", stmt.toLatin1()},
        {"UTF-16LE with byte-order mark",
         QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(stmt)},
        {"UTF-16BE with byte-order mark",
         QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom).encode(stmt)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = readFile(write(c.bytes));
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(r.handed[0]->Payee(), u"Caf\u00E9 cr\u00E8me"_s);
        // The stored file name drops the temporary folder.
        EXPECT_EQ(r.handed[0]->FileName(), u"in.ofx"_s);
        finalizeTransactionModel();
    }
}

// Test data files, one SGML with CRLF in windows-1252 and one XML in UTF-8, with the first payee
// of each.
TEST_F(OFXReaderFile, FixturesInSgmlCp1252AndXmlUtf8)
{
    const struct
    {
        QString file;
        QString payee;
    } cases[] = {
        {u"ofxreader/bank_sgml_1252_crlf.ofx"_s, u"Caf\u00E9 du Parc & Fils"_s},
        {u"ofxreader/card_xml_utf8.ofx"_s, u"Z\u00FCrich \u20AC Shop"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const ReadResult r = readFile(testsupport::dataPath(c.file));
        ASSERT_EQ(r.count, 2);
        EXPECT_EQ(r.handed[0]->Payee(), c.payee);
        finalizeTransactionModel();
    }
}

// A missing file and a directory both fail with CannotRead before any callback runs; an empty file
// reads as a normal empty document.
TEST_F(OFXReaderFile, UnreadableAndEmptyFiles)
{
    int calls = 0;
    for (const QString &path : {dir.filePath(u"missing.ofx"_s), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        // The load callback counts its calls and always returns true; the view callback is empty.
        const OFXReadResult read = TOFXParser::ParseFile(path, [&calls](int, int) { return ++calls > 0; }, {});
        EXPECT_EQ(read.failure, FileFailure::CannotRead);
        EXPECT_FALSE(read.detail.isEmpty());
        EXPECT_EQ(read.count, 0);
    }
    // No load call happened for either path that could not be read.
    EXPECT_EQ(calls, 0);
    const ReadResult r = readFile(write(QByteArray()));
    EXPECT_EQ(r.count, 0);
    // An empty file gets the same three load calls as text without a start marker.
    const std::vector<std::pair<int, int>> expected{{0, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(r.loadCalls, expected);
}

} // namespace
