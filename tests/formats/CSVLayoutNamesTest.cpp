/*
 * Checks how GuessColumnsByNames gives column roles from a CSV header line and, where rows follow,
 * from what those rows hold. Each check starts from a fresh GetNewCSVConfig, runs the guesser on a
 * short list of lines, and reads back the role fields through rolesOf, which maps each named role
 * to the header text it received. The helper guess pairs a header with a one-cell filler row, so
 * those tables rest on the names alone. The other tests add real rows to show cell contents taking
 * a role away, moving it to another column, or finding a partner column, and show which frame
 * settings a new guess keeps.
 */
#include <gtest/gtest.h>

#include <map>

#include "StatementFixture.h"
#include "TestSupport.h"
#include "formats/CSVParser.h"
#include "formats/CSVParserLayout.h"
#include "model/DateHelper.h"
#include "runtime/Clock.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Empty fixture: every TEST_F below gets its setup only from StatementFixture.
class CSVLayoutNames : public StatementFixture
{
};

using Roles = std::map<std::string, QString>;

// Every role field that holds a name, by field name.
Roles rolesOf(const TCSVConfig &c)
{
    // Pointers into c, so the loop reads the config's current values; the keys are the short role
    // names the expected maps below use.
    const std::pair<const char *, const QString *> fields[] = {
        {"Date", &c.DateField},
        {"Memo", &c.MemoField},
        {"Check", &c.CheckField},
        {"Amount", &c.AmountField},
        {"AmountIn", &c.AmountInField},
        {"AmountOut", &c.AmountOutField},
        {"Reference", &c.ReferenceField},
        {"Reference2", &c.Reference2Field},
        {"Account", &c.AccountField},
        {"AccountID", &c.AccountIDField},
        {"AccountType", &c.AccountTypeField},
        {"Address", &c.AddressField},
        {"Category", &c.CategoryField},
        {"Cleared", &c.ClearedField},
        {"Reimbursed", &c.ReimbursedField},
        {"InvestmentAction", &c.InvestmentActionField},
        {"SecurityName", &c.SecurityNameField},
        {"Price", &c.PriceField},
        {"Quantity", &c.QuantityField},
        {"Commission", &c.CommissionField},
        {"AmountTransferred", &c.AmountTransferredField},
        {"Currency", &c.CurrencyField},
        {"BankID", &c.BankIDField},
        {"ColumnType", &c.ColumnTypeField},
        {"Split1", &c.Split1Field},
        {"Split2", &c.Split2Field},
        {"Balance", &c.BalanceField},
        {"Name", &c.NameField},
        {"InvItem", &c.InvItemFIeld},
        {"Ticker", &c.TickerField},
    };
    Roles roles;
    // Empty fields are skipped, so an unassigned role never shows up and each expected map lists
    // only the roles that received a name.
    for (const auto &[name, field] : fields) {
        if (!field->isEmpty())
            roles[name] = *field;
    }
    // GetConfigStrings lists every assigned role string, so a count above the map's size means the
    // guesser set a field missing from the table above (NotesField, for one); EXPECT_EQ reports it
    // and still returns the map.
    QStringList all;
    GetConfigStrings(c, all);
    EXPECT_EQ(qsizetype(roles.size()), all.size()) << "a role outside the checked fields was set";
    return roles;
}

// Joins the roles in the map's alphabetical key order, e.g. "Amount=Amount; Date=Date; ", so a
// failed comparison prints what was actually assigned.
std::string describe(const Roles &roles)
{
    std::string s;
    for (const auto &[k, v] : roles)
        s += k + "=" + v.toStdString() + "; ";
    return s;
}

// The filler row "x" keeps the header as the first line, and the expected roles in the tables
// below rest on the names it holds.
Roles guess(const QString &headerLine)
{
    TCSVConfig config = GetNewCSVConfig();
    GuessColumnsByNames({headerLine, u"x"_s}, config);
    return rolesOf(config);
}

TEST_F(CSVLayoutNames, HeaderNamesGiveRoles)
{
    // Each case gives a header and the full role map it must yield. As "Date,Name,Gross,Net"
    // shows, Gross gets no role without its Fee partner, and in "Payment Due
    // Date,Date,Payment,Amount" the pre-claimed first name leaves Date to the second column.
    const struct
    {
        QString header;
        Roles expected;
    } cases[] = {
        {u"Date,Description,Amount"_s, {{"Date", u"Date"_s}, {"Memo", u"Description"_s}, {"Amount", u"Amount"_s}}},
        {u"Transaction Date,Posting Date,Description,Debit,Credit,Balance"_s,
         {{"Date", u"Transaction Date"_s},
          {"AmountOut", u"Debit"_s},
          {"AmountIn", u"Credit"_s},
          {"Memo", u"Description"_s},
          {"Balance", u"Balance"_s}}},
        // "Transaction Date" starts with the memo word TRANSACTION in the second pass.
        {u"Posting Date,Transaction Date,Amount"_s,
         {{"Date", u"Posting Date"_s}, {"Memo", u"Transaction Date"_s}, {"Amount", u"Amount"_s}}},
        // A lone debit column is the amount; "Amount" then has no role.
        {u"Date,Withdrawal,Amount"_s, {{"Date", u"Date"_s}, {"Amount", u"Withdrawal"_s}}},
        {u"Date,Payment,Payments"_s, {{"Date", u"Date"_s}, {"AmountOut", u"Payment"_s}, {"AmountIn", u"Payments"_s}}},
        {u"Payment Due Date,Date,Payment,Amount"_s, {{"Date", u"Date"_s}, {"Amount", u"Payment"_s}}},
        {u"Date,Transaction Amount,Memo"_s,
         {{"Date", u"Date"_s}, {"Amount", u"Transaction Amount"_s}, {"Memo", u"Memo"_s}}},
        // The amount found in pass 1 stays when a credit turns up in pass 3.
        {u"Date Added,Trans. Date,Details,Amount"_s,
         {{"Date", u"Trans. Date"_s}, {"Amount", u"Amount"_s}, {"Memo", u"Details"_s}, {"AmountIn", u"Date Added"_s}}},
        {u"Date,Account Number,Amount"_s, {{"Date", u"Date"_s}, {"Amount", u"Amount"_s}}},
        {u"Date,Check #,Amount"_s, {{"Date", u"Date"_s}, {"Check", u"Check #"_s}, {"Amount", u"Amount"_s}}},
        {u"Date,Name,Gross,Fee,Net"_s,
         {{"Date", u"Date"_s},
          {"Name", u"Name"_s},
          {"Split1", u"Gross"_s},
          {"Split2", u"Fee"_s},
          {"Amount", u"Net"_s}}},
        {u"Date,Name,Gross,Net"_s, {{"Date", u"Date"_s}, {"Name", u"Name"_s}, {"Amount", u"Net"_s}}},
        {u"Date,Type,Amount,CCY,Account Type,Address,BankID,Cleared,FITID"_s,
         {{"Date", u"Date"_s},
          {"ColumnType", u"Type"_s},
          {"Amount", u"Amount"_s},
          {"Currency", u"CCY"_s},
          {"AccountType", u"Account Type"_s},
          {"Address", u"Address"_s},
          {"BankID", u"BankID"_s},
          {"Cleared", u"Cleared"_s},
          {"Reference", u"FITID"_s}}},
        {u"Trade Date,Action,Security Name,Ticker,Quantity,Price,Commission,Amount,Transferred,Item,Reimbursed"_s,
         {{"Date", u"Trade Date"_s},
          {"InvestmentAction", u"Action"_s},
          {"SecurityName", u"Security Name"_s},
          {"Ticker", u"Ticker"_s},
          {"Quantity", u"Quantity"_s},
          {"Price", u"Price"_s},
          {"Commission", u"Commission"_s},
          {"Amount", u"Amount"_s},
          {"AmountTransferred", u"Transferred"_s},
          {"InvItem", u"Item"_s},
          {"Reimbursed", u"Reimbursed"_s}}},
        // Pre-claimed headers never get a role, not even a later pass's.
        {u"Debit Card No.,Date,Amount"_s, {{"Date", u"Date"_s}, {"Amount", u"Amount"_s}}},
        // Multilingual headers.
        {u"Buchungsdatum;Buchungstext;Betrag;Saldo"_s.replace(u';', u','),
         {{"Date", u"Buchungsdatum"_s}, {"Memo", u"Buchungstext"_s}, {"Amount", u"Betrag"_s}, {"Balance", u"Saldo"_s}}},
        {u"Date,Libell\u00e9,D\u00e9bit euros,Cr\u00e9dit euros"_s,
         {{"Date", u"Date"_s},
          {"Memo", u"Libell\u00e9"_s},
          {"AmountOut", u"D\u00e9bit euros"_s},
          {"AmountIn", u"Cr\u00e9dit euros"_s}}},
        {u"\u0414\u0430\u0442\u0430,\u0420\u0430\u0441\u0445\u043e\u0434,\u041f\u0440\u0438\u0445\u043e\u0434,"
         u"\u0412\u0430\u043b\u044e\u0442\u0430"_s,
         {{"Date", u"\u0414\u0430\u0442\u0430"_s},
          {"AmountOut", u"\u0420\u0430\u0441\u0445\u043e\u0434"_s},
          {"AmountIn", u"\u041f\u0440\u0438\u0445\u043e\u0434"_s},
          {"Currency", u"\u0412\u0430\u043b\u044e\u0442\u0430"_s}}},
        // The header loses its "/" and matches DEPOSIT CREDIT (the item DEPOSIT/CREDIT never matches); a lone
        // credit column is the amount.
        {u"Nothing,Deposit/Credit"_s, {{"Amount", u"Deposit/Credit"_s}}},
    };
    // Each header gets its own fresh config through guess. Because the whole map is compared, an
    // extra role fails a case as surely as a missing one, and SCOPED_TRACE names the failing
    // header.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        const Roles roles = guess(c.header);
        EXPECT_EQ(roles, c.expected) << describe(roles);
    }
}

// A column named as the payee that holds the account's own name on every row, a few type words over many rows, or
// account numbers is no payee: the next column named as one is.
TEST_F(CSVLayoutNames, PayeeColumnHoldsParties)
{
    // Builds a semicolon file whose Name cells come from first and Payee cells from second; second
    // must be at least as long as first. For i = 0 the row is
    // "01.02.2024;<first[0]>;<second[0]>;-1,00", and with at most eight rows the day runs from 1
    // to 8.
    const auto rows = [](const QStringList &first, const QStringList &second) {
        QStringList lines{u"Date;Name;Payee;Amount"_s};
        for (qsizetype i = 0; i < first.size(); ++i)
            lines << u"0%1.02.2024;%2;%3;-1,00"_s.arg(i % 9 + 1).arg(first[i], second[i]);
        return lines;
    };
    const QStringList parties{u"REWE"_s, u"Stadtwerke"_s, u"Aral"_s, u"REWE"_s,
                              u"Kino"_s, u"Bahn"_s,       u"Post"_s, u"Aral"_s};
    // One name repeated on all eight rows, standing for the account holder's own name.
    const QStringList own(8, u"ERIKA MUSTERMANN"_s);
    // Three different words spread over eight rows, so the column shows few distinct values.
    const QStringList types{u"Lastschrift"_s, u"Gutschrift"_s, u"Lastschrift"_s, u"Kartenzahlung"_s,
                            u"Lastschrift"_s, u"Gutschrift"_s, u"Lastschrift"_s, u"Kartenzahlung"_s};
    // Account numbers in several spellings, with and without spaces and dashes, and some repeated.
    const QStringList ibans{u"DE44500105175407324931"_s,
                            u"DE12 5001 0517 0648 4898 90"_s,
                            u"0648489890"_s,
                            u"DE44500105175407324931"_s,
                            u"20-45-77 43218765"_s,
                            u"DE27100777770209299700"_s,
                            u"DE02120300000000202051"_s,
                            u"0532013000"_s};
    // Each case gives the file and the header that must end up in NameField.
    const struct
    {
        const char *name;
        QStringList lines;
        QString payee;
    } cases[] = {
        {"parties", rows(parties, own), u"Name"_s},
        {"the account's own name", rows(own, parties), u"Payee"_s},
        {"a few type words", rows(types, parties), u"Payee"_s},
        {"account numbers and IBANs", rows(ibans, parties), u"Payee"_s},
        {"one row tells nothing", rows({u"ERIKA MUSTERMANN"_s}, {u"REWE"_s}), u"Name"_s},
        {"only four type words", rows(types.mid(0, 4), parties.mid(0, 4)), u"Name"_s},
    };
    // The separator is set to ';' because rows builds semicolon lines with comma decimals. Only
    // NameField is checked: the single-row and four-row cases show that too few rows keep the
    // payee role on the first column named as one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TCSVConfig config = GetNewCSVConfig();
        config.CFieldSeparator = u';';
        GuessColumnsByNames(c.lines, config);
        EXPECT_EQ(config.NameField, c.payee);
    }
}

// Every block starts from a fresh config, so no role carries over from the block before.
TEST_F(CSVLayoutNames, MoneyColumnWithoutAnAmountInAnyRowGivesNoRole)
{
    TCSVConfig config = GetNewCSVConfig();
    // The row has three cells, so "-4.50" falls under Category and Amount has no cell in any row:
    // Amount loses its role, and Category gains none.
    GuessColumnsByNames({u"Date,Description,Category,Amount"_s, u"01/05/2024,COFFEE,-4.50"_s}, config);
    EXPECT_EQ(rolesOf(config), (Roles{{"Date", u"Date"_s}, {"Memo", u"Description"_s}}));
    // the credit column lies beyond the cells: the debit column keeps its own role, never a signed amount
    config = GetNewCSVConfig();
    // Only three cells, so Credit has none. Debit stays AmountOut here; with a header alone, a
    // debit column without a credit column becomes the Amount.
    GuessColumnsByNames({u"Date,Memo,Debit,Credit"_s, u"01/05/2024,COFFEE,-4.50"_s}, config);
    EXPECT_EQ(rolesOf(config), (Roles{{"Date", u"Date"_s}, {"Memo", u"Memo"_s}, {"AmountOut", u"Debit"_s}}));
    // a credit column merely empty in this file (no payments this month) keeps its role; one filled with no
    // amount loses it
    config = GetNewCSVConfig();
    // The trailing comma gives Credit an empty cell on every row. Empty counts as no sign either
    // way, so AmountIn stays.
    GuessColumnsByNames({u"Date,Memo,Debit,Credit"_s, u"01/05/2024,COFFEE,4.50,"_s, u"01/06/2024,BOOKS,9.00,"_s},
                        config);
    EXPECT_EQ(rolesOf(config),
              (Roles{{"Date", u"Date"_s}, {"Memo", u"Memo"_s}, {"AmountOut", u"Debit"_s}, {"AmountIn", u"Credit"_s}}));
    config = GetNewCSVConfig();
    // "n/a" fills the Credit cell with something that is no amount, which removes AmountIn while
    // Debit keeps AmountOut.
    GuessColumnsByNames({u"Date,Memo,Debit,Credit"_s, u"01/05/2024,COFFEE,4.50,n/a"_s}, config);
    EXPECT_EQ(rolesOf(config), (Roles{{"Date", u"Date"_s}, {"Memo", u"Memo"_s}, {"AmountOut", u"Debit"_s}}));
    // one amount in one row keeps the role, and so does a header without rows
    config = GetNewCSVConfig();
    // The first row stops before Amount and the second holds -1.00: one amount in one row is
    // enough.
    GuessColumnsByNames({u"Date,Memo,Amount"_s, u"01/05/2024,A"_s, u"01/06/2024,B,-1.00"_s}, config);
    EXPECT_EQ(config.AmountField, u"Amount"_s);
    config = GetNewCSVConfig();
    // A header with no rows gives no content to refute the name, so the role stands.
    GuessColumnsByNames({u"Date,Memo,Amount"_s}, config);
    EXPECT_EQ(config.AmountField, u"Amount"_s);
}

// A debit or credit column named alone pairs with the column of no known name that holds amounts on exactly the rows
// it leaves empty; a column filled beside it (a balance, a fee) or holding text is none.
TEST_F(CSVLayoutNames, ALoneDebitOrCreditColumnFindsItsPartnerByContent)
{
    // Traces: in the first case Abgang holds 23.40 where Gutschrift is empty and is empty where
    // Gutschrift holds 5850.00, so it becomes AmountOut. In the second, Zugang's 0.00 beside a
    // filled Debit still lets it pair. Stand is filled on both rows and Notiz holds text, so each
    // credit column stays alone and becomes the Amount.
    const struct
    {
        QStringList lines;
        Roles expected;
    } cases[] = {
        {{u"Datum,Text,Abgang,Gutschrift"_s, u"02.04.2024,Migros,23.40,"_s, u"03.04.2024,Lohn,,5850.00"_s},
         {{"Date", u"Datum"_s}, {"Memo", u"Text"_s}, {"AmountOut", u"Abgang"_s}, {"AmountIn", u"Gutschrift"_s}}},
        {{u"Date,Memo,Debit,Zugang"_s, u"01/05/2024,Coffee,4.50,0.00"_s, u"01/06/2024,Pay,,900.00"_s},
         {{"Date", u"Date"_s}, {"Memo", u"Memo"_s}, {"AmountOut", u"Debit"_s}, {"AmountIn", u"Zugang"_s}}},
        {{u"Datum,Text,Stand,Gutschrift"_s, u"02.04.2024,Migros,976.60,"_s, u"03.04.2024,Lohn,6826.60,5850.00"_s},
         {{"Date", u"Datum"_s}, {"Memo", u"Text"_s}, {"Amount", u"Gutschrift"_s}}},
        {{u"Datum,Text,Notiz,Gutschrift"_s, u"02.04.2024,Migros,Essen,"_s, u"03.04.2024,Lohn,,5850.00"_s},
         {{"Date", u"Datum"_s}, {"Memo", u"Text"_s}, {"Amount", u"Gutschrift"_s}}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.lines.first().toStdString());
        TCSVConfig config = GetNewCSVConfig();
        GuessColumnsByNames(k.lines, config);
        // rolesOf runs twice here, so a stray role is reported twice when this fails.
        EXPECT_EQ(rolesOf(config), k.expected) << describe(rolesOf(config));
    }
}

// Four money roles are checked for headers in many languages; an empty expected value means that
// role must stay unset.
TEST_F(CSVLayoutNames, EverydayMoneyColumnsOfManyLanguages)
{
    const struct
    {
        QString header;
        QString out, in, amount, balance;
    } cases[] = {
        {u"Buchungstag,Verwendungszweck,Soll,Haben,Saldo"_s, u"Soll"_s, u"Haben"_s, {}, u"Saldo"_s},
        {u"Buchungstag,Text,Lastschrift,Gutschrift,Kontostand"_s,
         u"Lastschrift"_s,
         u"Gutschrift"_s,
         {},
         u"Kontostand"_s},
        // "Haben" is no credit inside "Guthaben"; "Umsatz abgerechnet" is no amount
        {u"Datum,Text,Betrag,Guthaben"_s, {}, {}, u"Betrag"_s, {}},
        {u"Umsatz abgerechnet,Wertstellung,Belegdatum,Beschreibung,Betrag (EUR)"_s, {}, {}, u"Betrag (EUR)"_s, {}},
        {u"Buchungstag,Vorgang,Umsatz in EUR"_s, {}, {}, u"Umsatz in EUR"_s, {}},
        {u"Datum,Omschrijving,Debet,Credit"_s, u"Debet"_s, u"Credit"_s, {}, {}},
        {u"Data,Descrizione,Dare,Avere"_s, u"Dare"_s, u"Avere"_s, {}, {}},
        {u"Data operazione,Descrizione,Addebiti,Accrediti,Saldo"_s, u"Addebiti"_s, u"Accrediti"_s, {}, u"Saldo"_s},
        {u"Data,Descrizione,Importo"_s, {}, {}, u"Importo"_s, {}},
        {u"Fecha,Concepto,Debe,Haber,Saldo"_s, u"Debe"_s, u"Haber"_s, {}, u"Saldo"_s},
        {u"Fecha,Concepto,Cargo,Abono"_s, u"Cargo"_s, u"Abono"_s, {}, {}},
        {u"Fecha,Concepto,Importe,Saldo"_s, {}, {}, u"Importe"_s, u"Saldo"_s},
        {u"Data,Descri\u00E7\u00E3o,Montante"_s, {}, {}, u"Montante"_s, {}},
        {u"Date,Libell\u00E9,D\u00E9penses,Recettes"_s, u"D\u00E9penses"_s, u"Recettes"_s, {}, {}},
        {u"Bokf\u00F6ringsdag,Text,Uttag,Ins\u00E4ttning,Saldo"_s, u"Uttag"_s, u"Ins\u00E4ttning"_s, {}, u"Saldo"_s},
        {u"Dato,Tekst,Ut fra konto,Inn p\u00E5 konto"_s, u"Ut fra konto"_s, u"Inn p\u00E5 konto"_s, {}, {}},
        {u"Dato,Tekst,Bel\u00F8b,Saldo"_s, {}, {}, u"Bel\u00F8b"_s, u"Saldo"_s},
        {u"Kirjausp\u00E4iv\u00E4,M\u00E4\u00E4r\u00E4,Selitys"_s, {}, {}, u"M\u00E4\u00E4r\u00E4"_s, {}},
        {u"Data operacji,Opis,Obci\u0105\u017Cenia,Uznania,Saldo"_s,
         u"Obci\u0105\u017Cenia"_s,
         u"Uznania"_s,
         {},
         u"Saldo"_s},
        {u"Data,Nazwa,Winien,Ma"_s, u"Winien"_s, u"Ma"_s, {}, {}},
        {u"Datum,Popis,Odeps\u00E1no,P\u0159ips\u00E1no,Z\u016Fstatek"_s,
         u"Odeps\u00E1no"_s,
         u"P\u0159ips\u00E1no"_s,
         {},
         u"Z\u016Fstatek"_s},
        {u"D\u00E1tum,K\u00F6zlem\u00E9ny,Terhel\u00E9s,J\u00F3v\u00E1\u00EDr\u00E1s,Egyenleg"_s,
         u"Terhel\u00E9s"_s,
         u"J\u00F3v\u00E1\u00EDr\u00E1s"_s,
         {},
         u"Egyenleg"_s},
        {u"D\u00E1tum,K\u00F6zlem\u00E9ny,\u00D6sszeg"_s, {}, {}, u"\u00D6sszeg"_s, {}},
        {u"\u0414\u0430\u0442\u0430,\u0414\u0435\u0431\u0435\u0442,\u041A\u0440\u0435\u0434\u0438\u0442,\u041E\u0441\u0442\u0430\u0442\u043E\u043A"_s,
         u"\u0414\u0435\u0431\u0435\u0442"_s,
         u"\u041A\u0440\u0435\u0434\u0438\u0442"_s,
         {},
         u"\u041E\u0441\u0442\u0430\u0442\u043E\u043A"_s},
        // the amount in the account's currency, not the leftmost amount
        {u"\u0414\u0430\u0442\u0430,\u0421\u0443\u043C\u043C\u0430 \u0432 \u0432\u0430\u043B\u044E\u0442\u0435 "
         u"\u043E\u043F\u0435\u0440\u0430\u0446\u0438\u0438,\u0421\u0443\u043C\u043C\u0430 \u0432 "
         u"\u0432\u0430\u043B\u044E\u0442\u0435 \u0441\u0447\u0435\u0442\u0430"_s,
         {},
         {},
         u"\u0421\u0443\u043C\u043C\u0430 \u0432 \u0432\u0430\u043B\u044E\u0442\u0435 \u0441\u0447\u0435\u0442\u0430"_s,
         {}},
        // "Ma" is only ever a whole header
        {u"Date,Name,Amount"_s, {}, {}, u"Amount"_s, {}},
    };
    // Other roles such as date or memo are not compared here. The one-cell filler row keeps the
    // result to the names.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        TCSVConfig config = GetNewCSVConfig();
        GuessColumnsByNames({c.header, u"x"_s}, config);
        EXPECT_EQ(config.AmountOutField, c.out);
        EXPECT_EQ(config.AmountInField, c.in);
        EXPECT_EQ(config.AmountField, c.amount);
        EXPECT_EQ(config.BalanceField, c.balance);
    }
}

// GetHeader renames the repeated name, so the guesser sees two different column names, and only
// the first matches a role word.
TEST_F(CSVLayoutNames, DuplicateHeadersGetOneRoleEach)
{
    // "Amount", "Amount1": the first is the amount, the second keeps no role by name.
    const Roles roles = guess(u"Date,Amount,Amount"_s);
    EXPECT_EQ(roles, (Roles{{"Date", u"Date"_s}, {"Amount", u"Amount"_s}})) << describe(roles);
}

// The frame values and two roles are set by hand, so the test can show which of them survive a new
// guess.
TEST_F(CSVLayoutNames, ResetKeepsOnlyTheFrame)
{
    TCSVConfig config = GetNewCSVConfig();
    config.CDateFormat = u"d/m/y"_s;
    config.CFieldSeparator = u';';
    config.StartLine = 2;
    config.ReadyWithoutReview = true;
    config.AccountIDField = u"IBAN"_s; // only the user gives the account number
    config.MemoField = u"Old"_s;

    // Even with no lines the guess resets the config: the date format, separator and start line
    // stay, CHasHeader is set again, ReadyWithoutReview is cleared, and every role is emptied, the
    // user's AccountIDField included.
    GuessColumnsByNames({}, config);
    EXPECT_EQ(config.CDateFormat, u"d/m/y"_s);
    EXPECT_EQ(config.CFieldSeparator, u';');
    EXPECT_EQ(config.StartLine, 2);
    EXPECT_TRUE(config.CHasHeader);
    EXPECT_FALSE(config.ReadyWithoutReview);
    EXPECT_TRUE(rolesOf(config).empty());

    config.AccountIDField = u"IBAN"_s;
    GuessColumnsByNames({u"Misc"_s, u"Datum;IBAN;Betrag"_s}, config);
    EXPECT_EQ(rolesOf(config), (Roles{{"Date", u"Datum"_s}, {"Amount", u"Betrag"_s}}));
}

// The start line points past the only line, so there is no header to read, and no role is given.
TEST_F(CSVLayoutNames, StartLineBeyondTheTextGivesNoRole)
{
    TCSVConfig config = GetNewCSVConfig();
    config.StartLine = 5;
    GuessColumnsByNames({u"Date,Amount"_s}, config);
    EXPECT_TRUE(rolesOf(config).empty());
}

} // namespace
