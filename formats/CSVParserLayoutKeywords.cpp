/*
 * Holds the header vocabulary that layout detection matches against the column names of a CSV
 * statement, and turns it into accessor functions in CSVLayoutKeywords. Most role lists are UTF-16
 * literals whose items are each in double quotes and separated by a comma and a space. The joined
 * helper glues several such literals with the same separator, so a combined vocabulary keeps that
 * form. Each accessor builds its QString on its first call and returns a reference to it.
 * GuessColumnsByNames passes these lists to TMatchHelper::MatchList in three passes, adding the
 * exact-only lists to their partners in the first pass only.
 */
#include "CSVParserLayout.h"

#include <initializer_list>

// The vocabulary of layout detection. Every item stays as banks wrote it, also those that can never match (an
// apostrophe, "/" or "#" is stripped from header texts but not from items): the lists are data, not logic.

namespace {

// Only HeaderKeywords reads this array. No role search in GuessColumnsByNames reads it, so an item
// added here alone widens that vocabulary without giving any column a role.
constexpr char16_t kHeaderKeywords[] = // 240
    u"\"DATE\", \"DATUM\", \"POST\", \"TRANS\", \"TRAN\", \"DIA\", \"Data Mov\", \"Data do\", "
    u"\"DATE OF TRANSACTION\", \"POST DATE\", \"EFF DATE\", \"DATE OF\", \"DATE OF TRANSACTION\", "
    u"\"OKFDATUM\", \"COMPLETION TIME\", \"TRANSACTION DATE\", \"POSTING DATE\", "
    u"\"DATE OF TRANSACTION\", \"TRANSACTION DATE\", \"ENTRY DATE\", \"VALUEDATE\", \"OKFDATUM\", "
    u"\"Dt balancete\", \"Dt. movimento\", \"DATA\", \"DATE DE L'OP\u00C9RATION\", "
    u"\"DATE D'INSCRIPTION\", \"POSTED\", \"DATEDE\", \"EFFECTIVE\", \"TRANS DATE\", \"OKFDATUM\", "
    u"\"\u0414\u0430\u0442\u0430\", \"\u65E5\u4ED8\", \"TXN DATE\", \"BOKFDATUM\", \"FECHA\", "
    u"\"OKFDATUM\", \"EFF DATE\", \"DATE PAID\", \"TRANSMMDD\", \"RECEIVED BY US\", \"DUE DATE\", "
    u"\"Dt. Cont\u00E1bil\", \"DATE POSTED\", \"Buchungsdatum\", \"Valutadatum\", \"VALUATIONDATE\", "
    u"\"FECHAPROC\", \"FECHAVALOR\", \"FECHATRANS\", \"FECHAENTRADA\", \"DATE\", \"EFF\", \"POST\", "
    u"\"TRANS\", \"TRAN\", \"OF TRANSACTION\", \"POSTING\", \"POSTED\", \"Datum\", \"transactie\", "
    u"\"boeking\", \"DATE DE\", \"EFFECTIVE\", \"TXN\", \"OPER\", \"LIQ\", \"BOOKED AND\", "
    u"\"OPERAZIONE\", \"COMPLETION\", \"AMOUNT\", \"transaksiebedrag\", \"Valor\", \"Bedrag\", "
    u"\"MONTANT\", \"TRANSACTION AMOUNT\", \"BELOPP\", \"P\u0159ips\u00E1no\", \"Cantidad\", "
    u"\"TRANS AMOUNT\", \"MONTANT\", \"menge\", \"wert\", \"net\", \"MUTASI\", \"\u91CF\", "
    u"\"Betrag\", \"USD\", \"Movimento\", \"CHARGES\", \"DEBIT\", \"WITHDRAWAL\", \"WTHDRAWAL\", "
    u"\"WITHDRAWN\", \"MONEY OUT\", \"SUBTRACT\", \"FROM YOUR\", \"PAYMENT\", \"Retrait\", "
    u"\"PAID OUT\", \"Subtractions\", \"D\u00C9BIT\", \"ChequesDebits\", \"CHEQUE DEBIT\", "
    u"\"sa\u00EDdas\", \"d\u00E9bitos\", \"D\u00E9bit\", \"CARGOS\", \"DEBIT AMOUNT\", \"USCITE\", "
    u"\"DEBITS\", \"MONTO DEL RETIRO\", \"RETIRO\", \"CHEQUE/DEBIT\", \"D\u017DBITO\", \"D_BITO\", "
    u"\"DBITO\", \"AMOUNT DEBIT\", \"Zahlung\", \"zur\u00FCcktreten\", "
    u"\"\u0420\u0430\u0441\u0445\u043E\u0434\", \"soll\", \"Ausgabe\", \"subtract\", "
    u"\"\u652F\u6255\u7DCF\u984D\", \"D\u00C9BITO\", \"EXPENSE\", \"sa\u00EDdas\", \"PAYMENTS\", "
    u"\"CREDIT\", \"DEPOSIT\", \"MONEY IN\", \"ADDED\", \"ADDITION\", \"TO YOUR\", \"RECEIPT\", "
    u"\"D\u00E9p\u00F4t\", \"PAID IN\", \"CR\u00C9DITO\", \"DepositsCredits\", \"DEPOSIT CREDIT\", "
    u"\"entrada\", \"cr\u00E9ditos\", \"Cr\u00E9dit\", \"CR\u00C9DIT\", \"ABONOS\", "
    u"\"CREDIT AMOUNT\", \"ENTRATE\", \"CREDITS\", \"MONTO DEL DEPOSITO\", \"DEPOSIT/CREDIT\", "
    u"\"D\u00E9p\u00F4t\", \"entradas\", \"Kredit\", \"CR\u017DDITO\", \"CR_DITO\", \"CRDITO\", "
    u"\"Credit Amount\", \"Amount credit\", \"paid in\", \"money in\", \"Deposit\", "
    u"\"\u041F\u0440\u0438\u0445\u043E\u0434\", \"amount added\", \"CR\u00C9DITO\", \"DETAILS\", "
    u"\"DESCRIPTION\", \"MEMO\", \"NARRATIVE\", \"Merchant Name\", \"SOURCE\", \"LOCATION\", "
    u"\"TRANSACTION\", \"beskrywing\", \"eskrivning\", \"HIST\u00D3RICO\", \"PARTICULARS\", "
    u"\"ACTIVITY DESCRIPTION\", \"Payment type and details\", \"Nome do\", \"Favorecido\", "
    u"\"Libell\", \"Merchant Name or Transaction Description\", \"TEXT\", \"DESCRIZIONE\", "
    u"\"Descripci\u00F3n\", \"DESCRIPCION\", \"ACTIVITY\", \"DESCRI\u00C7\u00C3O\", \"Transaktion\", "
    u"\"Lan\u00E7amento\", \"descri\u00E7\u00E3o\", \"TRANSACTION TYPE\", \"TYPE\", \"GST TYPE\", "
    u"\"payee\", \"name\", \"VENDOR NAME\", \"vendor\", \"Naam\", \"Empfaenger\", \"Beguenstigter\", "
    u"\"Zahlungspflichtiger\", \"merchant\", \"Transaktion\", \"CATEGORY\", \"Ledger\", \"CODE\", "
    u"\"Kategori\", \"CHECK\", \"CHEQUE\", \"SERIAL NO\", \"SERIAL\", \"SERIAL NO\", \"Nr. Doc.\", "
    u"\"NUMBER\", \"CHECK NO.\", \"CHECK NUMBER\", \"chkref\", \"docnum\", \"Schecknummer\", "
    u"\"Num\u00E9ro de mouvement\", \"N\u0153mero de Referencia\", \"Nmero de Referencia\", "
    u"\"N_mero de Referencia\", \"Dcto\", \"Instrument No\", \"DRAFTNUMBER\", \"CK NUM\", "
    u"\"CHECKNBR\", \"BALANCE\", \"SOLDE\", \"saldo\", \"RESULTING BALANCE\", \"STATEMENT BALANCE\", "
    u"\"ANCIEN SOLDE\", \"BOOKED BALANCE\", \"NEWBALANCE\", \"ACCOUNTBALANCE\"";

// GuessColumnsByNames searches this list first in every pass and ignores the result. A header such
// as "PAYMENT DUE DATE" is therefore taken into the shared claimed list before the date search,
// which holds "DUE DATE", and before the money searches, which hold "PAYMENT".
constexpr char16_t kPreClaim[] = // 5
    u"\"Debit Card No.\", \"vreemde valuta\", \"in euro's\", \"PAYMENT METHOD\", "
    u"\"PAYMENT DUE DATE\"";

// Used only in pass 0, where exact is set, so a header must be one of these items as a whole. The
// date is searched only while no column holds it, so a match here means kDateList2 and kDateList3
// are never tried.
constexpr char16_t kDateList1[] = // 52
    u"\"DATE\", \"DATUM\", \"POST\", \"TRANS\", \"TRAN\", \"DIA\", \"Data Mov\", \"Data do\", "
    u"\"DATE OF TRANSACTION\", \"POST DATE\", \"EFF DATE\", \"DATE OF\", \"DATE OF TRANSACTION\", "
    u"\"OKFDATUM\", \"COMPLETION TIME\", \"TRANSACTION DATE\", \"POSTING DATE\", "
    u"\"DATE OF TRANSACTION\", \"TRANSACTION DATE\", \"ENTRY DATE\", \"VALUEDATE\", \"OKFDATUM\", "
    u"\"Dt balancete\", \"Dt. movimento\", \"DATA\", \"DATE DE L'OP\u00C9RATION\", "
    u"\"DATE D'INSCRIPTION\", \"POSTED\", \"DATEDE\", \"EFFECTIVE\", \"TRANS DATE\", \"OKFDATUM\", "
    u"\"\u0414\u0430\u0442\u0430\", \"\u65E5\u4ED8\", \"TXN DATE\", \"BOKFDATUM\", \"FECHA\", "
    u"\"OKFDATUM\", \"EFF DATE\", \"DATE PAID\", \"TRANSMMDD\", \"RECEIVED BY US\", \"DUE DATE\", "
    u"\"Dt. Cont\u00E1bil\", \"DATE POSTED\", \"Buchungsdatum\", \"Valutadatum\", \"VALUATIONDATE\", "
    u"\"FECHAPROC\", \"FECHAVALOR\", \"FECHATRANS\", \"FECHAENTRADA\", "
    // booking and value dates of German, Finnish, Chinese and Japanese statements
    u"\"Buchungstag\", \"Wertstellungstag\", \"Kirjausp\u00E4iv\u00E4\", \"Arvop\u00E4iv\u00E4\", "
    u"\"\u4EA4\u6613\u65E5\u671F\", \"\u8BB0\u8D26\u65E5\u671F\", \"\u53D6\u5F15\u65E5\"";

// Used in pass 1, where exact is false and startsWith is true, so short items such as "MMDD",
// "EFF" or "Txn" can take a header that begins with them. It is reached only when no header
// matched kDateList1 exactly.
constexpr char16_t kDateList2[] = // 17
    u"\"DATE\", \"DATUM\", \"DIA\", \"Data Mov\", \"Data do\", \"data\", \"DATE DE\", \"BOKFDATUM\", "
    u"\"OKFDATUM\", \"EFF\", \"TRANS\", \"FECHA\", \"MMDD\", \"EFFECT\", \"Txn\", "
    u"\"DtCont\u00E1bil\", \"COMPLETION TIME\"";

// Used in pass 2, where neither exact nor startsWith is set; the code's own example for this pass
// is "Posting date". As in the other two passes, DateNegatives goes with it as the negatives
// argument.
constexpr char16_t kDateList3[] = // 16
    u"\"DATE\", \"DATUM\", \"DIA\", \"Data Mov\", \"Data do\", \"DATE DE\", \"BOKFDATUM\", "
    u"\"OKFDATUM\", \"TRANSACTION DATE\", \"Data Valuta\", \"FECHA\", \"MMDD\", \"TANGGAL\", "
    u"\"Buchungsdatum\", \"Valutadatum\", \"COMPLETION TIME\"";

// In each pass the credit list is searched before the debit list, and both come before the amount
// words. Once either credit or debit is found, the amount search is skipped in every later pass.
// The whole list is also part of DateNegatives, and kCreditExact is added to it only in pass 0.
constexpr char16_t kCreditList[] = // 61
    u"\"PAYMENTS\", \"CREDIT\", \"DEPOSIT\", \"MONEY IN\", \"ADDED\", \"ADDITION\", \"TO YOUR\", "
    u"\"RECEIPT\", \"D\u00E9p\u00F4t\", \"PAID IN\", \"CR\u00C9DITO\", \"DepositsCredits\", "
    u"\"DEPOSIT CREDIT\", \"entrada\", \"cr\u00E9ditos\", \"Cr\u00E9dit\", \"CR\u00C9DIT\", "
    u"\"ABONOS\", \"CREDIT AMOUNT\", \"ENTRATE\", \"CREDITS\", \"MONTO DEL DEPOSITO\", "
    u"\"DEPOSIT/CREDIT\", \"D\u00E9p\u00F4t\", \"entradas\", \"Kredit\", \"CR\u017DDITO\", "
    u"\"CR_DITO\", \"CRDITO\", \"Credit Amount\", \"Amount credit\", \"paid in\", \"money in\", "
    u"\"Deposit\", \"\u041F\u0440\u0438\u0445\u043E\u0434\", \"amount added\", \"CR\u00C9DITO\", "
    // the partners of the debit words
    u"\"Gutschrift\", \"Einnahme\", \"Einnahmen\", \"Zahlungseingang\", \"Bijschrijving\", \"Inkomsten\", "
    u"\"Accrediti\", \"Accredito\", \"Abono\", \"Ingresos\", \"Dep\u00F3sito\", \"Dep\u00F3sitos\", "
    u"\"Recettes\", \"Ins\u00E4ttning\", \"Ins\u00E4ttningar\", \"Inn p\u00E5 konto\", \"Indsat\", "
    u"\"Uznania\", \"Wp\u0142ywy\", \"P\u0159ips\u00E1no\", \"J\u00F3v\u00E1\u00EDr\u00E1s\", "
    u"\"\u041A\u0440\u0435\u0434\u0438\u0442\", \"\u0417\u0430\u0447\u0438\u0441\u043B\u0435\u043D\u0438\u0435\", "
    u"\"\u041F\u043E\u0441\u0442\u0443\u043F\u043B\u0435\u043D\u0438\u0435\", "
    // Chinese income, Japanese deposits: tried before the amount words that hold them
    u"\"\u6536\u5165\", \"\u5165\u91D1\", \"\u304A\u9810\u308A\"";

// Short words that only a whole header may be: "Haben" is in "Guthaben", "Ma" in "Name". Searched in the exact
// pass only.
constexpr char16_t kCreditExact[] = // 6
    u"\"Haben\", \"Haber\", \"Avere\", \"Ma\", \"Inn\", \"Panot\"";

// Searched right after the credit list in each pass. If only one of credit and debit ends up with
// a column, GuessColumnsByNames first looks for an unnamed partner column. Failing that, it moves
// the lone column to the Amount role as one signed amount. This list is also part of
// DateNegatives.
constexpr char16_t kDebitList[] = // 60
    u"\"CHARGES\", \"DEBIT\", \"WITHDRAWAL\", \"WTHDRAWAL\", \"WITHDRAWN\", \"MONEY OUT\", "
    u"\"SUBTRACT\", \"FROM YOUR\", \"PAYMENT\", \"Retrait\", \"PAID OUT\", \"Subtractions\", "
    u"\"D\u00C9BIT\", \"ChequesDebits\", \"CHEQUE DEBIT\", \"sa\u00EDdas\", \"d\u00E9bitos\", "
    u"\"D\u00E9bit\", \"CARGOS\", \"DEBIT AMOUNT\", \"USCITE\", \"DEBITS\", \"MONTO DEL RETIRO\", "
    u"\"RETIRO\", \"CHEQUE/DEBIT\", \"D\u017DBITO\", \"D_BITO\", \"DBITO\", \"AMOUNT DEBIT\", "
    u"\"Zahlung\", \"zur\u00FCcktreten\", \"\u0420\u0430\u0441\u0445\u043E\u0434\", \"soll\", "
    u"\"Ausgabe\", \"subtract\", \"\u652F\u6255\u7DCF\u984D\", \"D\u00C9BITO\", \"EXPENSE\", "
    u"\"sa\u00EDdas\", "
    // the partners of the credit words
    u"\"Lastschrift\", \"Zahlungsausgang\", \"Afschrijving\", \"Uitgaven\", \"Debet\", \"Addebiti\", "
    u"\"Addebito\", \"Cargo\", \"Salidas\", \"Gastos\", \"Retiros\", \"D\u00E9penses\", \"Uttag\", "
    u"\"Ut fra konto\", \"H\u00E6vet\", \"Obci\u0105\u017Cenia\", \"Wydatki\", \"Odeps\u00E1no\", "
    u"\"Terhel\u00E9s\", \"\u0414\u0435\u0431\u0435\u0442\", \"\u0421\u043F\u0438\u0441\u0430\u043D\u0438\u0435\", "
    // Chinese expenses, Japanese payments and withdrawals
    u"\"\u652F\u51FA\", \"\u51FA\u91D1\", \"\u304A\u652F\u6255\", \"\u5F15\u51FA\"";

// Added to DebitList only in the exact pass, as kCreditExact is to CreditList. So "Ut" takes a
// header that is exactly "Ut", but never a longer header that begins with it or holds it.
constexpr char16_t kDebitExact[] = // 5
    u"\"Dare\", \"Debe\", \"Winien\", \"Ut\", \"Otot\"";

// Together with kAmountCodes this forms AmountList. It is searched only while neither credit nor
// debit has a column, and kAmountExact is added to it in pass 0 only. The list is also part of
// DateNegatives, so these words reach the date search as negatives.
constexpr char16_t kAmountWords[] = // 32
    u"\"AMOUNT\", \"transaksiebedrag\", \"Valor\", \"Bedrag\", \"MONTANT\", \"TRANSACTION AMOUNT\", "
    u"\"BELOPP\", \"P\u0159ips\u00E1no\", \"Cantidad\", \"TRANS AMOUNT\", \"MONTANT\", \"menge\", "
    u"\"net\", \"MUTASI\", \"\u91CF\", \"Betrag\", \"USD\", \"Movimento\", "
    // phrases where the bare word also begins another column: the amount in the account's currency is meant
    u"\"Umsatz in EUR\", \"Importo\", \"Importe\", \"Monto\", \"Montante\", \"Bel\u00F8b\", \"Bel\u00F8p\", "
    u"\"M\u00E4\u00E4r\u00E4 EUR\", \"Kwota\", \"\u010C\u00E1stka\", \"\u00D6sszeg\", "
    u"\"\u0421\u0443\u043C\u043C\u0430 \u0432 \u0432\u0430\u043B\u044E\u0442\u0435 \u0441\u0447\u0435\u0442\u0430\", "
    u"\"\u0421\u0443\u043C\u043C\u0430 \u0432 \u0432\u0430\u043B\u044E\u0442\u0435 \u0441\u0447\u0451\u0442\u0430\", "
    u"\"\u0421\u0443\u043C\u043C\u0430 \u043F\u043B\u0430\u0442\u0435\u0436\u0430\", "
    // Chinese and Japanese amounts; the Japanese in-and-out amount holds the withdrawal word, which the debit
    // search meets first only from the starts-with pass on
    u"\"\u91D1\u989D\", \"\u91D1\u984D\", \"\u5165\u51FA\u91D1\"";

// Bare words a longer header may begin or hold without being the amount: "Wertstellung" (value date),
// "Umsatz abgerechnet", a Finnish due date, the amount in the operation's currency.
constexpr char16_t kAmountExact[] = // 4
    u"\"wert\", \"Umsatz\", \"M\u00E4\u00E4r\u00E4\", \"\u0421\u0443\u043C\u043C\u0430\"";

// Quoted codes appended after the amount words in AmountList and included in HeaderKeywords. They
// are distinct from kCurrencyCodes, which has no quotes and serves its own accessor.
constexpr char16_t kAmountCodes[] = // 8
    u"\"EUR\", \"GBP\", \"CAD\", \"AUD\", \"USD\", \"NZD\", \"BRL\", \"AED\"";

// Check is the first plain step, searched after the date and money roles in each pass. It is also
// the only plain step that is given negatives.
constexpr char16_t kCheckList[] = // 21
    u"\"CHECK\", \"CHEQUE\", \"SERIAL NO\", \"SERIAL\", \"SERIAL NO\", \"Nr. Doc.\", \"NUMBER\", "
    u"\"CHECK NO.\", \"CHECK NUMBER\", \"chkref\", \"docnum\", \"Schecknummer\", "
    u"\"Num\u00E9ro de mouvement\", \"N\u0153mero de Referencia\", \"Nmero de Referencia\", "
    u"\"N_mero de Referencia\", \"Dcto\", \"Instrument No\", \"DRAFTNUMBER\", \"CK NUM\", "
    u"\"CHECKNBR\"";

// Passed as the negatives of the Check step only. "VENDOR" also appears, in lower case, among the
// name items.
constexpr char16_t kCheckNegatives[] = // 7
    u"\"VENDOR\", \"account #\", \"account number\", \"acc. #\", \"acc. number\", \"acct. number\", "
    u"\"accountnumber\"";

// The Name step runs right after Check and before Memo, so an item found in both lists, such as
// "Transaktion", is offered to the name role first. A column found here must pass holdsParties;
// otherwise the same search is run again for the next match.
constexpr char16_t kNameList[] = // 10
    u"\"payee\", \"name\", \"VENDOR NAME\", \"vendor\", \"Naam\", \"Empfaenger\", \"Beguenstigter\", "
    u"\"Zahlungspflichtiger\", \"merchant\", \"Transaktion\", "
    // the counterparty in German ("Auftraggeber/Empf\u00E4nger" loses its slash), Finnish and Chinese
    u"\"AuftraggeberEmpf\u00E4nger\", \"Empf\u00E4nger\", \"Zahlungspflichtige\", \"Saaja\", \"Maksaja\", "
    u"\"\u5BF9\u65B9\u6237\u540D\", "
    // the counterparty elsewhere
    u"\"Beneficiary\", \"Counterparty\", \"Beg\u00FCnstigter\", \"Tegenpartij\", \"B\u00E9n\u00E9ficiaire\", "
    u"\"Beneficiario\", \"Destinatario\", \"Ordenante\", \"Mottagare\", \"Modtager\", \"Odbiorca\", \"Gav\u0117jas\", "
    u"\"Mok\u0117tojas\", "
    u"\"\u041A\u043E\u043D\u0442\u0440\u0430\u0433\u0435\u043D\u0442\", "
    u"\"\u041F\u043E\u043B\u0443\u0447\u0430\u0442\u0435\u043B\u044C\"";

// The Memo step has no negatives and no exact-only words. It is tried in each pass until a column
// is found, and only after Name has had its turn.
constexpr char16_t kMemoList[] = // 67
    u"\"DETAILS\", \"DESCRIPTION\", \"MEMO\", \"NARRATIVE\", \"Merchant Name\", \"SOURCE\", "
    u"\"LOCATION\", \"TRANSACTION\", \"beskrywing\", \"HIST\u00D3RICO\", \"Hist\u00F3rico\", "
    u"\"PARTICULARS\", \"Descri\u00E7\u00E3o\", \"ACTIVITY DESCRIPTION\", "
    u"\"Payment type and details\", \"Payments Credits\", \"Purchases Cash Advances\", "
    u"\"Favorecido\", \"DESCRIPTION DE L'OP\u00C9RATION\", \"Omschrijving\", \"Libell\", "
    u"\"Destination\", \"MERCHANT NAME OR TRANSACTION DESCRIPTION\", \"eskrivning\", \"TEXT\", "
    u"\"DESCRIZIONE\", \"Popis transakce\", \"Descripci\u00F3n\", \"PAYMENT PURPOSE\", \"ACTIVITY\", "
    u"\"Transaktion\", \"TRANSACTION DESCRIPTION\", \"DETAIL\", \"ADDITIONAL\", \"Lan\u00E7amento\", "
    u"\"KETERANGAN\", \"NOM\", \"DESC\", \"Buchungstext\", \"Op\u00E9ration\", \"DETAILS\", "
    u"\"DESCRIPTION\", \"MEMO\", \"NARRATIVE\", \"Merchant Name\", \"SOURCE\", \"LOCATION\", "
    u"\"TRANSACTION\", \"beskrywing\", \"eskrivning\", \"HIST\u00D3RICO\", \"PARTICULARS\", "
    u"\"ACTIVITY DESCRIPTION\", \"Payment type and details\", \"Nome do\", \"Favorecido\", "
    u"\"Libell\", \"Merchant Name or Transaction Description\", \"TEXT\", \"DESCRIZIONE\", "
    u"\"Descripci\u00F3n\", \"DESCRIPCION\", \"ACTIVITY\", \"DESCRI\u00C7\u00C3O\", \"Transaktion\", "
    u"\"Lan\u00E7amento\", \"descri\u00E7\u00E3o\", "
    u"\"Verwendungszweck\", \"Viesti\", \"Selite\", \"\u6458\u8981\", \"\u5185\u5BB9\"";

// Besides the Balance step, which fills BalanceField, this whole list goes into DateNegatives
// along with the credit, debit and amount words.
constexpr char16_t kBalanceList[] = // 13
    u"\"BALANCE\", \"SOLDE\", \"saldo\", \"RESULTING BALANCE\", \"STATEMENT BALANCE\", "
    u"\"ANCIEN SOLDE\", \"BOOKED BALANCE\", \"NEWBALANCE\", \"ACCOUNTBALANCE\", \"Kontostand\", "
    u"\"Egyenleg\", \"Z\u016Fstatek\", \"\u041E\u0441\u0442\u0430\u0442\u043E\u043A\", \"\u4F59\u989D\", "
    u"\"\u6B8B\u9AD8\"";

// The Currency step fills CurrencyField from a header name; it is tried after Balance.
constexpr char16_t kCurrencyList[] = // 5
    u"\"CCY\", \"Currency\", \"MONEDA\", \"DEVISE\", \"\u0412\u0430\u043B\u044E\u0442\u0430\", \"W\u00E4hrung\"";

// The AccountType step, tried right after Currency; it fills AccountTypeField.
constexpr char16_t kAccountTypeList[] = // 2
    u"\"ACCOUNT TYPE\", \"\u0422\u0438\u043F \u0441\u0447\u0435\u0442\u0430\"";

// The Marker step, which fills ColumnTypeField. In pass 0 kMarkerExact is added to it, so "DC"
// counts only as a whole header, while these longer items may also match in the later passes.
constexpr char16_t kMarkerList[] = // 10
    u"\"TRANSACTIONTYPE\", \"CRDR\", \"DRCR\", \"Cr\u017DditoD\u017Dbito\", \"CrditoDbito\", "
    u"\"Cr_ditoD_bito\", \"DEBITCREDIT\", \"DEBITCREDITFLAG\", \"TYPE\", \"BAICODE\", \"\u501F\u8D37\"";

// "D/C" and "(D/C)" lose their marks: as a part of a longer name "DC" means nothing.
constexpr char16_t kMarkerExact[] = u"\"DC\"";

// The roles of one list each, searched after the marker.
constexpr char16_t kAddressList[] = u"\"ADDRESS\"";
// The BankID step fills BankIDField. Like the single-item lists around it, it is searched in all
// three passes until a column matches.
constexpr char16_t kBankIdList[] = u"\"BANKID\"";
// Gross fills Split1Field and Fee fills Split2Field. GuessColumnsByNames clears both when either
// of them is missing, so one alone never survives.
constexpr char16_t kGrossList[] = u"\"GROSS\"";
constexpr char16_t kFeeList[] = u"\"FEE\"";
// The Cleared step accepts either word and fills ClearedField.
constexpr char16_t kClearedList[] = u"\"CLEARED\", \"RECONCILED\"";
constexpr char16_t kReimbursedList[] = u"\"reimbursed\"";
// The InvestmentAction step, tried after Reimbursed and before Price.
constexpr char16_t kInvestmentActionList[] = u"\"investmentaction\", \"action\"";
constexpr char16_t kPriceList[] = u"\"price\", \"COURS\", \"unit value\"";
constexpr char16_t kCommissionList[] = u"\"commission\", \"fees\"";
constexpr char16_t kTransferredList[] = u"\"transferred\"";
// The Item step fills InvItemFIeld and is tried just before Ticker.
constexpr char16_t kItemList[] = u"\"ITEM\"";
// Ticker is the last plain step, and kSecurityList already holds "symbol". So a header named
// Symbol is offered to SecurityName before "SYMBOL" here is tried.
constexpr char16_t kTickerList[] = u"\"TICKER\", \"SYMBOL\"";

// The Reference step, tried after Marker and Cleared; it fills ReferenceField.
constexpr char16_t kReferenceList[] = // 9
    u"\"FITID\", \"Reference ID\", \"Transaction ID\", \"Reference\", \"Ref\", "
    u"\"\u0420\u0435\u0444\u0435\u0440\u0435\u043D\u0441\", \"Referenz\", \"REFERENCIA\", \"REF\"";

// The SecurityName step runs before Quantity and Ticker, so its "symbol" item is tried ahead of
// the ticker list.
constexpr char16_t kSecurityList[] = // 5
    u"\"security name\", \"symbol\", \"fund\", \"investment option\", \"security\"";

// The Quantity step fills QuantityField and is tried after SecurityName.
constexpr char16_t kQuantityList[] = // 5
    u"\"quantity\", \"qty\", \"shares\", \"QUANTITE\", \"UNITS\"";

// Unlike the quoted lists, this array holds bare words separated by commas, with no quotes or
// spaces, and every item ends in a comma. It is exposed only whole, through MarkerWords, and is
// never joined with the quoted lists.
constexpr char16_t kMarkerWords[] =
    u"CRDITO,DBITO,CR\u017DDITO,D\u017DBITO,D\u00C9BIT,CR\u00C9DIT,DEBIT,CREDIT,CHARGE,CR,DR,"
    u"KREDIT,D,BIJ,AF,CR\u00C9DITO,D\u00C9BITO,CHK,DEP,";
// Same format as kMarkerWords: five codes, each followed by a comma, with no quotes. CurrencyCodes
// returns it unchanged.
constexpr char16_t kCurrencyCodes[] = u"EUR,USD,CAD,AUD,GBP,";

// Reads each null-terminated UTF-16 literal into a QString and joins them with ", ", the separator
// already used inside each literal. For example, joined({kFeeList, kItemList}) gives "FEE",
// "ITEM", just as if one list had been written. Part order is kept, and an empty parts list gives
// an empty string.
QString joined(std::initializer_list<const char16_t *> parts)
{
    QStringList texts;
    for (const char16_t *p : parts)
        texts << QString::fromUtf16(p);
    return texts.join(u", ");
}

} // namespace

namespace CSVLayoutKeywords {

// Each use defines a function in CSVLayoutKeywords that returns a reference to a function-local
// static. The static is built once, on the first call, with the one-time and thread-safe
// initialisation C++ gives such statics, and every later call returns the same object.
#define QUORLIN_KEYWORDS(name, text)                                                                                   \
    const QString &name()                                                                                              \
    {                                                                                                                  \
        static const QString s = text;                                                                                 \
        return s;                                                                                                      \
    }

// One vocabulary: every word that names a role also makes a line a header.
QUORLIN_KEYWORDS(HeaderKeywords, joined({kHeaderKeywords,  kPreClaim,
                                         kDateList1,       kDateList2,
                                         kDateList3,       kCreditList,
                                         kDebitList,       kAmountWords,
                                         kAmountCodes,     kCheckList,
                                         kNameList,        kMemoList,
                                         kBalanceList,     kCurrencyList,
                                         kAccountTypeList, kMarkerList,
                                         kReferenceList,   kSecurityList,
                                         kQuantityList,    kAddressList,
                                         kBankIdList,      kGrossList,
                                         kFeeList,         kClearedList,
                                         kReimbursedList,  kInvestmentActionList,
                                         kPriceList,       kCommissionList,
                                         kTransferredList, kItemList,
                                         kTickerList}))
QUORLIN_KEYWORDS(HeaderExactWords, joined({kCreditExact, kDebitExact, kAmountExact, kMarkerExact}))
QUORLIN_KEYWORDS(PreClaim, QString::fromUtf16(kPreClaim))
QUORLIN_KEYWORDS(DateList1, QString::fromUtf16(kDateList1))
QUORLIN_KEYWORDS(DateList2, QString::fromUtf16(kDateList2))
QUORLIN_KEYWORDS(DateList3, QString::fromUtf16(kDateList3))
QUORLIN_KEYWORDS(DateNegatives, joined({kDebitList, kCreditList, kAmountWords, kBalanceList}))
QUORLIN_KEYWORDS(CreditList, QString::fromUtf16(kCreditList))
QUORLIN_KEYWORDS(DebitList, QString::fromUtf16(kDebitList))
QUORLIN_KEYWORDS(AmountList, joined({kAmountWords, kAmountCodes}))
QUORLIN_KEYWORDS(CreditExact, QString::fromUtf16(kCreditExact))
QUORLIN_KEYWORDS(DebitExact, QString::fromUtf16(kDebitExact))
QUORLIN_KEYWORDS(AmountExact, QString::fromUtf16(kAmountExact))
QUORLIN_KEYWORDS(CheckList, QString::fromUtf16(kCheckList))
QUORLIN_KEYWORDS(CheckNegatives, QString::fromUtf16(kCheckNegatives))
QUORLIN_KEYWORDS(NameList, QString::fromUtf16(kNameList))
QUORLIN_KEYWORDS(MemoList, QString::fromUtf16(kMemoList))
QUORLIN_KEYWORDS(BalanceList, QString::fromUtf16(kBalanceList))
QUORLIN_KEYWORDS(CurrencyList, QString::fromUtf16(kCurrencyList))
QUORLIN_KEYWORDS(AccountTypeList, QString::fromUtf16(kAccountTypeList))
QUORLIN_KEYWORDS(MarkerList, QString::fromUtf16(kMarkerList))
QUORLIN_KEYWORDS(MarkerExact, QString::fromUtf16(kMarkerExact))
QUORLIN_KEYWORDS(AddressList, QString::fromUtf16(kAddressList))
QUORLIN_KEYWORDS(BankIdList, QString::fromUtf16(kBankIdList))
QUORLIN_KEYWORDS(GrossList, QString::fromUtf16(kGrossList))
QUORLIN_KEYWORDS(FeeList, QString::fromUtf16(kFeeList))
QUORLIN_KEYWORDS(ClearedList, QString::fromUtf16(kClearedList))
QUORLIN_KEYWORDS(ReimbursedList, QString::fromUtf16(kReimbursedList))
QUORLIN_KEYWORDS(InvestmentActionList, QString::fromUtf16(kInvestmentActionList))
QUORLIN_KEYWORDS(PriceList, QString::fromUtf16(kPriceList))
QUORLIN_KEYWORDS(CommissionList, QString::fromUtf16(kCommissionList))
QUORLIN_KEYWORDS(TransferredList, QString::fromUtf16(kTransferredList))
QUORLIN_KEYWORDS(ItemList, QString::fromUtf16(kItemList))
QUORLIN_KEYWORDS(TickerList, QString::fromUtf16(kTickerList))
QUORLIN_KEYWORDS(ReferenceList, QString::fromUtf16(kReferenceList))
QUORLIN_KEYWORDS(SecurityList, QString::fromUtf16(kSecurityList))
QUORLIN_KEYWORDS(QuantityList, QString::fromUtf16(kQuantityList))
QUORLIN_KEYWORDS(MarkerWords, QString::fromUtf16(kMarkerWords))
QUORLIN_KEYWORDS(CurrencyCodes, QString::fromUtf16(kCurrencyCodes))

#undef QUORLIN_KEYWORDS

} // namespace CSVLayoutKeywords
