#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "StatementFixture.h"
#include "TestSupport.h"
#include "formats/CSVParser.h"
#include "formats/CSVParserScan.h"
#include "model/DateHelper.h"
#include "model/LoadContext.h"
#include "runtime/Clock.h"
#include "runtime/RtlDate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CSVScan : public StatementFixture
{
protected:
    // A layout with a header line on line 1 and the given roles.
    static TCSVConfig layout(std::initializer_list<std::pair<QString TCSVConfig::*, QString>> roles)
    {
        TCSVConfig c = GetNewCSVConfig();
        c.CDateFormat = u"m/d/y"_s;
        c.CHasHeader = true;
        c.StartLine = 1;
        c.CFieldSeparator = u',';
        for (const auto &[field, name] : roles)
            c.*field = name;
        return c;
    }

    int scan(const QStringList &lines, const TCSVConfig &config, const TCSVRowCallback &callback = {})
    {
        return ScanCSV(lines, config, nullptr, u"statement.csv"_s, callback, {}, &list);
    }

    TParsedTransactionList list;
};

const auto kDate = &TCSVConfig::DateField;
const auto kAmount = &TCSVConfig::AmountField;
const auto kIn = &TCSVConfig::AmountInField;
const auto kOut = &TCSVConfig::AmountOutField;
const auto kType = &TCSVConfig::ColumnTypeField;
const auto kMemo = &TCSVConfig::MemoField;
const auto kName = &TCSVConfig::NameField;
const auto kCheck = &TCSVConfig::CheckField;
const auto kCurrency = &TCSVConfig::CurrencyField;
const auto kAccountId = &TCSVConfig::AccountIDField;
const auto kAccountName = &TCSVConfig::AccountField;

} // namespace

TEST_F(CSVScan, TypeWordsDecideTheSign)
{
    constexpr int debit = TransactionSide::Debit;
    constexpr int credit = TransactionSide::Credit;
    const struct
    {
        QString type;
        QString amount;
        double expected;
        int transactionType;
    } cases[] = {
        {u"DR"_s, u"12.50"_s, -12.5, debit},
        {u"CR"_s, u"-5"_s, 5, credit},
        {u"475"_s, u"20"_s, -20, debit},
        {u"0"_s, u"7"_s, -7, debit},
        {u"1"_s, u"-7"_s, 7, credit},
        {u"POS"_s, u"-20"_s, -20, debit},
        {u"POS"_s, u"20"_s, 20, credit},
        {u"dr"_s, u"3"_s, -3, debit},
        // the words of every language of the header words, in any case of their letters
        {u"D\u00e9bito"_s, u"4"_s, -4, debit},
        {u"Haben"_s, u"-4"_s, 4, credit},
        {u"S"_s, u"4"_s, -4, debit},
        {u"Avere"_s, u"-3"_s, 3, credit},
        {u"t"_s, u"3"_s, -3, debit},
        {u"J\u00f3v\u00e1\u00edr\u00e1s"_s, u"-3"_s, 3, credit},
        {u"\u0414\u0435\u0431\u0435\u0442"_s, u"2"_s, -2, debit},
        {u"Af"_s, u"2"_s, -2, debit},
    };
    const TCSVConfig c = layout({{kDate, u"Date"_s}, {kType, u"Type"_s}, {kAmount, u"Amount"_s}});
    for (const auto &k : cases) {
        SCOPED_TRACE(k.type.toStdString() + " " + k.amount.toStdString());
        list.clear();
        ASSERT_EQ(scan({u"Date,Type,Amount"_s, u"01/02/2024,"_s + k.type + u',' + k.amount}, c), 1);
        EXPECT_DOUBLE_EQ(list[0]->Amount(), k.expected);
        EXPECT_EQ(list[0]->TransactionType(), k.transactionType);
        EXPECT_EQ(list[0]->TransType(), k.type);
    }
}

TEST_F(CSVScan, AmountLayouts)
{
    // separate in and out columns take absolute values
    const TCSVConfig pair = layout({{kDate, u"Date"_s}, {kIn, u"In"_s}, {kOut, u"Out"_s}});
    ASSERT_EQ(scan({u"Date,In,Out"_s, u"01/02/2024,100,"_s, u"01/03/2024,,-30"_s, u"01/04/2024,0.00,12"_s}, pair), 3);
    EXPECT_DOUBLE_EQ(list[0]->AmountIn(), 100);
    EXPECT_DOUBLE_EQ(list[1]->AmountOut(), 30);
    EXPECT_DOUBLE_EQ(list[1]->Amount(), -30);
    EXPECT_DOUBLE_EQ(list[2]->Amount(), -12); // a 0.00 in the other column is an empty cell

    // two columns filled on the same rows are no pair, never added or subtracted: the one filled on more rows (the
    // left one of two filled alike) is the amount, signed as written
    const struct
    {
        QStringList rows;
        double first;
    } unpaired[] = {
        {{u"01/02/2024,100,-30"_s}, 100},
        {{u"01/02/2024,100,30"_s, u"01/03/2024,,12"_s}, -30},
        {{u"01/02/2024,-100,30"_s, u"01/03/2024,50,"_s}, -100},
    };
    for (const auto &k : unpaired) {
        SCOPED_TRACE(k.rows.join(u" / ").toStdString());
        list.clear();
        ASSERT_EQ(scan(QStringList{u"Date,In,Out"_s} + k.rows, pair), k.rows.size());
        EXPECT_DOUBLE_EQ(list[0]->Amount(), k.first);
    }

    // in and out naming one column: a signed amount, a credit word does not force it positive
    list.clear();
    ASSERT_EQ(scan({u"Date,Value,Type"_s, u"01/02/2024,-8,CR"_s, u"01/03/2024,8,DR"_s},
                   layout({{kDate, u"Date"_s}, {kIn, u"Value"_s}, {kOut, u"Value"_s}, {kType, u"Type"_s}})),
              2);
    EXPECT_DOUBLE_EQ(list[0]->Amount(), -8);
    EXPECT_DOUBLE_EQ(list[1]->Amount(), -8);
}

// A running balance gives each amount its side when most of its steps are amounts of the rows, oldest or newest
// first; a row whose step is no amount of its is named for the load's message.
TEST_F(CSVScan, RunningBalanceDecidesTheSigns)
{
    const TCSVConfig single = layout(
        {{kDate, u"Date"_s}, {kMemo, u"Memo"_s}, {kAmount, u"Amount"_s}, {&TCSVConfig::BalanceField, u"Balance"_s}});
    const TCSVConfig pair = layout({{kDate, u"Date"_s},
                                    {kMemo, u"Memo"_s},
                                    {kOut, u"Amount"_s},
                                    {kIn, u"Value"_s},
                                    {&TCSVConfig::BalanceField, u"Balance"_s}});
    const TCSVConfig named = layout({{kDate, u"Date"_s},
                                     {kMemo, u"Memo"_s},
                                     {kOut, u"Charges"_s},
                                     {kIn, u"Payments"_s},
                                     {&TCSVConfig::BalanceField, u"Balance"_s}});
    const struct
    {
        const char *name;
        const TCSVConfig &config;
        QStringList lines;
        std::vector<double> amounts;
        std::vector<int> breaks = {};
    } cases[] = {
        {"unsigned amounts, oldest first",
         single,
         {u"Date,Memo,Amount,Balance"_s, u"01/02/2024,Salary,1000.00,1500.00"_s, u"01/03/2024,Rent,700.00,800.00"_s,
          u"01/04/2024,Shop,50.00,750.00"_s, u"01/05/2024,Refund,20.00,770.00"_s},
         {1000, -700, -50, 20}},
        {"unsigned amounts, newest first",
         single,
         {u"Date,Memo,Amount,Balance"_s, u"01/05/2024,Refund,20.00,770.00"_s, u"01/04/2024,Shop,50.00,750.00"_s,
          u"01/03/2024,Rent,700.00,800.00"_s, u"01/02/2024,Salary,1000.00,1500.00"_s},
         {20, -50, -700, 1000}},
        {"a refund signed wrong among signed amounts",
         single,
         {u"Date,Memo,Amount,Balance"_s, u"01/02/2024,Shop,-50.00,950.00"_s, u"01/03/2024,Refund,-20.00,970.00"_s,
          u"01/04/2024,Bus,-5.00,965.00"_s, u"01/05/2024,Pay,300.00,1265.00"_s},
         {-50, 20, -5, 300}},
        {"a pair of unnamed columns the wrong way round",
         pair,
         {u"Date,Memo,Amount,Value,Balance"_s, u"01/02/2024,Salary,1000.00,,1500.00"_s,
          u"01/03/2024,Rent,,700.00,800.00"_s, u"01/04/2024,Shop,,50.00,750.00"_s},
         {1000, -700, -50}},
        {"a card's charges and payments: the balance is owed",
         named,
         {u"Date,Memo,Charges,Payments,Balance"_s, u"01/02/2024,Shop,50.00,,150.00"_s,
          u"01/03/2024,Cafe,10.00,,160.00"_s, u"01/04/2024,Payment,,100.00,60.00"_s},
         {-50, -10, 100}},
        {"a row missed between two rows",
         single,
         {u"Date,Memo,Amount,Balance"_s, u"01/02/2024,Shop,-50.00,950.00"_s, u"01/03/2024,Cafe,-10.00,940.00"_s,
          u"01/05/2024,Bus,-5.00,900.00"_s, u"01/06/2024,Pay,300.00,1200.00"_s},
         {-50, -10, -5, 300},
         {3}},
        {"only credits marked CR",
         single,
         {u"Date,Memo,Amount,Balance"_s, u"01/02/2024,Shop,50.00,950.00"_s, u"01/03/2024,Refund,20.00 CR,970.00"_s,
          u"01/04/2024,Bus,5.00,965.00"_s},
         {-50, 20, -5}},
        {"a balance of something else",
         single,
         {u"Date,Memo,Amount,Balance"_s, u"01/02/2024,Shop,50.00,10.00"_s, u"01/03/2024,Cafe,10.00,40.00"_s,
          u"01/04/2024,Bus,5.00,12.00"_s},
         {50, 10, 5}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        list.clear();
        ASSERT_EQ(scan(k.lines, k.config), int(k.amounts.size()));
        for (std::size_t i = 0; i < k.amounts.size(); ++i)
            EXPECT_DOUBLE_EQ(list[i]->Amount(), k.amounts[i]) << i;
        EXPECT_EQ(DefaultLoadContext().balanceBreaks, k.breaks);
    }
}

// "55.98 DR" and "33.82 CR" in one file: the credit word is money in; alone "CR" keeps its reading as a debit. Any
// language's word after the amount counts: "18,36 S", "2,00 H".
TEST_F(CSVScan, DebitAndCreditWordsAfterTheAmount)
{
    const TCSVConfig c = layout({{kDate, u"Date"_s}, {kAmount, u"Amount"_s}});
    const struct
    {
        QStringList cells;
        std::vector<double> amounts;
    } cases[] = {
        {{u"55.98 DR"_s, u"33.82 CR"_s, u"12.00DR"_s, u"1.00CR"_s}, {-55.98, 33.82, -12, 1}},
        {{u"55.98"_s, u"33.82 CR"_s}, {55.98, -33.82}},
        {{u"18,36 S"_s, u"2,00 H"_s, u"Soll 3,00"_s}, {-18.36, 2, -3}},
        {{u"12.50 USD"_s, u"-3.00"_s}, {12.5, -3}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.cells.join(u" / ").toStdString());
        list.clear();
        QStringList lines{u"Date,Amount"_s};
        for (const QString &cell : k.cells)
            lines << u"01/02/2024,\""_s + cell + u'"';
        ASSERT_EQ(scan(lines, c), int(k.amounts.size()));
        for (std::size_t i = 0; i < k.amounts.size(); ++i)
            EXPECT_DOUBLE_EQ(list[i]->Amount(), k.amounts[i]) << i;
    }
}

TEST_F(CSVScan, CheckNumbersFromTheirColumnNameOrMemo)
{
    const TCSVConfig c = layout(
        {{kDate, u"Date"_s}, {kAmount, u"Amount"_s}, {kCheck, u"Check"_s}, {kName, u"Payee"_s}});
    ASSERT_EQ(scan({u"Date,Amount,Check,Payee"_s, u"01/02/2024,-5,'123,Shop"_s, u"01/03/2024,-6,0,CHECK 1045 ACME"_s,
                    u"01/04/2024,-7,,Grocer"_s},
                   c),
              3);
    EXPECT_EQ(list[0]->CheckNum(), u"123"_s);
    EXPECT_EQ(list[1]->CheckNum(), u"1045"_s); // a check cell "0" is ignored
    EXPECT_EQ(list[2]->CheckNum(), QString());
    EXPECT_EQ(list[0]->RawName(), u"Shop"_s);
}

TEST_F(CSVScan, MemoContinuesOverNumberedColumns)
{
    ASSERT_EQ(scan({u"Date,Amount,Details1,Details2,Details3"_s, u"01/02/2024,-5,Card,,Coffee"_s},
                   layout({{kDate, u"Date"_s}, {kAmount, u"Amount"_s}, {kMemo, u"Details1"_s}})),
              1);
    EXPECT_EQ(list[0]->RawMemo(), u"Card  Coffee"_s);
    EXPECT_EQ(list[0]->Memo(), u"Card  Coffee"_s);

    list.clear();
    ASSERT_EQ(scan({u"1/2/2024,-5,Card,Coffee"_s},
                   [] {
                       TCSVConfig c = GetNewCSVConfig();
                       c.CDateFormat = u"m/d/y"_s;
                       c.CHasHeader = false;
                       c.DateField = u"Field1"_s;
                       c.AmountField = u"Field2"_s;
                       c.MemoField = u"Field1"_s;
                       return c;
                   }()),
              1);
    EXPECT_EQ(list[0]->RawMemo(), u"1/2/2024"_s); // "Field1" takes no continuation
}

TEST_F(CSVScan, AccountsByTheirColumns)
{
    const TCSVConfig c = layout({{kDate, u"Date"_s},
                                 {kAmount, u"Amount"_s},
                                 {kCurrency, u"Cur"_s},
                                 {kAccountId, u"Acct"_s},
                                 {kAccountName, u"Name"_s}});
    ASSERT_EQ(scan({u"Date,Amount,Cur,Acct,Name"_s, u"01/02/2024,-5,USD,,"_s, u"01/03/2024,-6,840,,"_s,
                    u"01/04/2024,-7,EUR,123,Chk"_s, u"01/05/2024,-8,,123,Chk"_s, u"01/06/2024,-9,,,"_s,
                    u"01/07/2024,-1,,123,Chk"_s},
                   c),
              6);
    TParsedAccount *def = list[0]->Account();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->AccountLabel(), u"Default"_s);
    EXPECT_EQ(list[1]->Account(), def);
    EXPECT_EQ(def->Currency(), u"USD"_s); // "840" is no currency, so that row writes nothing to the account
    TParsedAccount *chk = list[2]->Account();
    EXPECT_EQ(chk->AccountLabel(), u"Chk:123"_s);
    EXPECT_EQ(list[3]->Account(), chk);
    EXPECT_EQ(chk->Currency(), QString());
    EXPECT_EQ(chk->FileName(), u"statement.csv"_s);
    // labels taking turns find their accounts again
    EXPECT_EQ(list[4]->Account(), def);
    EXPECT_EQ(list[5]->Account(), chk);
    EXPECT_EQ(chk->transactionCount(), 3);
}

TEST_F(CSVScan, TotalsRowsAndTrailingTotalLine)
{
    const TCSVConfig c = layout(
        {{kDate, u"Date"_s}, {kAmount, u"Amount"_s}, {kMemo, u"Memo"_s}, {&TCSVConfig::QuantityField, u"Qty"_s}});
    // a totals phrase drops a row without date and amount; a closing balance goes whatever the row holds
    ASSERT_EQ(scan({u"Date,Amount,Memo,Qty"_s, u"01/02/2024,-5,Coffee,"_s, u"x,0,Total of 5 shares,5"_s,
                    u"01/03/2024,0,Total of 5 shares,5"_s, u"01/03/2024,0,Closing balance 5 shares,5"_s},
                   c),
              2);
    EXPECT_EQ(list[1]->RawMemo(), u"Total of 5 shares"_s);
    EXPECT_EQ(list[1]->Row(), 2);

    // after a preamble the last line "Total:" ends the scan, and reaches no callback
    TCSVConfig p = c;
    p.StartLine = 3;
    int calls = 0;
    list.clear();
    EXPECT_EQ(scan({u"Bank statement"_s, u"Account 1"_s, u"Date,Amount,Memo,Qty"_s, u"01/02/2024,-5,Coffee,"_s,
                    u"Total:,1234.56,,"_s},
                   p,
                   [&](quint32, const QStringList &, const QStringList &, const TCSVConfig &, const QString &) {
                       ++calls;
                       return true;
                   }),
              1);
    EXPECT_EQ(calls, 1);
    // with the data at the top the same line is scanned (and refused: no date, amount as text "Total:")
    list.clear();
    EXPECT_EQ(scan({u"Date,Amount,Memo,Qty"_s, u"Total:,1234.56,,"_s}, c), 1);
}

TEST_F(CSVScan, OpeningBalanceRowsAreDroppedWhateverTheyHold)
{
    const TCSVConfig c = layout({{kDate, u"Date"_s}, {kAmount, u"Amount"_s}, {kMemo, u"Memo"_s}});
    // case, blanks and marks before the phrase do not count; a word before it does
    ASSERT_EQ(scan({u"Date,Amount,Memo"_s, u"03/01/2024,1250.00,Saldo anterior"_s, u"03/01/2024,0,Opening balance"_s,
                    u"03/02/2024,-5,Balance forward fee"_s, u"03/04/2024,-62.35,GROCER"_s,
                    u"03/04/2024,7,saldo inicial"_s, u"03/04/2024,8,\"(Open balance)\""_s,
                    u"03/04/2024,9,1 Opening balance"_s, u"03/04/2024,10,Salary"_s,
                    u"03/04/2024,11,OPENINGSALDO 2024"_s},
                   c),
              3);
    EXPECT_EQ(list[0]->RawMemo(), u"GROCER"_s);
    EXPECT_EQ(list[0]->Row(), 1);
    EXPECT_EQ(list[1]->RawMemo(), u"1 Opening balance"_s);
    EXPECT_EQ(list[2]->RawMemo(), u"Salary"_s);
}

TEST_F(CSVScan, ClosingBalanceAndTurnoverRowsAreDroppedWhateverTheyHold)
{
    const struct
    {
        QString memo;
        bool kept;
    } cases[] = {
        {u"Closing balance"_s, false},
        {u"--- Closing balance ---"_s, false},
        {u"* Saldo finale *"_s, false},
        {u"[Endsaldo]"_s, false},
        {u"\u00BB Saldo final"_s, false},
        {u"Schlusssaldo 31.03.2024"_s, false},
        {u"Nouveau solde au 31/03/2024"_s, false},
        {u"Likutis prad\u017Eiai"_s, false},
        {u"Likutis pabaigai"_s, false},
        {u"Saldo ko\u0144cowe"_s, false},
        {u"Utg\u00E5ende saldo"_s, false},
        {u"Kone\u010Dn\u00FD z\u016Fstatek"_s, false},
        {u"\u0418\u0441\u0445\u043E\u0434\u044F\u0449\u0438\u0439 \u043E\u0441\u0442\u0430\u0442\u043E\u043A"_s, false},
        {u"Apyvarta"_s, false},
        {u"Turnover"_s, false},
        {u"Turnover 01.04.2024 - 30.04.2024"_s, false},
        {u"Totale movimenti"_s, false},
        // payees and memos that only begin like one
        {u"Turnover tax Q1"_s, true},
        {u"Omzetbelasting 2024"_s, true},
        {u"Umsatzsteuer Q1"_s, true},
        {u"NEW BALANCE STORE 0412"_s, true},
        {u"TOTAL ACCESS 1234 PARIS"_s, true},
        {u"TOTALS"_s, true}, // a totals phrase: only without a date and an amount
        {u"Fee for closing balance"_s, true},
        {u"1 Closing balance"_s, true},
    };
    const TCSVConfig c = layout({{kDate, u"Date"_s}, {kAmount, u"Amount"_s}, {kMemo, u"Memo"_s}});
    for (const auto &k : cases) {
        SCOPED_TRACE(k.memo.toStdString());
        list.clear();
        EXPECT_EQ(scan({u"Date,Amount,Memo"_s, u"03/01/2024,3262.95,"_s + k.memo}, c), k.kept ? 1 : 0);
    }
}

// Every listed phrase does what its list is for, written as a bank may: another case, marks before it, figures after.
TEST_F(CSVScan, EveryBalanceAndStatusWordOfTheListsIsFound)
{
    const auto items = [](const QString &list) {
        QStringList result;
        const QStringList parts = list.split(u'"');
        for (qsizetype i = 1; i < parts.size(); i += 2)
            result << parts[i];
        return result;
    };
    const TCSVConfig c = layout({{kDate, u"Date"_s}, {kAmount, u"Amount"_s}, {kMemo, u"Memo"_s}});
    for (const QString *phrases : {&CSVScanKeywords::OpeningBalancePhrases(), &CSVScanKeywords::ClosingBalancePhrases(),
                                   &CSVScanKeywords::TurnoverPhrases()}) {
        for (const QString &phrase : items(*phrases)) {
            SCOPED_TRACE(phrase.toStdString());
            list.clear();
            EXPECT_EQ(scan({u"Date,Amount,Memo"_s, u"03/31/2024,12.50,-- "_s + phrase.toLower() + u" 31.03.2024"_s}, c),
                      0);
        }
    }
    const auto statusRow = [&](const QString &name, const QString &status) {
        SCOPED_TRACE((name + u" "_s + status).toStdString());
        list.clear();
        EXPECT_EQ(scan({u"Date,Amount,Memo,"_s + name, u"03/31/2024,-5,Coffee,"_s + status}, c), 0);
    };
    for (const QString &name : items(CSVScanKeywords::StatusColumnNames()))
        statusRow(name.toLower(), u"Pending"_s);
    for (const QString &word : items(CSVScanKeywords::NotBookedWords()))
        statusRow(u"Status"_s, word.toUpper());
}

TEST_F(CSVScan, RowsTheBankHasNotBookedAreDropped)
{
    const struct
    {
        QString column;
        QString status;
        bool kept;
    } cases[] = {
        {u"State"_s, u"COMPLETED"_s, true},
        {u"State"_s, u"PENDING"_s, false},
        {u"State"_s, u"REVERTED"_s, false},
        {u"State"_s, u"DECLINED"_s, false},
        {u"State"_s, u"CA"_s, true}, // a card export's address
        {u"Status"_s, u"Failed"_s, false},
        {u"Status"_s, u"Cancelled"_s, false},
        {u"Status"_s, u"NOT APPROVED"_s, false},
        {u"Status"_s, u"Approved"_s, true},
        {u"Status"_s, u"Gebucht"_s, true},
        {u"Status"_s, u"Vorgemerkt"_s, false},
        {u"Status"_s, u"Executed"_s, true},
        {u"Transaction status"_s, u"Pending - card authorisation"_s, false},
        {u"Status der Zahlung"_s, u"Abgelehnt"_s, false},
        {u"Estado"_s, u"Pendiente"_s, false},
        {u"Stato"_s, u"Rifiutato"_s, false},
        {u"Tila"_s, u"Odottaa"_s, false},
        {u"B\u016Bsena"_s, u"Atmesta"_s, false},
        {u"\u0421\u0442\u0430\u0442\u0443\u0441"_s, u"\u0412 \u043E\u0431\u0440\u0430\u0431\u043E\u0442\u043A\u0435"_s,
         false},
        {u"\u0421\u0442\u0430\u0442\u0443\u0441"_s, u"\u0418\u0441\u043F\u043E\u043B\u043D\u0435\u043D"_s, true},
        // no status column: "Statement" only begins like "State"
        {u"Statement"_s, u"PENDING"_s, true},
        {u"Notes"_s, u"Declined first, paid later"_s, true},
    };
    const TCSVConfig c = layout({{kDate, u"Date"_s}, {kAmount, u"Amount"_s}, {kMemo, u"Memo"_s}});
    for (const auto &k : cases) {
        SCOPED_TRACE((k.column + u" "_s + k.status).toStdString());
        list.clear();
        EXPECT_EQ(scan({u"Date,Amount,Memo,"_s + k.column, u"01/02/2024,-5,Coffee,"_s + k.status}, c), k.kept ? 1 : 0);
    }
}

TEST_F(CSVScan, UnbookedRowsStayInTheGridAndProveTheirDates)
{
    const TCSVConfig c = layout({{kDate, u"Date"_s}, {kAmount, u"Amount"_s}, {kMemo, u"Memo"_s}});
    QStringList names;
    int calls = 0;
    const int added = ScanCSV(
        {u"Date,Amount,Memo,State"_s, u"01/02/2024,-5,Coffee,COMPLETED"_s, u"25/02/2024,-9,Hotel,PENDING"_s,
         u"03/02/2024,-6,Tea,COMPLETED"_s},
        c, &names, u"statement.csv"_s,
        [&](quint32, const QStringList &, const QStringList &row, const TCSVConfig &, const QString &) {
            EXPECT_EQ(row.size(), 4);
            ++calls;
            return true;
        },
        {}, &list);
    ASSERT_EQ(added, 2);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(names, (QStringList{u"Date"_s, u"Amount"_s, u"Memo"_s, u"State"_s}));
    EXPECT_EQ(list[1]->RawMemo(), u"Tea"_s);
    EXPECT_EQ(list[1]->Row(), 2);
    // the pending row's date was read as every row's is: its day 25 proves the order the others are read in
    EXPECT_EQ(rtl::toQDate(list[0]->Date()), QDate(2024, 2, 1));
    EXPECT_EQ(rtl::toQDate(list[1]->Date()), QDate(2024, 2, 3));
}

TEST_F(CSVScan, DatelessRowsOfADatedStatementAreDropped)
{
    const TCSVConfig c = layout({{kDate, u"Date"_s}, {kAmount, u"Amount"_s}, {kMemo, u"Memo"_s}});
    ASSERT_EQ(scan({u"Date,Amount,Memo"_s, u"Pending,-23.99,AMAZON"_s, u"01/10/2024,-41.17,GROCER"_s,
                    u"Total movements,84.84,"_s},
                   c),
              1);
    // a second file in the list: its own dateless rows go, the first file's row stays, rows count on
    ASSERT_EQ(scan({u"Date,Amount,Memo"_s, u"01/11/2024,-5,COFFEE"_s, u"soon,-1,X"_s, u"01/12/2024,-6,TEA"_s}, c), 2);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->RawMemo(), u"GROCER"_s);
    EXPECT_EQ(list[2]->RawMemo(), u"TEA"_s);
    EXPECT_EQ(list[2]->Row(), 3);
}

TEST_F(CSVScan, OnlyCreditsMarkedMakesUnmarkedRowsDebits)
{
    const TCSVConfig c = layout({{kDate, u"Date"_s}, {kAmount, u"Amount"_s}, {kType, u"Type"_s}});
    ASSERT_EQ(scan({u"Date,Amount,Type"_s, u"01/02/2024,10,CR"_s, u"01/03/2024,4,"_s, u"01/04/2024,6,"_s}, c), 3);
    EXPECT_DOUBLE_EQ(list[0]->Amount(), 10);
    EXPECT_DOUBLE_EQ(list[1]->Amount(), -4);
    EXPECT_DOUBLE_EQ(list[2]->Amount(), -6);
}

TEST_F(CSVScan, ConfirmedOrderRedatesTheScannedRows)
{
    const TCSVConfig c = layout({{kDate, u"Date"_s}, {kAmount, u"Amount"_s}});
    ASSERT_EQ(scan({u"Date,Amount"_s, u"01/02/2024,-1"_s, u"25/02/2024,-2"_s}, c), 2);
    EXPECT_EQ(TDateHelper::PreferredDateFormat(), u"d/m/y"_s);
    EXPECT_EQ(rtl::toQDate(list[0]->Date()), QDate(2024, 2, 1));
    EXPECT_EQ(rtl::toQDate(list[1]->Date()), QDate(2024, 2, 25));
}

TEST_F(CSVScan, RowsAreDatedByWhatTheirOwnFileProves)
{
    // an earlier file made d/m/y preferred; this one, read month-first, proves nothing and stays as read
    TDateHelper::SetConfirmedDateFormat(u"d/m/y"_s);
    TDateHelper::SetConfirmedAsPreferredDateFormat();
    TCSVConfig c = layout({{kDate, u"Date"_s}, {kAmount, u"Amount"_s}});
    ASSERT_EQ(scan({u"Date,Amount"_s, u"01/02/2024,-1"_s}, c), 1);
    EXPECT_EQ(rtl::toQDate(list[0]->Date()), QDate(2024, 1, 2));
    // read day-first as the user chose, proven month-first by the file
    c.CDateFormat = u"d/m/y"_s;
    list.clear();
    ASSERT_EQ(scan({u"Date,Amount"_s, u"01/02/2024,-1"_s, u"01/25/2024,-2"_s}, c), 2);
    EXPECT_EQ(rtl::toQDate(list[0]->Date()), QDate(2024, 1, 2));
    EXPECT_EQ(rtl::toQDate(list[1]->Date()), QDate(2024, 1, 25));
    // read day-first, proving nothing: the user's order holds
    list.clear();
    ASSERT_EQ(scan({u"Date,Amount"_s, u"01/02/2024,-1"_s}, c), 1);
    EXPECT_EQ(rtl::toQDate(list[0]->Date()), QDate(2024, 2, 1));
}

TEST_F(CSVScan, SecondFileInOneListLeavesTheFirstAlone)
{
    // the first file proves m/d/y and marks its debits; the second only marks credits and proves d/m/y
    const TCSVConfig c = layout({{kDate, u"Date"_s}, {kAmount, u"Amount"_s}, {kType, u"Type"_s}});
    ASSERT_EQ(scan({u"Date,Amount,Type"_s, u"01/30/2024,5,"_s, u"01/02/2024,7,"_s}, c), 2);
    ASSERT_EQ(scan({u"Date,Amount,Type"_s, u"25/03/2024,9,CR"_s, u"04/03/2024,3,"_s}, c), 2);
    EXPECT_DOUBLE_EQ(list[0]->Amount(), 5);
    EXPECT_DOUBLE_EQ(list[1]->Amount(), 7);
    EXPECT_EQ(rtl::toQDate(list[1]->Date()), QDate(2024, 1, 2));
    EXPECT_DOUBLE_EQ(list[3]->Amount(), -3);
    EXPECT_EQ(rtl::toQDate(list[3]->Date()), QDate(2024, 3, 4));
    EXPECT_EQ(list[3]->Row(), 4);
}

TEST_F(CSVScan, ThrowingCallbackReachesTheCallerWithoutLeaks)
{
    const TCSVConfig c = layout({{kDate, u"Date"_s}, {kAmount, u"Amount"_s}});
    int calls = 0;
    EXPECT_THROW(scan({u"Date,Amount"_s, u"01/02/2024,-1"_s, u"01/03/2024,-2"_s, u"01/04/2024,-3"_s}, c,
                      [&](quint32, const QStringList &, const QStringList &, const TCSVConfig &,
                          const QString &) -> bool {
                          if (++calls == 2)
                              throw std::runtime_error("cancelled");
                          return true;
                      }),
                 std::runtime_error);
    EXPECT_EQ(list.size(), 1u);
}

// Workbook cells and OFX texts may carry control characters that no delimited file shows: a payee or memo keeps
// its text with a blank in their place, an amount or a date holding one is read whole or not at all.
TEST_F(CSVScan, ControlCharactersNeitherCutTextsNorHalfReadNumbers)
{
    const TCSVConfig c = layout({{kDate, u"Date"_s}, {kAmount, u"Amount"_s}, {kName, u"Name"_s}, {kMemo, u"Memo"_s}});
    ASSERT_EQ(scan({u"Date,Amount,Name,Memo"_s, u"01/02/2024,-12.50,ACME\0STORE,line one\r\nline\x1Btwo\tend"_s}, c),
              1);
    EXPECT_EQ(list[0]->RawName(), u"ACME STORE"_s);
    EXPECT_EQ(list[0]->Memo(), u"line one  line two\tend"_s);

    // a control character inside an amount or a date refuses the cell: the row has no amount, or no date
    struct Case
    {
        QString date;
        QString amount;
        double amountRead;
        bool dated;
    };
    const QChar nul(0);
    const QChar soh(1);
    for (const Case &k : {Case{u"01/02/2024"_s, u"-12"_s + nul + u"34.50"_s, 0, true},
                          Case{u"01/02/2024"_s, u"1"_s + soh + u"234.50"_s, 0, true},
                          Case{u"01/0"_s + nul + u"2/2024"_s, u"-12.50"_s, -12.5, false},
                          Case{u"01/02"_s + nul + u"/2024"_s, u"-12.50"_s, -12.5, false}}) {
        list.clear();
        ASSERT_EQ(scan({u"Date,Amount,Name,Memo"_s, k.date + u',' + k.amount + u",ACME,x"_s}, c), 1);
        EXPECT_EQ(list[0]->Amount(), k.amountRead) << k.amount.toStdString();
        EXPECT_EQ(list[0]->Date() != 0, k.dated) << k.date.toStdString();
        if (k.dated) {
            EXPECT_EQ(rtl::toQDate(list[0]->Date()), QDate(2024, 1, 2));
        }
    }
}

TEST_F(CSVScan, DatelessRowsAndOddInput)
{
    const TCSVConfig c = layout({{kDate, u"Date"_s}, {kAmount, u"Amount"_s}});
    // a row with an amount but no date is kept without one when no row has a date; short rows and lines without
    // separator are fine
    EXPECT_EQ(scan({u"Date,Amount"_s, u"soon,-1"_s, u"no separator here"_s, u","_s, u"01/02/2024"_s}, c), 1);
    EXPECT_EQ(list[0]->Date(), 0);
    // beyond the text: nothing
    TCSVConfig far = c;
    far.StartLine = 10;
    list.clear();
    QStringList names{u"stale"_s};
    EXPECT_EQ(ScanCSV({u"Date,Amount"_s}, far, &names, u"x"_s, {}, {}, &list), 0);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(scan({}, c), 0);
    // without a date column every row is dated today
    list.clear();
    EXPECT_EQ(scan({u"Amount,Memo"_s, u"-1,a"_s}, layout({{kAmount, u"Amount"_s}})), 1);
    EXPECT_EQ(list[0]->Date(), rtl::encodeDate(2024, 6, 15));
}

// A scan weighs what its rows prove from the last row back. It must end where its readings made in turn end: every
// cell of every row as it is typed, then its date cell, and once more for a row added without a date; then, when the
// proof differs from the order read in, the rows read again under it. Dates of every order and separator beside
// amounts and texts with "/" and "-", so that the dot switch goes off before, after and between proving cells.
TEST_F(CSVScan, ProvesWhatItsReadingsInTurnProve)
{
    const QString pieces[] = {u"13/01/2020"_s,  u"01/13/2020"_s, u"2020-01-31"_s, u"31.01.2020"_s,
                              u"1.2.2020"_s,    u"2020.01.31"_s, u"02-03-2021"_s, u"-75,55"_s,
                              u"12.50"_s,       u"a/b"_s,        u"x-y"_s,        QString(),
                              u"Ref 1"_s,       u"5/6"_s,        u"13.01/2020"_s, u"2018-03-30T17:47:21 card"_s,
                              u"31 Jan 2020"_s, u"20200131"_s,   u"1/2/20"_s,     u"13-1-20"_s,
                              u"soon"_s};
    const QString orders[] = {u"m/d/y"_s, u"d/m/y"_s, u"y/m/d"_s};
    std::mt19937 random(20261218);
    for (int round = 0; round < 1500; ++round) {
        QStringList lines{u"Date;Amount;A;B"_s};
        for (int r = 0, rows = 1 + int(random() % 4); r < rows; ++r) {
            QStringList cells{pieces[random() % std::size(pieces)], u"1.00"_s};
            for (int j = 0, count = int(random() % 3); j < count; ++j) // a cell beside its twin, as a value date
                cells << (random() % 4 == 0 ? cells.front() : pieces[random() % std::size(pieces)]);
            lines << cells.join(u';');
        }
        TCSVConfig config = GetNewCSVConfig();
        config.CFieldSeparator = u';';
        config.CDateFormat = orders[random() % 3];
        config.DateField = u"Date"_s;
        config.AmountField = u"Amount"_s;
        TLoadContext start = TLoadContext::fromDefaults();
        start.preferredDateFormat = orders[random() % 3];
        start.setDotIsSeparator(random() % 2 == 0);
        SCOPED_TRACE(
            (lines.join(u" | ") + u" read "_s + config.CDateFormat + u" preferring "_s + start.preferredDateFormat)
                .toStdString());

        TLoadContext inTurn = start;
        inTurn.setDotIsSeparator(true);
        inTurn.confirmedDateFormat = config.CDateFormat;
        QStringList names;
        GetHeader(inTurn, lines, names, config);
        QStringList raw;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QStringList cells;
            ParseCSVLine(inTurn, lines[i], cells, u';');
            for (const QString &cell : cells) {
                TDate typed = 0;
                TDateHelper::ConvertDate(inTurn, cell, typed, 0);
            }
            TDate date = 0;
            if (!TDateHelper::ConvertDate(inTurn, cells[0], date, config.CDateFormat, 0) && !cells[0].isEmpty())
                TDateHelper::ConvertDate(inTurn, cells[0], date, 0);
            raw << cells[0];
        }
        const bool dotsAfterRows = inTurn.dotIsSeparator();
        if (TDateHelper::RescanNeeded(inTurn) || inTurn.confirmedDateFormat != config.CDateFormat) {
            TDateHelper::SetConfirmedAsPreferredDateFormat(inTurn);
            for (const QString &text : raw) {
                TDate date = 0;
                TDateHelper::ConvertDate(inTurn, text, date, 0);
            }
        }

        TLoadContext scanned = start;
        list.clear();
        ScanCSV(scanned, lines, config, nullptr, u"s.csv"_s, {}, {}, &list);
        ASSERT_EQ(scanned.dotIsSeparator(), dotsAfterRows);
        ASSERT_EQ(scanned.preferredDateFormat, inTurn.preferredDateFormat);
        ASSERT_EQ(scanned.confirmedDateFormat, inTurn.confirmedDateFormat);
    }
}
