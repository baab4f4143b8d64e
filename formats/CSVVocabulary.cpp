/*
 * Holds the multilingual word tables that name statement columns, marker cells, balance, turnover
 * and total lines, and booking states, and turns them into the forms the layout and scan code
 * take. Each table is an array of language rows whose words are joined by '|'. rows() maps a Table
 * to its array, wordsOf splits the words apart, and stored() joins one or more tables into the
 * quoted, comma-separated list TMatchHelper::Match takes. The CSVLayoutKeywords and
 * CSVScanKeywords functions build their lists once, on first call, and keep them in function
 * statics. Marker cells go through an exact, case-sensitive lookup built from the two marker
 * tables. The balance, turnover and total tests first skip to the text's first letter or digit,
 * and the balance and turnover tests then use a sorted set of four-character heads to turn away
 * most texts before the full phrase match.
 */
#include "CSVVocabulary.h"

#include <algorithm>
#include <array>
#include <vector>

#include <QHash>
#include <QStringList>

#include "CSVParserLayout.h"
#include "CSVParserScan.h"
#include "model/MatchHelper.h"

using namespace Qt::Literals::StringLiterals;

// Every word stays as banks wrote it, also those that can never match (an apostrophe, "/" or "#" is stripped from
// header texts but not from words) and those of exports that lost their accents ("CR_DITO", "D\u017DBITO"): the
// tables are data, not logic. A word shared by several languages stands in the row of one of them.

namespace vocabulary {
namespace {

using L = Language;

// One row per line, so that a language more is a line more.
// clang-format off
constexpr Words kHeaderOnly[] = {
    {L::English, u"OF TRANSACTION|POSTING|BOOKED AND|COMPLETION|GST TYPE|CATEGORY|Ledger|CODE"},
    {L::German, u"wert"}, // "Wertstellung"
    {L::Dutch, u"transactie|boeking"},
    {L::Spanish, u"OPER|LIQ"},
    {L::Italian, u"OPERAZIONE"},
    {L::Swedish, u"Kategori"},
};

// Read both through HeaderKeywords and through its own PreClaim list, so each phrase here is a
// header word as well as a member of that separate list.
constexpr Words kPreClaim[] = {
    {L::English, u"Debit Card No.|PAYMENT METHOD|PAYMENT DUE DATE"},
    {L::Dutch, u"vreemde valuta|in euro's"},
};

// The three date tables reach the layout as DateList1, DateList2 and DateList3, in that order, and
// all three also join HeaderKeywords; a word repeated across them, such as "DATE" or "FECHA",
// simply appears more than once in the stored lists.
constexpr Words kDate[] = {
    {L::English, u"DATE|POST|TRANS|TRAN|DATE OF TRANSACTION|POST DATE|EFF DATE|DATE OF|COMPLETION TIME|"
                 u"TRANSACTION DATE|POSTING DATE|ENTRY DATE|VALUEDATE|POSTED|EFFECTIVE|TRANS DATE|TXN DATE|DATE PAID|"
                 u"TRANSMMDD|RECEIVED BY US|DUE DATE|DATE POSTED|VALUATIONDATE"},
    {L::German, u"DATUM|Buchungsdatum|Valutadatum|Buchungstag|Wertstellungstag"},
    {L::French, u"DATE DE L'OP\u00C9RATION|DATE D'INSCRIPTION|DATEDE"},
    {L::Spanish, u"DIA|FECHA|FECHAPROC|FECHAVALOR|FECHATRANS|FECHAENTRADA"},
    {L::Portuguese, u"Data Mov|Data do|Dt balancete|Dt. movimento|DATA|Dt. Cont\u00E1bil"},
    {L::Swedish, u"BOKFDATUM|OKFDATUM"},
    {L::Finnish, u"Kirjausp\u00E4iv\u00E4|Arvop\u00E4iv\u00E4"},
    {L::Russian, u"\u0414\u0430\u0442\u0430"},
    {L::Chinese, u"\u4EA4\u6613\u65E5\u671F|\u8BB0\u8D26\u65E5\u671F"},
    {L::Japanese, u"\u65E5\u4ED8|\u53D6\u5F15\u65E5"},
};

// Read as DateList2; most of its words repeat words of kDate, and stored() keeps each repeat.
constexpr Words kDateStart[] = {
    {L::English, u"DATE|EFF|TRANS|MMDD|EFFECT|Txn|COMPLETION TIME"},
    {L::German, u"DATUM"},
    {L::French, u"DATE DE"},
    {L::Spanish, u"DIA|FECHA"},
    {L::Portuguese, u"Data Mov|Data do|data|DtCont\u00E1bil"},
    {L::Swedish, u"BOKFDATUM|OKFDATUM"},
};

// Read as DateList3; its Italian and Indonesian rows are the only date words of those languages in
// any of the three date tables.
constexpr Words kDateAnywhere[] = {
    {L::English, u"DATE|TRANSACTION DATE|MMDD|COMPLETION TIME"},
    {L::German, u"DATUM|Buchungsdatum|Valutadatum"},
    {L::French, u"DATE DE"},
    {L::Spanish, u"DIA|FECHA"},
    {L::Portuguese, u"Data Mov|Data do"},
    {L::Italian, u"Data Valuta"},
    {L::Swedish, u"BOKFDATUM|OKFDATUM"},
    {L::Indonesian, u"TANGGAL"},
};

// Besides CreditList, these words feed DateNegatives and HeaderKeywords, and the sign settling
// matches the name of a pair's money-in column against this table to decide whether the rows'
// signs come from the statement itself.
constexpr Words kCredit[] = {
    {L::English, u"PAYMENTS|CREDIT|DEPOSIT|MONEY IN|ADDED|ADDITION|TO YOUR|RECEIPT|PAID IN|DepositsCredits|"
                 u"DEPOSIT CREDIT|CREDIT AMOUNT|CREDITS|DEPOSIT/CREDIT|Amount credit|amount added"},
    {L::German, u"Kredit|Gutschrift|Einnahme|Einnahmen|Zahlungseingang"},
    {L::Dutch, u"Bijschrijving|Inkomsten"},
    {L::French, u"D\u00E9p\u00F4t|Cr\u00E9dit|Recettes"},
    {L::Spanish, u"CR\u00C9DITO|ABONOS|MONTO DEL DEPOSITO|CR\u017DDITO|CR_DITO|CRDITO|Abono|Ingresos|Dep\u00F3sito|"
                 u"Dep\u00F3sitos"},
    {L::Portuguese, u"entrada|entradas|cr\u00E9ditos|Cr\u00E9dito"},
    {L::Italian, u"ENTRATE|Accrediti|Accredito"},
    {L::Afrikaans, u"Krediet|Deposito"},
    {L::Swedish, u"Ins\u00E4ttning|Ins\u00E4ttningar"},
    {L::Norwegian, u"Inn p\u00E5 konto"},
    {L::Danish, u"Indsat"},
    {L::Finnish, u"Hyvitys|Talletus"},
    {L::Polish, u"Uznania|Wp\u0142ywy"},
    {L::Czech, u"P\u0159ips\u00E1no|P\u0159\u00EDjem"},
    {L::Hungarian, u"J\u00F3v\u00E1\u00EDr\u00E1s"},
    {L::Lithuanian, u"Kreditas|\u012Eplaukos"},
    {L::Russian, u"\u041F\u0440\u0438\u0445\u043E\u0434|\u041A\u0440\u0435\u0434\u0438\u0442|"
                 u"\u0417\u0430\u0447\u0438\u0441\u043B\u0435\u043D\u0438\u0435|"
                 u"\u041F\u043E\u0441\u0442\u0443\u043F\u043B\u0435\u043D\u0438\u0435"},
    // income, deposits: tried before the amount words that hold them
    {L::Chinese, u"\u6536\u5165"},
    {L::Japanese, u"\u5165\u91D1|\u304A\u9810\u308A"},
    {L::Indonesian, u"Kredit|Mutasi Kredit"},
};

// Kept out of CreditList and HeaderKeywords; these words reach the layout only through CreditExact
// and HeaderExactWords.
constexpr Words kCreditExact[] = {
    {L::German, u"Haben"},
    {L::Spanish, u"Haber"},
    {L::Italian, u"Avere"},
    {L::Polish, u"Ma"},
    {L::Norwegian, u"Inn"},
    {L::Finnish, u"Panot|Pano"},
};

// Mirrors kCredit: DebitList, DateNegatives and HeaderKeywords, and the sign settling matches the
// name of a pair's money-out column against this table.
constexpr Words kDebit[] = {
    {L::English, u"CHARGES|DEBIT|WITHDRAWAL|WTHDRAWAL|WITHDRAWN|MONEY OUT|SUBTRACT|FROM YOUR|PAYMENT|PAID OUT|"
                 u"Subtractions|ChequesDebits|CHEQUE DEBIT|DEBIT AMOUNT|DEBITS|CHEQUE/DEBIT|AMOUNT DEBIT|EXPENSE"},
    {L::German, u"Zahlung|zur\u00FCcktreten|soll|Ausgabe|Lastschrift|Zahlungsausgang|Belastung"},
    {L::Dutch, u"Afschrijving|Uitgaven|Debet"},
    {L::French, u"Retrait|D\u00C9BIT|D\u00E9penses"},
    {L::Spanish, u"CARGOS|MONTO DEL RETIRO|RETIRO|D\u00C9BITO|D\u017DBITO|D_BITO|DBITO|Cargo|Salidas|Gastos|Retiros"},
    {L::Portuguese, u"sa\u00EDdas|d\u00E9bitos|D\u00E9bito"},
    {L::Italian, u"USCITE|Addebiti|Addebito"},
    {L::Afrikaans, u"Debiet|Onttrekking"},
    {L::Swedish, u"Uttag"},
    {L::Norwegian, u"Ut fra konto"},
    {L::Danish, u"H\u00E6vet"},
    {L::Finnish, u"Veloitus"},
    {L::Polish, u"Obci\u0105\u017Cenia|Wydatki"},
    {L::Czech, u"Odeps\u00E1no|V\u00FDdaj"},
    {L::Hungarian, u"Terhel\u00E9s"},
    {L::Lithuanian, u"Debetas|I\u0161laidos"},
    {L::Russian, u"\u0420\u0430\u0441\u0445\u043E\u0434|\u0414\u0435\u0431\u0435\u0442|"
                 u"\u0421\u043F\u0438\u0441\u0430\u043D\u0438\u0435"},
    {L::Chinese, u"\u652F\u51FA"},
    // payments, withdrawals
    {L::Japanese, u"\u652F\u6255\u7DCF\u984D|\u51FA\u91D1|\u304A\u652F\u6255|\u5F15\u51FA"},
    {L::Indonesian, u"Debet|Mutasi Debet"},
};

// Like kCreditExact, read only through DebitExact and HeaderExactWords.
constexpr Words kDebitExact[] = {
    {L::Italian, u"Dare"},
    {L::Spanish, u"Debe"},
    {L::Polish, u"Winien"},
    {L::Norwegian, u"Ut"},
    {L::Finnish, u"Otot|Otto"},
};

// Phrases where the bare word also begins another column mean the amount in the account's currency ("Umsatz in
// EUR", "Summa v valyute scheta").
constexpr Words kAmount[] = {
    {L::Common, u"USD"},
    {L::English, u"AMOUNT|TRANSACTION AMOUNT|TRANS AMOUNT|net"},
    {L::German, u"menge|Betrag|Umsatz in EUR"},
    {L::Dutch, u"Bedrag"},
    {L::French, u"MONTANT"},
    {L::Spanish, u"Cantidad|Importe|Monto"},
    {L::Portuguese, u"Valor|Movimento|Montante"},
    {L::Italian, u"Importo"},
    {L::Afrikaans, u"transaksiebedrag"},
    {L::Swedish, u"BELOPP"},
    {L::Norwegian, u"Bel\u00F8p"},
    {L::Danish, u"Bel\u00F8b"},
    {L::Finnish, u"M\u00E4\u00E4r\u00E4 EUR"},
    {L::Polish, u"Kwota"},
    {L::Czech, u"P\u0159ips\u00E1no|\u010C\u00E1stka"},
    {L::Hungarian, u"\u00D6sszeg"},
    {L::Russian, u"\u0421\u0443\u043C\u043C\u0430 \u0432 \u0432\u0430\u043B\u044E\u0442\u0435 "
                 u"\u0441\u0447\u0435\u0442\u0430|"
                 u"\u0421\u0443\u043C\u043C\u0430 \u0432 \u0432\u0430\u043B\u044E\u0442\u0435 "
                 u"\u0441\u0447\u0451\u0442\u0430|"
                 u"\u0421\u0443\u043C\u043C\u0430 \u043F\u043B\u0430\u0442\u0435\u0436\u0430"},
    {L::Chinese, u"\u91CF|\u91D1\u989D"},
    // the in-and-out amount holds the withdrawal word, which the debit search meets first only from the
    // starts-with pass on
    {L::Japanese, u"\u91D1\u984D|\u5165\u51FA\u91D1"},
    {L::Indonesian, u"MUTASI"},
};

// Bare words a longer name may begin or hold without being the amount: "Wertstellung" (value date), "Umsatz
// abgerechnet", a Finnish due date, the amount in the operation's currency.
constexpr Words kAmountExact[] = {
    {L::German, u"wert|Umsatz"},
    {L::Finnish, u"M\u00E4\u00E4r\u00E4"},
    {L::Russian, u"\u0421\u0443\u043C\u043C\u0430"},
};

// Joins AmountList beside the amount words and HeaderKeywords. isCurrencyCode also compares a
// three-character text against these same words.
constexpr Words kCurrencyCode[] = {
    {L::Common, u"EUR|GBP|CAD|AUD|USD|NZD|BRL|AED"}};

// Read as CheckList and as part of HeaderKeywords; the words that must not count as a check column
// sit in kCheckNegative below.
constexpr Words kCheck[] = {
    {L::English, u"CHECK|CHEQUE|SERIAL NO|SERIAL|NUMBER|CHECK NO.|CHECK NUMBER|chkref|docnum|Instrument No|"
                 u"DRAFTNUMBER|CK NUM|CHECKNBR"},
    {L::German, u"Schecknummer"},
    {L::French, u"Num\u00E9ro de mouvement"},
    {L::Spanish, u"N\u0153mero de Referencia|Nmero de Referencia|N_mero de Referencia|Dcto"},
    {L::Portuguese, u"Nr. Doc."},
};

// Left out of HeaderKeywords, so none of these words makes a line a header; they are read only
// through CheckNegatives.
constexpr Words kCheckNegative[] = {
    {L::English, u"VENDOR|account #|account number|acc. #|acc. number|acct. number|accountnumber"}};

// NameList and HeaderKeywords. Several German names appear in more than one spelling, and stored()
// keeps each spelling as a separate word.
constexpr Words kName[] = {
    {L::English, u"payee|name|VENDOR NAME|vendor|merchant|Beneficiary|Counterparty"},
    // "Auftraggeber/Empf\u00E4nger" loses its slash
    {L::German, u"Empfaenger|Beguenstigter|Zahlungspflichtiger|AuftraggeberEmpf\u00E4nger|Empf\u00E4nger|"
                u"Zahlungspflichtige|Beg\u00FCnstigter|AuftraggeberZahlungsempf\u00E4nger|Zahlungsempf\u00E4nger|"
                u"Zahlungsempfaenger|Zahlungsbeteiligter"},
    {L::Dutch, u"Naam|Tegenpartij"},
    {L::French, u"B\u00E9n\u00E9ficiaire"},
    {L::Spanish, u"Beneficiario|Destinatario|Ordenante"},
    {L::Swedish, u"Transaktion|Mottagare"},
    {L::Danish, u"Modtager"},
    {L::Finnish, u"Saaja|Maksaja"},
    {L::Polish, u"Odbiorca"},
    {L::Lithuanian, u"Gav\u0117jas|Mok\u0117tojas"},
    {L::Russian, u"\u041A\u043E\u043D\u0442\u0440\u0430\u0433\u0435\u043D\u0442|"
                 u"\u041F\u043E\u043B\u0443\u0447\u0430\u0442\u0435\u043B\u044C"},
    {L::Chinese, u"\u5BF9\u65B9\u6237\u540D"},
};

// The Swedish "Transaktion" stands both here and in kName, so it is in MemoList as well as in
// NameList.
constexpr Words kMemo[] = {
    {L::English, u"DETAILS|DESCRIPTION|MEMO|NARRATIVE|Merchant Name|SOURCE|LOCATION|TRANSACTION|PARTICULARS|"
                 u"ACTIVITY DESCRIPTION|Payment type and details|Payments Credits|Purchases Cash Advances|Destination|"
                 u"MERCHANT NAME OR TRANSACTION DESCRIPTION|TEXT|PAYMENT PURPOSE|ACTIVITY|TRANSACTION DESCRIPTION|"
                 u"DETAIL|ADDITIONAL|DESC"},
    {L::German, u"Buchungstext|Verwendungszweck"},
    {L::Dutch, u"Omschrijving"},
    {L::French, u"DESCRIPTION DE L'OP\u00C9RATION|Libell|NOM|Op\u00E9ration"},
    {L::Spanish, u"Descripci\u00F3n|DESCRIPCION"},
    {L::Portuguese, u"HIST\u00D3RICO|Descri\u00E7\u00E3o|Favorecido|Lan\u00E7amento|Nome do"},
    {L::Italian, u"DESCRIZIONE"},
    {L::Afrikaans, u"beskrywing"},
    {L::Swedish, u"eskrivning|Transaktion"},
    {L::Finnish, u"Viesti|Selite"},
    {L::Czech, u"Popis transakce"},
    {L::Chinese, u"\u6458\u8981"},
    {L::Japanese, u"\u5185\u5BB9"},
    {L::Indonesian, u"KETERANGAN"},
};

// Read as BalanceList, and also through DateNegatives and HeaderKeywords. The Czech word here also
// stands in kTotals, so it is one of the phrases isTotal matches as well as a name of the balance
// column.
constexpr Words kBalance[] = {
    {L::English, u"BALANCE|RESULTING BALANCE|STATEMENT BALANCE|BOOKED BALANCE|NEWBALANCE|ACCOUNTBALANCE"},
    {L::German, u"Kontostand"},
    {L::French, u"SOLDE|ANCIEN SOLDE"},
    {L::Spanish, u"saldo"},
    {L::Czech, u"Z\u016Fstatek"},
    {L::Hungarian, u"Egyenleg"},
    {L::Russian, u"\u041E\u0441\u0442\u0430\u0442\u043E\u043A"},
    {L::Chinese, u"\u4F59\u989D"},
    {L::Japanese, u"\u6B8B\u9AD8"},
};

// Column names for a currency; the currency codes themselves are in kCurrencyCode and reach
// AmountList instead.
constexpr Words kCurrency[] = {
    {L::Common, u"CCY"},
    {L::English, u"Currency"},
    {L::German, u"W\u00E4hrung"},
    {L::French, u"DEVISE"},
    {L::Spanish, u"MONEDA"},
    {L::Russian, u"\u0412\u0430\u043B\u044E\u0442\u0430"},
};

constexpr Words kAccountType[] = {
    {L::English, u"ACCOUNT TYPE"},
    {L::Russian, u"\u0422\u0438\u043F \u0441\u0447\u0435\u0442\u0430"},
};

// Names of a column holding each row's side; sideOfCell reads that column's cells with
// kDebitMarker and kCreditMarker.
constexpr Words kMarker[] = {
    {L::English, u"TRANSACTIONTYPE|CRDR|DRCR|DEBITCREDIT|DEBITCREDITFLAG|TYPE|BAICODE"},
    {L::German, u"SollHaben"},
    {L::Spanish, u"Cr\u017DditoD\u017Dbito|CrditoDbito|Cr_ditoD_bito"},
    {L::Chinese, u"\u501F\u8D37"},
};

// "D/C" and "(D/C)" lose their marks: as a part of a longer name "DC" means nothing; nor does "SH" of "S/H".
constexpr Words kMarkerExact[] = {
    {L::Common, u"DC"},
    {L::German, u"SH"},
};

// Each one-role table from here down to kQuantity feeds HeaderKeywords and a list of its own.
constexpr Words kAddress[] = {
    {L::English, u"ADDRESS"}};
constexpr Words kBankId[] = {
    {L::English, u"BANKID"}};
constexpr Words kGross[] = {
    {L::English, u"GROSS"}};
constexpr Words kFee[] = {
    {L::English, u"FEE"}};
constexpr Words kCleared[] = {
    {L::English, u"CLEARED|RECONCILED"}};
constexpr Words kReimbursed[] = {
    {L::English, u"reimbursed"}};
constexpr Words kInvestmentAction[] = {
    {L::English, u"investmentaction|action"}};
constexpr Words kPrice[] = {
    {L::English, u"price|unit value"},
    {L::French, u"COURS"},
};
// "fees" here and "FEE" in kFee are separate words; each reaches only its own table's list,
// besides HeaderKeywords.
constexpr Words kCommission[] = {
    {L::English, u"commission|fees"}};
constexpr Words kTransferred[] = {
    {L::English, u"transferred"}};
constexpr Words kItem[] = {
    {L::English, u"ITEM"}};
constexpr Words kTicker[] = {
    {L::English, u"TICKER|SYMBOL"}};

constexpr Words kReference[] = {
    {L::English, u"FITID|Reference ID|Transaction ID|Reference|Ref|REF"},
    {L::German, u"Referenz"},
    {L::Spanish, u"REFERENCIA"},
    {L::Russian, u"\u0420\u0435\u0444\u0435\u0440\u0435\u043D\u0441"},
};

// "symbol" here and "SYMBOL" in kTicker make the word part of both SecurityList and TickerList.
constexpr Words kSecurity[] = {
    {L::English, u"security name|symbol|fund|investment option|security"}};
constexpr Words kQuantity[] = {
    {L::English, u"quantity|qty|shares|UNITS"},
    {L::French, u"QUANTITE"},
};

// Cells of a marker column, upper-cased: the side in a word, an abbreviation or one letter ("S" and "H" of Soll and
// Haben, "T" and "J" of Terhel\u00E9s and J\u00F3v\u00E1\u00EDr\u00E1s). No letter names one side in one language and the other in
// another.
constexpr Words kDebitMarker[] = {
    {L::Common, u"0"},
    {L::English, u"DEBIT|DR|DB|D|DIRECT DEBIT|CHARGE|CHK"},
    {L::German, u"SOLL|S|BELASTUNG|LASTSCHRIFT"},
    {L::Dutch, u"AF|DEBET"},
    {L::French, u"D\u00C9BIT"},
    {L::Spanish, u"D\u00C9BITO|DBITO|D\u017DBITO|D_BITO|CARGO|DEBE"},
    {L::Portuguese, u"D\u00C9BITO|SA\u00CDDA"},
    {L::Italian, u"DARE|ADDEBITO"},
    {L::Afrikaans, u"DT|DEBIET"},
    {L::Swedish, u"UTTAG"},
    {L::Norwegian, u"UT"},
    {L::Danish, u"H\u00C6VET"},
    {L::Finnish, u"OTTO|VELOITUS"},
    {L::Polish, u"WN|OBCI\u0104\u017BENIE"},
    {L::Czech, u"V\u00DDDAJ"},
    {L::Hungarian, u"T|TERHEL\u00C9S"},
    {L::Lithuanian, u"DEBETAS"},
    {L::Russian, u"\u0414|\u0414\u0415\u0411\u0415\u0422|\u0420\u0410\u0421\u0425\u041E\u0414|"
                 u"\u0421\u041F\u0418\u0421\u0410\u041D\u0418\u0415"},
    {L::Chinese, u"\u501F|\u652F\u51FA"},
    {L::Japanese, u"\u51FA\u91D1|\u652F\u6255"},
    {L::Indonesian, u"DEBET"},
};

// markerSides inserts these words after kDebitMarker's, so a word written in both tables would
// read as credit. The Common "1" pairs with the debit table's "0", and sideOfCell accepts either
// digit only as a whole cell.
constexpr Words kCreditMarker[] = {
    {L::Common, u"1"},
    {L::English, u"CREDIT|CR|C|DEP"},
    {L::German, u"HABEN|H|GUTSCHRIFT|KREDIT"},
    {L::Dutch, u"BIJ"},
    {L::French, u"CR\u00C9DIT"},
    {L::Spanish, u"CR\u00C9DITO|CRDITO|CR\u017DDITO|CR_DITO|ABONO|HABER"},
    {L::Portuguese, u"CR\u00C9DITO|ENTRADA"},
    {L::Italian, u"AVERE|A|ACCREDITO"},
    {L::Afrikaans, u"KT|KREDIET"},
    {L::Swedish, u"INS\u00C4TTNING"},
    {L::Norwegian, u"INN"},
    {L::Danish, u"INDSAT"},
    {L::Finnish, u"PANO|HYVITYS"},
    {L::Polish, u"MA|UZNANIE"},
    {L::Czech, u"P\u0158\u00CDJEM"},
    {L::Hungarian, u"J|J\u00D3V\u00C1\u00CDR\u00C1S"},
    {L::Lithuanian, u"K|KREDITAS"},
    {L::Russian, u"\u041A|\u041A\u0420\u0415\u0414\u0418\u0422|\u041F\u0420\u0418\u0425\u041E\u0414|"
                 u"\u0417\u0410\u0427\u0418\u0421\u041B\u0415\u041D\u0418\u0415"},
    {L::Chinese, u"\u8D37|\u6536\u5165"},
    {L::Japanese, u"\u5165\u91D1|\u9810\u5165"},
    {L::Indonesian, u"KREDIT"},
};

// Read through openingPhrases, OpeningBalancePhrases and TotalsPhrases, and its heads join
// balanceHeads; one phrase here with fewer than four letters or digits would switch the heads
// filter off for every text.
constexpr Words kOpeningBalance[] = {
    {L::English, u"START BALANCE|OPENING BALANCE|BALANCE BROUGHT FORWARD|BALANCE FORWARD|OPEN BALANCE"},
    {L::German, u"Anfangssaldo|Alter Saldo"},
    {L::Dutch, u"Openingsaldo|Beginsaldo"},
    {L::French, u"Votre ancien solde|Ancien solde|Solde initial"},
    {L::Spanish, u"SALDO ANTERIOR|SALDO INICIAL"},
    {L::Italian, u"SALDO INIZIALE"},
    {L::Afrikaans, u"Saldo oorgebring"},
    {L::Swedish, u"Ing\u00E5ende saldo"},
    {L::Norwegian, u"Inng\u00E5ende saldo"},
    {L::Danish, u"Primosaldo"},
    {L::Finnish, u"Alkusaldo"},
    {L::Polish, u"Saldo pocz\u0105tkowe|Saldo poczatkowe|Saldo otwarcia"},
    {L::Czech, u"Po\u010D\u00E1te\u010Dn\u00ED z\u016Fstatek|Pocatecni zustatek|Po\u010D\u00E1te\u010Dn\u00ED stav"},
    {L::Lithuanian, u"Likutis prad\u017Eiai|Likutis pradziai|Pradinis likutis"},
    {L::Russian, u"\u0412\u0445\u043E\u0434\u044F\u0449\u0438\u0439 \u043E\u0441\u0442\u0430\u0442\u043E\u043A|"
                 u"\u0412\u0445\u043E\u0434\u044F\u0449\u0435\u0435 \u0441\u0430\u043B\u044C\u0434\u043E|"
                 u"\u041E\u0441\u0442\u0430\u0442\u043E\u043A \u043D\u0430 "
                 u"\u043D\u0430\u0447\u0430\u043B\u043E|"
                 u"\u0421\u0430\u043B\u044C\u0434\u043E \u043D\u0430 \u043D\u0430\u0447\u0430\u043B\u043E"},
    {L::Indonesian, u"SALDO AWAL"},
};

// No phrase a payee may begin with: "New balance" is also a shoe shop.
constexpr Words kClosingBalance[] = {
    {L::English, u"CLOSING BALANCE|CLOSE BALANCE|ENDING BALANCE|FINAL BALANCE|BALANCE CARRIED FORWARD"},
    {L::German, u"Endsaldo|Schlusssaldo|Neuer Saldo"},
    {L::Dutch, u"Eindsaldo|Nieuw saldo|Slotsaldo"},
    {L::French, u"Nouveau solde|Votre nouveau solde|Solde final|Solde de cl\u00F4ture|Solde de cloture"},
    {L::Spanish, u"Saldo final|Saldo de cierre"},
    {L::Portuguese, u"Saldo do dia"},
    {L::Italian, u"Saldo finale|Saldo di chiusura"},
    {L::Afrikaans, u"Afsluitingsaldo"},
    {L::Swedish, u"Utg\u00E5ende saldo|Slutsaldo"},
    {L::Danish, u"Ultimosaldo"},
    {L::Finnish, u"Loppusaldo"},
    {L::Polish, u"Saldo ko\u0144cowe|Saldo koncowe|Saldo zamkni\u0119cia"},
    {L::Czech, u"Kone\u010Dn\u00FD z\u016Fstatek|Konecny zustatek|Kone\u010Dn\u00FD stav"},
    {L::Lithuanian, u"Likutis pabaigai|Galutinis likutis"},
    {L::Russian, u"\u0418\u0441\u0445\u043E\u0434\u044F\u0449\u0438\u0439 \u043E\u0441\u0442\u0430\u0442\u043E\u043A|"
                 u"\u0418\u0441\u0445\u043E\u0434\u044F\u0449\u0435\u0435 \u0441\u0430\u043B\u044C\u0434\u043E|"
                 u"\u041E\u0441\u0442\u0430\u0442\u043E\u043A \u043D\u0430 \u043A\u043E\u043D\u0435\u0446|"
                 u"\u0421\u0430\u043B\u044C\u0434\u043E \u043D\u0430 \u043A\u043E\u043D\u0435\u0446"},
    {L::Indonesian, u"SALDO AKHIR"},
};

// Whole texts: "Turnover tax" and "Omzetbelasting" are payments.
constexpr Words kTurnover[] = {
    {L::English, u"Turnover|Turnovers|Turnover for the period|Total turnover"},
    {L::German, u"Umsatz|Ums\u00E4tze|Summe Ums\u00E4tze"},
    {L::Dutch, u"Omzet|Totaal omzet"},
    {L::French, u"Total des mouvements"},
    {L::Spanish, u"Total movimientos"},
    {L::Portuguese, u"Total de movimentos"},
    {L::Italian, u"Totale movimenti"},
    {L::Swedish, u"Oms\u00E4ttning"},
    {L::Norwegian, u"Omsetning"},
    {L::Danish, u"Oms\u00E6tning"},
    {L::Polish, u"Obroty|Obroty razem"},
    {L::Czech, u"Obraty|Obrat"},
    {L::Lithuanian, u"Apyvarta"},
    {L::Russian, u"\u041E\u0431\u043E\u0440\u043E\u0442|\u041E\u0431\u043E\u0440\u043E\u0442\u044B|"
                 u"\u041E\u0431\u043E\u0440\u043E\u0442\u044B \u0437\u0430 \u043F\u0435\u0440\u0438\u043E\u0434"},
};

// The phrases beside the opening and closing balances that end a statement; odd ones ("ALANCE", "LESSTHAN") are as
// banks print them.
constexpr Words kTotals[] = {
    {L::English, u"CLOSING TOTAL|TOTAL OF|SUBTOTAL|NEW BALANCE|TOTALS YEAR|Average credit balance|TOTALS|"
                 u"TOTAL WITHDRAWALS|TOTAL DEPOSITS|NET AMOUNT ACTIVITY|CLOSING TOTALS|TOTAL CHECKS|TOTAL CHECKS PAID|"
                 u"TOTAL PAYMENT ACTIVITY|TOTAL PURCHASE ACTIVITY|TOTAL TRANSACTIONS THIS|TOTAL OTHER|TOTAL ATM|"
                 u"ALANCE|MINIMUM DUE|PLEASE PAY AT LEAST|RESULTS TOTAL|TOTAL TRANSACTIONS FOR|TOTAL PURCHASES|"
                 u"NET AMOUNT OF MONTHLY|LESSTHAN|TOTAL DEBITS|TOTAL CREDITS|TOTAL INTEREST|TOTAL DEPOSIT|TOTAL WITH|"
                 u"TOTAL CHAR|TOTAL PAY|TOTAL EL|TOTAL ADD|TOTAL SUB|TOTAL NEW|TOTAL CHE|TOTAL FEE|TOTAL DES"},
    {L::French, u"Total des op\u00E9rations"},
    {L::Czech, u"Z\u016Fstatek"},
};

// Whole names: "State" is also the start of "Statement date".
constexpr Words kStatusColumn[] = {
    {L::English, u"STATE|STATUS|Transaction status|Transaction state|Booking status"},
    {L::German, u"Buchungsstatus"},
    {L::French, u"Statut|\u00C9tat|Etat"},
    {L::Spanish, u"Estado"},
    {L::Portuguese, u"Situa\u00E7\u00E3o|Situacao"},
    {L::Italian, u"Stato"},
    {L::Finnish, u"Tila"},
    {L::Czech, u"Stav"},
    {L::Lithuanian, u"B\u016Bsena|Busena"},
    {L::Hungarian, u"\u00C1llapot|St\u00E1tusz"},
    {L::Russian, u"\u0421\u0442\u0430\u0442\u0443\u0441|\u0421\u043E\u0441\u0442\u043E\u044F\u043D\u0438\u0435"},
};

// "Status der Zahlung", "Statusas", "Status transakcji"
constexpr Words kStatusColumnStart[] = {
    {L::English, u"STATUS"},
    {L::Russian, u"\u0421\u0442\u0430\u0442\u0443\u0441"},
};

// The start of a status cell; "Completed", "Booked", "Gebucht", "Executed" book the row.
constexpr Words kNotBooked[] = {
    {L::English, u"PENDING|DECLINED|REVERTED|FAILED|CANCELLED|CANCELED|NOT APPROVED|NOT COMPLETED|REJECTED|DENIED|"
                 u"IN PROGRESS|PROCESSING"},
    {L::German, u"Vorgemerkt|Ausstehend|In Bearbeitung|Abgelehnt|Zur\u00FCckgewiesen|Storniert|Abgebrochen|"
                u"Fehlgeschlagen|Nicht genehmigt"},
    {L::Dutch, u"In behandeling|In afwachting|Geweigerd|Afgewezen|Mislukt|Geannuleerd|Teruggedraaid|Niet goedgekeurd"},
    {L::French, u"En attente|En cours|Refus\u00E9|Refuse|Rejet\u00E9|Rejete|Annul\u00E9|Annule|\u00C9chou\u00E9|Echoue|"
                u"\u00C9chec|Echec|Non approuv\u00E9|Non approuve"},
    {L::Spanish, u"Pendiente|En proceso|Rechazado|Rechazada|Denegado|Denegada|Cancelado|Cancelada|Anulado|Anulada|"
                 u"Fallido|Fallida|Revertido|Revertida|No aprobado|No aprobada"},
    {L::Portuguese, u"Pendente|Em processamento|Recusado|Recusada|Rejeitado|Rejeitada|Falhou|Falhada|"
                    u"N\u00E3o aprovado|N\u00E3o aprovada|Nao aprovado"},
    {L::Italian, u"In sospeso|In attesa|In corso|In elaborazione|Rifiutato|Rifiutata|Respinto|Respinta|Annullato|"
                 u"Annullata|Stornato|Fallito|Fallita|Non approvato|Non approvata"},
    {L::Swedish, u"V\u00E4ntande|V\u00E4ntar|Reserverad|Reserverat|Avvisad|Nekad|Avbruten|Makulerad|Misslyckad|"
                 u"Ej godk\u00E4nd"},
    {L::Norwegian, u"Venter|Reservert|Avvist|Avbrutt|Kansellert|Mislyktes|Ikke godkjent"},
    {L::Danish, u"Afventer|Reserveret|Afvist|Annulleret|Mislykket|Ikke godkendt"},
    {L::Finnish, u"Odottaa|Kesken|Hyl\u00E4tty|Peruttu|Peruutettu|Ep\u00E4onnistu|Ei hyv\u00E4ksytty"},
    {L::Polish, u"Oczekuj\u0105ca|Oczekuj\u0105ce|Oczekuje|W trakcie|W realizacji|Odrzucona|Odrzucone|Odrzucony|"
                u"Anulowana|Anulowane|Anulowany|Nieudana|Niezrealizowana|Niezatwierdzona"},
    {L::Czech, u"\u010Cek\u00E1|\u010Cekaj\u00EDc\u00ED|Zpracov\u00E1v\u00E1 se|Zam\u00EDtnut|Zru\u0161en|"
               u"Ne\u00FAsp\u011B\u0161n|Neschv\u00E1len"},
    {L::Lithuanian, u"Laukiama|Laukianti|Vykdoma|Atmesta|Atmestas|At\u0161aukta|At\u0161auktas|Nepavyko|Nepavykusi|"
                    u"Nepatvirtinta|Ne\u012Fvykdyta"},
    {L::Hungarian, u"F\u00FCgg\u0151ben|Elutas\u00EDtva|Elutas\u00EDtott|Sikertelen|T\u00F6r\u00F6lve"},
    {L::Russian, u"\u0412 \u043E\u0431\u0440\u0430\u0431\u043E\u0442\u043A\u0435|\u041E\u0436\u0438\u0434\u0430|"
                 u"\u041E\u0442\u043A\u043B\u043E\u043D\u0435\u043D|\u041E\u0442\u043C\u0435\u043D\u0435\u043D|"
                 u"\u041D\u0435 \u0432\u044B\u043F\u043E\u043B\u043D\u0435\u043D|"
                 u"\u041D\u0435 \u0438\u0441\u043F\u043E\u043B\u043D\u0435\u043D|"
                 u"\u041D\u0435 \u043E\u0434\u043E\u0431\u0440\u0435\u043D|"
                 u"\u041D\u0435 \u043F\u0440\u043E\u0432\u0435\u0434\u0435\u043D|"
                 u"\u041D\u0435\u0443\u0441\u043F\u0435\u0448\u043D"},
};
// clang-format on

QStringList wordsOf(Table table)
{
    // Splits each language row at '|' and appends the words row by row, duplicates included; a
    // table rows() does not know gives an empty list.
    QStringList words;
    for (const Words &row : rows(table))
        words += QString::fromUtf16(row.words).split(u'|');
    return words;
}

// An ASCII letter or digit as the heads of phrases hold it, upper-cased; 0 for any other character.
constexpr auto kAsciiHead = [] {
    // Built at compile time. Digits map to themselves, and both 'A'..'Z' and 'a'..'z' map to the
    // capital (c + 32 is the lower case of c). Every other entry stays 0, which callers read as a
    // character to skip.
    std::array<char16_t, 128> table{};
    for (char16_t c = u'0'; c <= u'9'; ++c)
        table[c] = c;
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        table[c] = c;
        table[c + 32] = c;
    }
    return table;
}();

// Where a text's first letter or digit stands: "[Closing balance]" is read as "Closing balance".
qsizetype firstWordAt(QStringView text)
{
    qsizetype i = 0;
    // Below 128 the table decides, so blanks, brackets and punctuation are skipped; above it any
    // letter or number stops the loop. A text with no letter or digit gives its own size, and the
    // slice taken from there is empty.
    while (i < text.size()
           && (text[i].unicode() < 128 ? kAsciiHead[text[i].unicode()] == 0 : !text[i].isLetterOrNumber()))
        ++i;
    return i;
}

// The first four letters or digits of a text as Match compares them (upper case, blanks and marks left out), in
// one number; 0 when there are fewer or Match would spell one otherwise ("\u00DF" is "SS").
quint64 headOf(QStringView text)
{
    // Each kept character takes 16 bits, the first one highest. "Closing" packs C, L, O and S and
    // stops at the S, so any text that begins with those four letters, blanks and marks aside, has
    // the same head as "CLOSING BALANCE".
    quint64 head = 0;
    int n = 0;
    for (const QChar c : text) {
        char16_t u = c.unicode();
        if (u < 128) {
            u = kAsciiHead[u];
            if (u == 0)
                continue;
        } else {
            if (!c.isLetterOrNumber() || c == u'\u00C2') // Match drops "\u00C2" as a stray of "\u00C2\u00A3"
                continue;
            const QChar upper = c.toUpper();
            // A lower-case letter that toUpper leaves unchanged has no one-character capital to
            // compare code for code, so the head is given up rather than risk a head that Match
            // would not agree with.
            if (upper == c && c.isLower())
                return 0;
            u = upper.unicode();
        }
        head = head << 16 | u;
        if (++n == 4)
            return head;
    }
    // Fewer than four letters or digits: 0, which Heads takes as "cannot tell", not as a miss.
    return 0;
}

// The heads of a few tables' phrases: most texts begin as no phrase does, and are told so by their first letters
// rather than by a search of every phrase.
class Heads
{
public:
    // Collects the head of every word of the given tables, duplicates included, and sorts them for
    // binary_search; a single phrase without a head clears m_complete for good.
    explicit Heads(std::initializer_list<Table> tables)
    {
        for (const Table table : tables) {
            for (const QString &phrase : wordsOf(table)) {
                const quint64 head = headOf(phrase);
                m_complete = m_complete && head != 0;
                m_sorted.push_back(head);
            }
        }
        std::sort(m_sorted.begin(), m_sorted.end());
    }

    // False when the text surely begins with none of the phrases.
    bool mayBegin(QStringView text) const
    {
        // Returns true whenever the set cannot decide: either some phrase lacks a head or the text
        // has fewer than four usable characters. Only a full head missing from the set gives
        // false: "Coffee shop" packs COFF, which no opening, closing or turnover phrase starts
        // with, so the full match is skipped.
        const quint64 head = headOf(text);
        return !m_complete || head == 0 || std::binary_search(m_sorted.cbegin(), m_sorted.cend(), head);
    }

private:
    // Heads of all phrases in ascending order; duplicates stay, which binary_search tolerates.
    std::vector<quint64> m_sorted;
    bool m_complete = true; // every phrase has a head
};

const Heads &balanceHeads()
{
    // Built on first call and shared. Opening, closing and turnover phrases share one set because
    // every test below asks first whether the text may begin with any of them. The totals phrases
    // are not in it, so isTotal does without the filter.
    static const Heads heads{Table::OpeningBalance, Table::ClosingBalance, Table::Turnover};
    return heads;
}

// Hands the stored phrase list to TMatchHelper::Match. isTurnoverFrom calls the same matcher with
// the other pair of flags.
bool beginsWith(const QString &from, const QString &phrases)
{
    return TMatchHelper::Match(from, phrases, false, true);
}

const QString &openingPhrases()
{
    // Cached apart from CSVScanKeywords::OpeningBalancePhrases, but built by the same stored()
    // call from the same rows, so both hold the same text.
    static const QString s = stored({Table::OpeningBalance});
    return s;
}

const QString &closingPhrases()
{
    static const QString s = stored({Table::ClosingBalance});
    return s;
}

const QString &turnoverPhrases()
{
    static const QString s = stored({Table::Turnover});
    return s;
}

const QHash<QString, Side> &markerSides()
{
    // Keys are the table words exactly as written, in upper case. QHash lookup is case-sensitive,
    // so a cell must be upper-cased before it can match. A word present in both tables keeps the
    // side inserted last, credit.
    static const QHash<QString, Side> sides = [] {
        QHash<QString, Side> s;
        for (const QString &word : wordsOf(Table::DebitMarker))
            s.insert(word, Side::Debit);
        for (const QString &word : wordsOf(Table::CreditMarker))
            s.insert(word, Side::Credit);
        return s;
    }();
    return sides;
}

} // namespace

// Maps each Table to its array. A value the switch does not list falls through to an empty span,
// so wordsOf and stored() yield nothing for it.
std::span<const Words> rows(Table table)
{
    switch (table) {
    case Table::HeaderOnly:
        return kHeaderOnly;
    case Table::PreClaim:
        return kPreClaim;
    case Table::Date:
        return kDate;
    case Table::DateStart:
        return kDateStart;
    case Table::DateAnywhere:
        return kDateAnywhere;
    case Table::Credit:
        return kCredit;
    case Table::CreditExact:
        return kCreditExact;
    case Table::Debit:
        return kDebit;
    case Table::DebitExact:
        return kDebitExact;
    case Table::Amount:
        return kAmount;
    case Table::AmountExact:
        return kAmountExact;
    case Table::CurrencyCode:
        return kCurrencyCode;
    case Table::Check:
        return kCheck;
    case Table::CheckNegative:
        return kCheckNegative;
    case Table::Name:
        return kName;
    case Table::Memo:
        return kMemo;
    case Table::Balance:
        return kBalance;
    case Table::Currency:
        return kCurrency;
    case Table::AccountType:
        return kAccountType;
    case Table::Marker:
        return kMarker;
    case Table::MarkerExact:
        return kMarkerExact;
    case Table::Address:
        return kAddress;
    case Table::BankId:
        return kBankId;
    case Table::Gross:
        return kGross;
    case Table::Fee:
        return kFee;
    case Table::Cleared:
        return kCleared;
    case Table::Reimbursed:
        return kReimbursed;
    case Table::InvestmentAction:
        return kInvestmentAction;
    case Table::Price:
        return kPrice;
    case Table::Commission:
        return kCommission;
    case Table::Transferred:
        return kTransferred;
    case Table::Item:
        return kItem;
    case Table::Ticker:
        return kTicker;
    case Table::Reference:
        return kReference;
    case Table::Security:
        return kSecurity;
    case Table::Quantity:
        return kQuantity;
    case Table::DebitMarker:
        return kDebitMarker;
    case Table::CreditMarker:
        return kCreditMarker;
    case Table::OpeningBalance:
        return kOpeningBalance;
    case Table::ClosingBalance:
        return kClosingBalance;
    case Table::Turnover:
        return kTurnover;
    case Table::Totals:
        return kTotals;
    case Table::StatusColumn:
        return kStatusColumn;
    case Table::StatusColumnStart:
        return kStatusColumnStart;
    case Table::NotBooked:
        return kNotBooked;
    }
    return {};
}

// Joins every word of the given tables, in table order and then row order, each word in double
// quotes and separated by ", "; kCurrencyCode alone gives "EUR", "GBP", and so on up to "AED".
QString stored(std::initializer_list<Table> tables)
{
    QString list;
    for (const Table table : tables) {
        for (const Words &row : rows(table)) {
            // Only the very first word of the whole list opens with a bare quote; every later row
            // starts with a separator, so rows and tables join without a gap.
            list += list.isEmpty() ? u"\""_s : u", \""_s;
            for (const char16_t *c = row.words; *c; ++c) {
                // A '|' closes one quoted word and opens the next; every other character is copied
                // as it stands.
                if (*c == u'|')
                    list += u"\", \""_s;
                else
                    list += QChar(*c);
            }
            list += u'"';
        }
    }
    return list;
}

// An exact lookup: None for any word that neither marker table holds, including a lower-case
// spelling of a listed word.
Side sideOfWord(QStringView word)
{
    return markerSides().value(word.toString(), Side::None);
}

Side sideOfCell(QStringView cell)
{
    // The whole cell is tried first, for entries with a blank inside such as "DIRECT DEBIT", which
    // the word split below would break apart.
    if (const Side whole = sideOfWord(cell); whole != Side::None) // "DIRECT DEBIT"
        return whole;
    Side side = Side::None;
    // Runs of letters are the words, and digits, blanks and marks only separate them: "DR/CR"
    // reads DR as Debit and CR as Credit, and "DR 12.50" reads only DR. A cell holding no letters,
    // and not a whole marker, ends as None.
    for (qsizetype i = 0; i < cell.size();) {
        if (!cell[i].isLetter()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < cell.size() && cell[i].isLetter())
            ++i;
        const Side word = sideOfWord(cell.sliced(start, i - start));
        // A single run that is not a marker word makes the whole cell None, whatever the other
        // runs said.
        if (word == Side::None)
            return Side::None;
        // Runs that agree keep their side. The first disagreement gives Both, which later runs
        // cannot turn back; only an unknown run can still make it None.
        side = side == Side::None || side == word ? word : Side::Both;
    }
    return side;
}

bool isCurrencyCode(QStringView text)
{
    // Built once from the currency code table, on first call.
    static const QStringList codes = wordsOf(Table::CurrencyCode);
    // Exactly three characters and a case-sensitive match: "EUR" passes, while "eur" and "EURO" do
    // not.
    return text.size() == 3 && codes.contains(text);
}

namespace {

// Whether the text from its first word may begin with a phrase of the balance and turnover tables.
bool mayBeBalance(const QString &text, qsizetype &at)
{
    // at is written even when the function returns false; callers slice from it only after a true.
    at = firstWordAt(text);
    return balanceHeads().mayBegin(QStringView(text).sliced(at));
}

bool isTurnoverFrom(const QString &from)
{
    // Trailing figures, blanks and marks are dropped, so "Umsatz: 1.234,50" reaches Match as
    // "Umsatz", while "Turnover tax" ends in a letter and is handed on whole.
    qsizetype end = from.size();
    while (end > 0 && !from[end - 1].isLetter())
        --end;
    return TMatchHelper::Match(from.left(end), turnoverPhrases(), true, false);
}

// The text from its first word; most texts begin so, and are handed on without a copy.
class FromFirstWord
{
public:
    // When at is 0 nothing is copied and m_text refers to the caller's text, which must then
    // outlive this object; otherwise m_rest holds the slice and m_text refers to it. m_rest is
    // declared first, so it is built before m_text binds to it.
    FromFirstWord(const QString &text, qsizetype at)
        : m_rest(at == 0 ? QString() : text.sliced(at))
        , m_text(at == 0 ? text : m_rest)
    {
    }
    // Lets the object be passed wherever a const QString & is taken, as beginsWith and
    // isTurnoverFrom take it.
    operator const QString &() const { return m_text; }

private:
    const QString m_rest;
    const QString &m_text;
};

} // namespace

// The heads filter first, then the full match from the first word: "[Opening balance] 120.00" has
// the head OPEN, which passes, and is then matched as "Opening balance] 120.00".
bool isOpeningBalance(const QString &text)
{
    qsizetype at = 0;
    return mayBeBalance(text, at) && beginsWith(FromFirstWord(text, at), openingPhrases());
}

// Same steps as isOpeningBalance, against the closing phrases.
bool isClosingBalance(const QString &text)
{
    qsizetype at = 0;
    return mayBeBalance(text, at) && beginsWith(FromFirstWord(text, at), closingPhrases());
}

// Same first-word skip and heads filter, then the whole-text turnover test.
bool isTurnover(const QString &text)
{
    qsizetype at = 0;
    return mayBeBalance(text, at) && isTurnoverFrom(FromFirstWord(text, at));
}

// One first-word scan and at most one slice serve all three matches, tried as opening, closing,
// then turnover, and stopping at the first that holds.
bool isBalanceOrTurnover(const QString &text)
{
    qsizetype at = 0;
    if (!mayBeBalance(text, at))
        return false;
    const FromFirstWord from(text, at);
    return beginsWith(from, openingPhrases()) || beginsWith(from, closingPhrases()) || isTurnoverFrom(from);
}

bool isTotal(const QString &text)
{
    // No heads filter here, since balanceHeads holds no totals phrases. TotalsPhrases also
    // contains the opening and closing balance phrases, so a balance line passes as a total too.
    return beginsWith(FromFirstWord(text, firstWordAt(text)), CSVScanKeywords::TotalsPhrases());
}

} // namespace vocabulary

namespace CSVLayoutKeywords {

using vocabulary::stored;
using vocabulary::Table;

// Defines a function that returns a stored list built once, on its first call, into a
// function-local static whose initialization the language makes thread-safe; every later call
// returns the same string.
#define QUORLIN_KEYWORDS(name, ...)                                                                                    \
    const QString &name()                                                                                              \
    {                                                                                                                  \
        static const QString s = stored({__VA_ARGS__});                                                                \
        return s;                                                                                                      \
    }

// Every word that names a role also makes a line a header.
QUORLIN_KEYWORDS(HeaderKeywords, Table::HeaderOnly, Table::PreClaim, Table::Date, Table::DateStart, Table::DateAnywhere,
                 Table::Credit, Table::Debit, Table::Amount, Table::CurrencyCode, Table::Check, Table::Name,
                 Table::Memo, Table::Balance, Table::Currency, Table::AccountType, Table::Marker, Table::Reference,
                 Table::Security, Table::Quantity, Table::Address, Table::BankId, Table::Gross, Table::Fee,
                 Table::Cleared, Table::Reimbursed, Table::InvestmentAction, Table::Price, Table::Commission,
                 Table::Transferred, Table::Item, Table::Ticker)
QUORLIN_KEYWORDS(HeaderExactWords, Table::CreditExact, Table::DebitExact, Table::AmountExact, Table::MarkerExact)
QUORLIN_KEYWORDS(PreClaim, Table::PreClaim)
QUORLIN_KEYWORDS(DateList1, Table::Date)
QUORLIN_KEYWORDS(DateList2, Table::DateStart)
QUORLIN_KEYWORDS(DateList3, Table::DateAnywhere)
QUORLIN_KEYWORDS(DateNegatives, Table::Debit, Table::Credit, Table::Amount, Table::Balance)
QUORLIN_KEYWORDS(CreditList, Table::Credit)
QUORLIN_KEYWORDS(DebitList, Table::Debit)
QUORLIN_KEYWORDS(AmountList, Table::Amount, Table::CurrencyCode)
QUORLIN_KEYWORDS(CreditExact, Table::CreditExact)
QUORLIN_KEYWORDS(DebitExact, Table::DebitExact)
QUORLIN_KEYWORDS(AmountExact, Table::AmountExact)
QUORLIN_KEYWORDS(CheckList, Table::Check)
QUORLIN_KEYWORDS(CheckNegatives, Table::CheckNegative)
QUORLIN_KEYWORDS(NameList, Table::Name)
QUORLIN_KEYWORDS(MemoList, Table::Memo)
QUORLIN_KEYWORDS(BalanceList, Table::Balance)
QUORLIN_KEYWORDS(CurrencyList, Table::Currency)
QUORLIN_KEYWORDS(AccountTypeList, Table::AccountType)
QUORLIN_KEYWORDS(MarkerList, Table::Marker)
QUORLIN_KEYWORDS(MarkerExact, Table::MarkerExact)
QUORLIN_KEYWORDS(AddressList, Table::Address)
QUORLIN_KEYWORDS(BankIdList, Table::BankId)
QUORLIN_KEYWORDS(GrossList, Table::Gross)
QUORLIN_KEYWORDS(FeeList, Table::Fee)
QUORLIN_KEYWORDS(ClearedList, Table::Cleared)
QUORLIN_KEYWORDS(ReimbursedList, Table::Reimbursed)
QUORLIN_KEYWORDS(InvestmentActionList, Table::InvestmentAction)
QUORLIN_KEYWORDS(PriceList, Table::Price)
QUORLIN_KEYWORDS(CommissionList, Table::Commission)
QUORLIN_KEYWORDS(TransferredList, Table::Transferred)
QUORLIN_KEYWORDS(ItemList, Table::Item)
QUORLIN_KEYWORDS(TickerList, Table::Ticker)
QUORLIN_KEYWORDS(ReferenceList, Table::Reference)
QUORLIN_KEYWORDS(SecurityList, Table::Security)
QUORLIN_KEYWORDS(QuantityList, Table::Quantity)

} // namespace CSVLayoutKeywords

namespace CSVScanKeywords {

using vocabulary::stored;
using vocabulary::Table;

// Joins the totals table with both balance tables, so a balance line is one of the totals phrases;
// turnover phrases stay out and are reached only through TurnoverPhrases.
QUORLIN_KEYWORDS(TotalsPhrases, Table::Totals, Table::OpeningBalance, Table::ClosingBalance)
QUORLIN_KEYWORDS(OpeningBalancePhrases, Table::OpeningBalance)
QUORLIN_KEYWORDS(ClosingBalancePhrases, Table::ClosingBalance)
QUORLIN_KEYWORDS(TurnoverPhrases, Table::Turnover)
QUORLIN_KEYWORDS(StatusColumnNames, Table::StatusColumn)
QUORLIN_KEYWORDS(StatusColumnStarts, Table::StatusColumnStart)
QUORLIN_KEYWORDS(NotBookedWords, Table::NotBooked)

#undef QUORLIN_KEYWORDS

} // namespace CSVScanKeywords
