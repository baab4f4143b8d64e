/*
 * Builds one Vocabulary per Language: the column headers, labels, markers, date forms, encodings,
 * separators and sample texts a generated statement in that language may use. Each language has a
 * builder that fills a Vocabulary field by field; the date-form helpers compose DateForm values
 * and kinds() spreads a per-kind table into kindText. Five builders start from another's result
 * (englishGb and afrikaans from englishUs, norwegian and finnish from swedish, danish from
 * norwegian) and override what differs, so a field they leave alone keeps the parent's value.
 * makeAll lists every builder once; vocabulary() builds that list on first use and indexes it by
 * Language, and plainEncoding picks one encoding per language.
 */
#include "Vocabulary.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace statementgen {
namespace {

// Sets the four fields every helper below needs; the rest of DateForm (monthName, time, kanji,
// trailingDot) keeps the struct's defaults and is set afterwards by the caller that wants it.
DateForm form(DateOrder order, QChar separator, bool shortYear = false, bool padded = true)
{
    DateForm f;
    f.order = order;
    f.separator = separator;
    f.shortYear = shortYear;
    f.padded = padded;
    return f;
}
// Day first; shortYear and padded pass straight through, so dmy(u'/', true) is a short-year form
// and dmy(u'.', false, false) an unpadded one with a full year.
DateForm dmy(QChar separator, bool shortYear = false, bool padded = true)
{
    return form(DateOrder::DayMonthYear, separator, shortYear, padded);
}
// Month first; used only by the US list, which also keeps the one named form in month-day order.
DateForm mdy(QChar separator, bool shortYear = false, bool padded = true)
{
    return form(DateOrder::MonthDayYear, separator, shortYear, padded);
}
// Takes no shortYear argument and always passes false, so its second argument is padded: ymd(u'/',
// false) is an unpadded form with a full year, not a short-year one.
DateForm ymd(QChar separator, bool padded = true)
{
    return form(DateOrder::YearMonthDay, separator, false, padded);
}
DateForm compact()
{
    // The one helper whose separator is a null QChar; year first, full year, padded. The Dutch,
    // Swedish, Chinese, Japanese and Afrikaans lists use it.
    return form(DateOrder::YearMonthDay, QChar());
}
DateForm named(DateOrder order)
{
    // Month names with a space between the parts. Every vocabulary whose dateForms hold a named
    // form (US, British, French, Italian) also has months set, the British one through its copy of
    // the US list.
    DateForm f = form(order, u' ');
    f.monthName = true;
    return f;
}
DateForm namedDashes() // "15-Mar-2024"
{
    // Differs from named(DateOrder::DayMonthYear) only in the separator; only the British list
    // uses it.
    DateForm f = named(DateOrder::DayMonthYear);
    f.separator = u'-';
    return f;
}
DateForm timed(DateForm f)
{
    // Takes the form by value and returns the copy with time set; the Russian list uses it on
    // dmy(u'.') and the Chinese list on ymd(u'-').
    f.time = true;
    return f;
}

void kinds(Vocabulary &v, std::array<QStringList, KindCount> texts)
{
    // Copies list k of the table into kindText[k] for every k below KindCount, so the lists must
    // come in the order of the Kind values' indices. std::array value-initializes elements left
    // out of the braces, so a shorter table would leave the rest as empty lists; every table here
    // gives nine. The whole of kindText is overwritten, so a builder copied from a parent replaces
    // the parent's texts entirely.
    for (int k = 0; k < KindCount; ++k)
        v.kindText[k] = texts[k];
}

Vocabulary englishUs()
{
    // Built from an empty Vocabulary; englishGb and afrikaans start from a copy of this result, so
    // a field set here and not overridden there carries over. Like the Russian, Chinese, Japanese
    // and Indonesian builders it sets no ibanCountry, and it leaves decimal and scale at
    // Vocabulary's defaults.
    Vocabulary v;
    v.language = Language::EnUs;
    v.code = u"en-us"_s;
    v.locale = u"en_US"_s;
    v.currency = u"USD"_s;
    v.currencySigns = {u"$"_s, u"USD"_s};
    v.thousands = {u","_s};
    // Four encodings, each listed once; the German, Lithuanian, Russian and Japanese lists are the
    // others that include a UTF-16 form.
    v.encodings = {Encoding::Windows1252, Encoding::Utf8, Encoding::Utf8Bom, Encoding::Utf16LeBom};
    // Three of the five entries are a comma, one is a tab and one a pipe; no other vocabulary
    // lists a pipe.
    v.separators = {u',', u',', u',', u'\t', u'|'};
    // Month first throughout except ymd(u'-'): slash padded, slash unpadded, slash with a short
    // year, year first with dashes, dashes, and named months in month-day order.
    v.dateForms = {mdy(u'/'), mdy(u'/', false, false),       mdy(u'/', true), ymd(u'-'),
                   mdy(u'-'), named(DateOrder::MonthDayYear)};
    // Three-letter English abbreviations; englishGb keeps them unchanged since it never sets
    // months.
    v.months = {u"Jan"_s, u"Feb"_s, u"Mar"_s, u"Apr"_s, u"May"_s, u"Jun"_s,
                u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Oct"_s, u"Nov"_s, u"Dec"_s};
    v.date = {u"Date"_s, u"Transaction Date"_s, u"Posted Date"_s, u"Posting Date"_s, u"Trans. Date"_s};
    v.valueDate = {u"Post Date"_s, u"Posting Date"_s, u"Settlement Date"_s, u"Effective Date"_s};
    v.payee = {u"Payee"_s, u"Merchant"_s, u"Merchant Name"_s, u"Name"_s, u"Counterparty"_s};
    v.description = {u"Description"_s, u"Memo"_s, u"Details"_s, u"Transaction Description"_s};
    // "Amount (USD)" names the currency in the header; the British, German, Dutch, French,
    // Spanish, Italian, Portuguese, Swedish, Norwegian, Danish, Finnish, Czech, Hungarian and
    // Lithuanian lists have similar currency-tagged amount headers.
    v.amount = {u"Amount"_s, u"Transaction Amount"_s, u"Amount (USD)"_s, u"Net Amount"_s};
    v.debit = {u"Debit"_s, u"Withdrawals"_s, u"Withdrawal Amount"_s, u"Debits"_s, u"Charges"_s};
    v.credit = {u"Credit"_s, u"Deposits"_s, u"Deposit Amount"_s, u"Credits"_s, u"Payments"_s};
    // "Transaction Type" and "Type" appear here and again in type below, so the same header text
    // serves both the marker column and the type column.
    v.marker = {u"Type"_s, u"Transaction Type"_s, u"Debit/Credit"_s, u"CR/DR"_s};
    v.balance = {u"Balance"_s, u"Running Balance"_s, u"Running Bal."_s, u"Available Balance"_s};
    v.currencyColumn = {u"Currency"_s};
    v.category = {u"Category"_s, u"Spending Category"_s};
    v.reference = {u"Reference Number"_s, u"Transaction ID"_s, u"Reference"_s, u"Confirmation #"_s};
    // Shares "Account Number" with ownAccount below; englishGb replaces iban but keeps a header
    // with that text in ownAccount.
    v.iban = {u"Account Number"_s};
    v.card = {u"Card No."_s, u"Card Number"_s, u"Card"_s};
    v.type = {u"Transaction Type"_s, u"Type"_s, u"Activity Type"_s};
    v.status = {u"Status"_s, u"Transaction Status"_s};
    v.ownAccount = {u"Account"_s, u"Account Number"_s};
    // Debit-side word first in each pair, as in every vocabulary's markers; suffixes repeats the
    // DR/CR pair.
    v.markers = {{u"DEBIT"_s, u"CREDIT"_s}, {u"Debit"_s, u"Credit"_s}, {u"DR"_s, u"CR"_s}};
    v.suffixes = {{u"DR"_s, u"CR"_s}};
    v.opening = {u"Beginning Balance"_s, u"Opening Balance"_s, u"Previous Balance"_s};
    v.closing = {u"Ending Balance"_s, u"Closing Balance"_s, u"New Balance"_s};
    v.totals = {u"Total"_s, u"Totals"_s, u"Total Withdrawals"_s, u"Total Deposits"_s};
    // The same word in two cases, so both capitalizations stand for pending.
    v.pending = {u"Pending"_s, u"PENDING"_s};
    v.booked = {u"Posted"_s, u"Cleared"_s};
    v.declined = {u"Declined"_s, u"Failed"_s};
    v.time = {u"Time"_s, u"Transaction Time"_s};
    v.foreignAmount = {u"Original Amount"_s, u"Foreign Amount"_s};
    v.check = {u"Check Number"_s, u"Check #"_s, u"Check No."_s};
    v.fee = {u"Fee"_s, u"Fees"_s};
    v.holder = {u"Account Name"_s, u"Account Holder"_s};
    v.accountLabel = {u"Account Number:"_s, u"Account:"_s};
    v.periodLabel = {u"Statement Period:"_s, u"Date Range:"_s};
    v.holderLabel = {u"Account Name:"_s, u"Account Holder:"_s};
    v.createdLabel = {u"Downloaded on"_s, u"Exported:"_s};
    v.title = {u"Account Activity"_s, u"Transaction History"_s};
    v.notes = {u"Pending transactions are not included in this download."_s, u"This is not an official statement."_s};
    // Nine lists in the order kinds() requires; the outgoing and incoming transfer lists hold
    // texts that differ only in their last word ("TO" against "FROM").
    kinds(v, {{{u"POS PURCHASE"_s, u"DEBIT CARD PURCHASE"_s, u"CHECKCARD"_s},
               {u"ACH DEBIT"_s, u"AUTOPAY"_s, u"ACH WITHDRAWAL"_s},
               {u"ONLINE TRANSFER TO"_s, u"ZELLE PAYMENT TO"_s},
               {u"ATM WITHDRAWAL"_s},
               {u"SERVICE FEE"_s},
               {u"DIRECT DEPOSIT"_s, u"PAYROLL"_s},
               {u"ONLINE TRANSFER FROM"_s, u"ZELLE PAYMENT FROM"_s},
               {u"REFUND"_s, u"MERCHANT CREDIT"_s},
               {u"INTEREST PAYMENT"_s}}});
    // One or two short codes per kind. A code may serve two kinds, as XFER does for both transfer
    // kinds, so a code alone does not tell the kind. Only this builder and the British, Dutch and
    // Lithuanian ones assign kindCode entries.
    v.kindCode[int(Kind::Card)] = {u"DEBIT"_s, u"POS"_s};
    v.kindCode[int(Kind::DirectDebit)] = {u"ACH"_s};
    v.kindCode[int(Kind::TransferOut)] = {u"XFER"_s};
    v.kindCode[int(Kind::Atm)] = {u"ATM"_s};
    v.kindCode[int(Kind::Fee)] = {u"FEE"_s};
    v.kindCode[int(Kind::Salary)] = {u"DEP"_s};
    v.kindCode[int(Kind::TransferIn)] = {u"XFER"_s};
    v.kindCode[int(Kind::Refund)] = {u"CREDIT"_s};
    v.kindCode[int(Kind::Interest)] = {u"INT"_s};
    // Several names carry apostrophes, dots or ampersands; bare() in Reading.cpp drops those when
    // payees are compared, so a name is compared by its letters and digits only.
    v.merchants = {u"Trader Joe's"_s, u"Safeway"_s,     u"Walgreens"_s,   u"Home Depot"_s,
                   u"Chevron"_s,      u"Starbucks"_s,   u"Target"_s,      u"Whole Foods Market"_s,
                   u"Amazon.com"_s,   u"Netflix.com"_s, u"Spotify USA"_s, u"Uber Trip"_s};
    v.persons = {u"John Smith"_s, u"Maria Garcia"_s, u"David Johnson"_s};
    v.employers = {u"Acme Corp Payroll"_s, u"Brightline Logistics"_s};
    // An ampersand here is written as "&amp;" if the OFX escapes it; unescaped() in Reading.cpp
    // turns it back before comparison.
    v.utilities = {u"PG&E"_s, u"Comcast Cable"_s, u"Verizon Wireless"_s, u"State Farm Insurance"_s};
    v.landlords = {u"Oakwood Apartments"_s, u"Greenfield Property Mgmt"_s};
    // Upper-case city names, each followed by a two-letter state.
    v.cities = {u"SAN JOSE CA"_s, u"AUSTIN TX"_s, u"CHICAGO IL"_s, u"DENVER CO"_s};
    v.categories = {u"Groceries"_s,         u"Gas & Fuel"_s, u"Restaurants"_s, u"Shopping"_s,
                    u"Bills & Utilities"_s, u"Income"_s,     u"Transfer"_s,    u"Fees & Adjustments"_s};
    v.feeLabels = {u"MONTHLY MAINTENANCE FEE"_s, u"OVERDRAFT FEE"_s};
    v.interestLabels = {u"INTEREST PAID"_s};
    v.atmLabels = {u"ATM CASH WITHDRAWAL"_s};
    v.salaryWords = {u"PAYROLL"_s, u"SALARY"_s};
    v.rentWords = {u"RENT"_s};
    v.invoiceWords = {u"INVOICE"_s, u"ACCT"_s};
    v.refundWords = {u"RETURN"_s, u"REFUND"_s};
    // Set by every builder, with values from 7 to 24; danish, norwegian and finnish each set their
    // own rather than keep swedish()'s.
    v.bbanLength = 10;
    return v;
}

Vocabulary englishGb()
{
    // Starts from englishUs and keeps from it, among others, months, thousands, encodings,
    // separators, currencyColumn, category, card, status, accountLabel, createdLabel, title,
    // notes, rentWords, invoiceWords and refundWords. All nine kindCode lists are reassigned
    // below, so none of the US codes survive.
    Vocabulary v = englishUs();
    v.language = Language::EnGb;
    v.code = u"en-gb"_s;
    v.locale = u"en_GB"_s;
    v.currency = u"GBP"_s;
    // The pound sign comes first, with the ISO code as the second choice, as the US list does with
    // "$".
    v.currencySigns = {u"£"_s, u"GBP"_s};
    // dmy(u'/') appears twice among the seven entries; day-first slash, dashes, named months, year
    // first, short year, and the dashed named form.
    v.dateForms = {dmy(u'/'), dmy(u'/'),       dmy(u'-'),    named(DateOrder::DayMonthYear),
                   ymd(u'-'), dmy(u'/', true), namedDashes()};
    v.date = {u"Date"_s, u"Transaction Date"_s, u"Date Posted"_s};
    v.valueDate = {u"Value Date"_s, u"Posting Date"_s};
    // "Name" and "Payee" carry over in meaning from the US list but the list is replaced, so the
    // order here is the British one.
    v.payee = {u"Counter Party"_s, u"Payee"_s, u"Name"_s, u"Beneficiary"_s};
    // "Reference" is both a description header here and the first reference header below.
    v.description = {u"Description"_s, u"Transaction Description"_s, u"Narrative"_s, u"Reference"_s, u"Details"_s};
    v.amount = {u"Amount"_s, u"Value"_s, u"Amount (GBP)"_s};
    v.debit = {u"Paid out"_s, u"Money Out"_s, u"Debit Amount"_s, u"Debit"_s};
    v.credit = {u"Paid in"_s, u"Money In"_s, u"Credit Amount"_s, u"Credit"_s};
    // "Type" is shared with the type list below, as in the US list.
    v.marker = {u"Dr/Cr"_s, u"Debit/Credit"_s, u"Type"_s};
    v.balance = {u"Balance"_s, u"Running Balance"_s, u"Balance (GBP)"_s};
    v.reference = {u"Reference"_s, u"Transaction Reference"_s, u"Ref"_s};
    v.iban = {u"Counterparty Account"_s, u"Payee Account"_s};
    v.type = {u"Transaction Type"_s, u"Type"_s};
    v.ownAccount = {u"Account Number"_s, u"Sort Code and Account"_s};
    // The last pair is single letters, the shortest markers in this vocabulary.
    v.markers = {{u"DR"_s, u"CR"_s}, {u"Debit"_s, u"Credit"_s}, {u"D"_s, u"C"_s}};
    // Two pairs that differ only in case; the US list had one.
    v.suffixes = {{u"DR"_s, u"CR"_s}, {u"Dr"_s, u"Cr"_s}};
    v.opening = {u"Opening Balance"_s, u"Balance brought forward"_s, u"BROUGHT FORWARD"_s};
    v.closing = {u"Closing Balance"_s, u"Balance carried forward"_s, u"CARRIED FORWARD"_s};
    v.totals = {u"Total"_s, u"Totals"_s, u"Total payments out"_s};
    v.pending = {u"Pending"_s, u"Authorised"_s};
    v.booked = {u"Settled"_s, u"Posted"_s, u"Complete"_s};
    v.declined = {u"Declined"_s, u"Cancelled"_s};
    v.time = {u"Time"_s};
    v.foreignAmount = {u"Original Amount"_s, u"Foreign currency amount"_s};
    // Replaces the US check headers with British spellings; englishUs keeps its own.
    v.check = {u"Cheque Number"_s, u"Cheque No."_s};
    v.fee = {u"Fee"_s};
    v.holder = {u"Account Name"_s};
    v.periodLabel = {u"Statement period:"_s, u"Transactions from"_s};
    v.holderLabel = {u"Account name:"_s, u"Customer:"_s};
    // The outgoing-transfer list mixes three payment forms; "DD" in the direct-debit list is also
    // one of the Portuguese direct-debit texts.
    kinds(v, {{{u"CARD PAYMENT TO"_s, u"DEBIT CARD"_s, u"POS"_s},
               {u"DIRECT DEBIT"_s, u"DD"_s},
               {u"FASTER PAYMENT TO"_s, u"BILL PAYMENT TO"_s, u"STANDING ORDER"_s},
               {u"CASH WITHDRAWAL"_s},
               {u"ACCOUNT FEE"_s},
               {u"BANK GIRO CREDIT"_s, u"BGC"_s},
               {u"FASTER PAYMENT FROM"_s, u"TRANSFER FROM"_s},
               {u"REFUND FROM"_s},
               {u"INTEREST"_s}}});
    // CPT serves both Card and Atm, and DEB both Card and Refund, so several kinds share a code
    // here.
    v.kindCode[int(Kind::Card)] = {u"DEB"_s, u"CPT"_s};
    v.kindCode[int(Kind::DirectDebit)] = {u"DD"_s};
    v.kindCode[int(Kind::TransferOut)] = {u"FPO"_s, u"SO"_s};
    v.kindCode[int(Kind::Atm)] = {u"CPT"_s};
    v.kindCode[int(Kind::Fee)] = {u"PAY"_s};
    v.kindCode[int(Kind::Salary)] = {u"BGC"_s};
    v.kindCode[int(Kind::TransferIn)] = {u"FPI"_s};
    v.kindCode[int(Kind::Refund)] = {u"DEB"_s};
    v.kindCode[int(Kind::Interest)] = {u"INT"_s};
    v.merchants = {u"Tesco Stores"_s, u"Sainsbury's"_s, u"Pret A Manger"_s, u"Boots"_s,
                   u"TfL Travel"_s,   u"Greggs"_s,      u"Amazon UK"_s,     u"Deliveroo"_s};
    v.persons = {u"James Wilson"_s, u"Emma Thompson"_s, u"Oliver Brown"_s};
    v.employers = {u"Northwind Ltd"_s, u"Harbour Consulting"_s};
    v.utilities = {u"Thames Water"_s, u"British Gas"_s, u"Council Tax"_s, u"Vodafone"_s};
    v.landlords = {u"Foxtons Lettings"_s, u"R Patel"_s};
    v.cities = {u"LONDON"_s, u"LEEDS"_s, u"BRISTOL"_s, u"MANCHESTER"_s};
    v.categories = {u"Groceries"_s, u"Eating out"_s, u"Transport"_s, u"Shopping"_s,
                    u"Bills"_s,     u"Income"_s,     u"Transfers"_s, u"General"_s};
    v.feeLabels = {u"MONTHLY ACCOUNT FEE"_s, u"ARRANGED OVERDRAFT FEE"_s};
    v.interestLabels = {u"CREDIT INTEREST"_s};
    v.atmLabels = {u"CASH MACHINE"_s};
    v.salaryWords = {u"SALARY"_s, u"WAGES"_s};
    // Sets an ibanCountry where englishUs sets none; afrikaans, also copied from englishUs,
    // empties its own.
    v.ibanCountry = u"GB"_s;
    v.bbanLetters = u"NWBK"_s;
    v.bbanLength = 14;
    return v;
}

Vocabulary german()
{
    // Built from an empty Vocabulary, so any field not set here keeps Vocabulary's defaults; it
    // sets no kindCode and no scale.
    Vocabulary v;
    v.language = Language::De;
    v.code = u"de"_s;
    v.locale = u"de_DE"_s;
    v.currency = u"EUR"_s;
    v.currencySigns = {u"EUR"_s, u"€"_s};
    // Comma decimal with a dot for thousands, the same pairing the Spanish, Italian, Dutch and
    // Danish lists use.
    v.decimal = u',';
    v.thousands = {u"."_s};
    // Windows1252 is two of the six entries; Utf16Le without a byte-order mark appears here and in
    // the Russian list only.
    v.encodings = {Encoding::Windows1252, Encoding::Windows1252, Encoding::Utf8,
                   Encoding::Utf8Bom,     Encoding::Utf16LeBom,  Encoding::Utf16Le};
    // A semicolon is three of five entries, then a tab and a comma.
    v.separators = {u';', u';', u';', u'\t', u','};
    // dmy(u'.') twice, then short year, year first with dashes, and unpadded day-first with dots.
    v.dateForms = {dmy(u'.'), dmy(u'.'), dmy(u'.', true), ymd(u'-'), dmy(u'.', false, false)};
    v.months = {u"Jan"_s, u"Feb"_s, u"Mär"_s, u"Apr"_s, u"Mai"_s, u"Jun"_s,
                u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Okt"_s, u"Nov"_s, u"Dez"_s};
    v.date = {u"Buchungstag"_s, u"Buchungsdatum"_s, u"Datum"_s, u"Buchung"_s};
    v.valueDate = {u"Valuta"_s, u"Wertstellung"_s, u"Valutadatum"_s, u"Wertstellungsdatum"_s};
    // One header spells the umlaut as "ue" while the others use "ü"; currencyColumn below also
    // lists both spellings.
    v.payee = {u"Auftraggeber / Empfänger"_s, u"Beguenstigter/Zahlungspflichtiger"_s, u"Name Zahlungsbeteiligter"_s,
               u"Empfänger"_s, u"Zahlungsempfänger"_s};
    v.description = {u"Verwendungszweck"_s, u"Buchungstext"_s, u"Vorgang/Verwendungszweck"_s, u"Umsatztext"_s};
    v.amount = {u"Betrag"_s, u"Betrag (EUR)"_s, u"Umsatz"_s, u"Betrag in EUR"_s};
    v.debit = {u"Soll"_s, u"Belastung"_s, u"Ausgang"_s, u"Soll (EUR)"_s};
    v.credit = {u"Haben"_s, u"Gutschrift"_s, u"Eingang"_s, u"Haben (EUR)"_s};
    // "S/H" matches the letters of the first markers pair and of suffixes below.
    v.marker = {u"Soll/Haben"_s, u"S/H"_s, u"Kennung"_s};
    v.balance = {u"Saldo"_s, u"Kontostand"_s, u"Saldo nach Buchung"_s};
    v.currencyColumn = {u"Währung"_s, u"Waehrung"_s};
    v.category = {u"Kategorie"_s, u"Umsatzkategorie"_s};
    v.reference = {u"Kundenreferenz"_s, u"Mandatsreferenz"_s, u"Referenz"_s, u"Buchungsreferenz"_s};
    v.iban = {u"IBAN"_s, u"Kontonummer/IBAN"_s, u"IBAN Zahlungsbeteiligter"_s, u"Gegenkonto"_s};
    v.card = {u"Kartennummer"_s, u"Karte"_s};
    // "Buchungstext" is both a description header above and the first type header here.
    v.type = {u"Buchungstext"_s, u"Umsatzart"_s, u"Vorgang"_s};
    v.status = {u"Status"_s, u"Buchungsstatus"_s};
    v.ownAccount = {u"Auftragskonto"_s, u"Konto"_s, u"Kontonummer"_s};
    v.markers = {{u"S"_s, u"H"_s}, {u"Soll"_s, u"Haben"_s}};
    v.suffixes = {{u"S"_s, u"H"_s}};
    v.opening = {u"Anfangssaldo"_s, u"Alter Kontostand"_s, u"Kontostand alt"_s};
    v.closing = {u"Endsaldo"_s, u"Neuer Kontostand"_s, u"Schlusssaldo"_s};
    v.totals = {u"Summe"_s, u"Summe Umsätze"_s, u"Umsatzsumme"_s};
    // The same word in two cases plus a third form.
    v.pending = {u"Vorgemerkt"_s, u"vorgemerkt"_s, u"Vormerkung"_s};
    v.booked = {u"Gebucht"_s, u"gebucht"_s};
    v.declined = {u"Abgelehnt"_s, u"Storniert"_s};
    v.time = {u"Uhrzeit"_s};
    v.foreignAmount = {u"Betrag in Fremdwährung"_s, u"Originalbetrag"_s, u"Ursprungsbetrag"_s};
    v.check = {u"Schecknummer"_s};
    v.fee = {u"Gebühr"_s, u"Entgelt"_s};
    v.holder = {u"Kontoinhaber"_s, u"Name Auftragskonto"_s};
    v.accountLabel = {u"Kontonummer:"_s, u"IBAN:"_s, u"Konto:"_s};
    v.periodLabel = {u"Zeitraum:"_s, u"Umsätze vom"_s};
    v.holderLabel = {u"Kontoinhaber:"_s, u"Kunde:"_s};
    v.createdLabel = {u"Erstellt am"_s, u"Exportiert am"_s};
    v.title = {u"Umsatzanzeige"_s, u"Umsätze Girokonto"_s, u"Kontoumsätze"_s};
    v.notes = {u"Vorgemerkte Umsätze sind nicht enthalten."_s, u"Alle Angaben ohne Gewähr."_s};
    // "Gutschrift" appears in both the seventh and the eighth list and is also a credit column
    // header above.
    kinds(v, {{{u"Kartenzahlung"_s, u"Debitkarte"_s, u"Girocard"_s},
               {u"Lastschrift"_s, u"SEPA-Lastschrift"_s, u"Folgelastschrift"_s},
               {u"Überweisung"_s, u"Dauerauftrag"_s, u"Online-Überweisung"_s},
               {u"Bargeldauszahlung"_s, u"Auszahlung Geldautomat"_s},
               {u"Entgelt"_s, u"Abschluss"_s},
               {u"Gehalt/Rente"_s, u"Lohn, Gehalt, Rente"_s},
               {u"Gutschrift"_s, u"Überweisungsgutschrift"_s},
               {u"Gutschrift"_s, u"Rückbuchung"_s},
               {u"Zinsen"_s, u"Habenzinsen"_s}}});
    v.merchants = {u"REWE Markt"_s,      u"EDEKA Center"_s, u"dm-drogerie markt"_s, u"Lidl"_s,      u"ALDI SÜD"_s,
                   u"Aral Tankstelle"_s, u"Rossmann"_s,     u"Deutsche Bahn"_s,     u"Amazon EU"_s, u"IKEA"_s};
    v.persons = {u"Max Mustermann"_s, u"Anna Schmidt"_s, u"Jürgen Weiß"_s};
    // Names end in legal forms; words() in Reading.cpp keeps "GMBH" (four letters) but drops "AG"
    // (two), and payeeMatches accepts a written name without its trailing form when it is at least
    // half the truth's bare length.
    v.employers = {u"Musterfirma GmbH"_s, u"Nordlicht Logistik AG"_s};
    v.utilities = {u"Stadtwerke München"_s, u"Telekom Deutschland"_s, u"Allianz Versicherung"_s, u"Vodafone GmbH"_s};
    v.landlords = {u"Hausverwaltung Krüger"_s, u"Wohnbau eG"_s};
    v.cities = {u"Berlin"_s, u"Hamburg"_s, u"Köln"_s, u"München"_s};
    v.categories = {u"Lebensmittel"_s, u"Mobilität"_s, u"Restaurants"_s, u"Einkaufen"_s,
                    u"Wohnen"_s,       u"Einnahmen"_s, u"Umbuchungen"_s, u"Gebühren"_s};
    v.feeLabels = {u"Kontoführungsentgelt"_s, u"Entgelt Girocard"_s};
    v.interestLabels = {u"Habenzinsen"_s};
    v.atmLabels = {u"Bargeldauszahlung"_s};
    v.salaryWords = {u"Gehalt"_s, u"Lohn"_s};
    v.rentWords = {u"Miete"_s};
    // "Kd-Nr." becomes "KDNR" under bare() in Reading.cpp, since the dot and hyphen are dropped.
    v.invoiceWords = {u"Rechnung"_s, u"Kd-Nr."_s, u"Vertrag"_s};
    v.refundWords = {u"Erstattung"_s, u"Retoure"_s};
    v.ibanCountry = u"DE"_s;
    v.bbanLength = 18;
    return v;
}

Vocabulary dutch()
{
    // Built from an empty Vocabulary; sets check to an empty list explicitly and leaves suffixes
    // and scale unset.
    Vocabulary v;
    v.language = Language::Nl;
    v.code = u"nl"_s;
    v.locale = u"nl_NL"_s;
    v.currency = u"EUR"_s;
    v.currencySigns = {u"EUR"_s, u"€"_s};
    v.decimal = u',';
    v.thousands = {u"."_s};
    v.encodings = {Encoding::Windows1252, Encoding::Utf8, Encoding::Utf8Bom};
    // Comma first, then a semicolon twice and a tab: two of four entries are semicolons.
    v.separators = {u',', u';', u';', u'\t'};
    // compact() comes first here, the only list that starts with it; no named form, though months
    // are set.
    v.dateForms = {compact(), dmy(u'-'), ymd(u'-'), dmy(u'/')};
    v.months = {u"jan"_s, u"feb"_s, u"mrt"_s, u"apr"_s, u"mei"_s, u"jun"_s,
                u"jul"_s, u"aug"_s, u"sep"_s, u"okt"_s, u"nov"_s, u"dec"_s};
    v.date = {u"Datum"_s, u"Boekdatum"_s, u"Transactiedatum"_s, u"Boekingsdatum"_s};
    v.valueDate = {u"Rentedatum"_s, u"Valutadatum"_s};
    v.payee = {u"Naam / Omschrijving"_s, u"Naam tegenpartij"_s, u"Tegenpartij"_s, u"Naam"_s};
    // "Omschrijving-1" carries a hyphen and digit, which bare() in Reading.cpp keeps as
    // "OMSCHRIJVING1".
    v.description = {u"Mededelingen"_s, u"Omschrijving"_s, u"Omschrijving-1"_s, u"Beschrijving"_s};
    v.amount = {u"Bedrag (EUR)"_s, u"Bedrag"_s, u"Transactiebedrag"_s};
    v.debit = {u"Af"_s, u"Debet"_s, u"Uitgaven"_s};
    v.credit = {u"Bij"_s, u"Credit"_s, u"Inkomsten"_s};
    // "Af Bij" with a space and "Af/Bij" with a slash are separate headers.
    v.marker = {u"Af Bij"_s, u"Af/Bij"_s, u"Debet/credit"_s};
    v.balance = {u"Saldo na mutatie"_s, u"Saldo"_s, u"Saldo na boeking"_s};
    v.currencyColumn = {u"Munt"_s, u"Valuta"_s};
    v.category = {u"Categorie"_s};
    v.reference = {u"Transactiereferentie"_s, u"Betalingskenmerk"_s, u"Kenmerk"_s};
    v.iban = {u"Tegenrekening"_s, u"Tegenrekening IBAN/BBAN"_s, u"Rekening tegenpartij"_s};
    v.card = {u"Kaartnummer"_s, u"Pasnummer"_s};
    v.type = {u"Mutatiesoort"_s, u"Code"_s, u"Transactiesoort"_s};
    v.status = {u"Status"_s};
    v.ownAccount = {u"Rekening"_s, u"Rekeningnummer"_s, u"IBAN/BBAN"_s};
    // The first pair uses the same words as the first debit and credit headers, "Af" and "Bij".
    v.markers = {{u"Af"_s, u"Bij"_s}, {u"D"_s, u"C"_s}};
    v.opening = {u"Beginsaldo"_s, u"Vorig saldo"_s};
    v.closing = {u"Eindsaldo"_s, u"Nieuw saldo"_s};
    v.totals = {u"Totaal"_s, u"Totaal af"_s};
    v.pending = {u"In behandeling"_s, u"Gereserveerd"_s};
    v.booked = {u"Geboekt"_s, u"Verwerkt"_s};
    v.declined = {u"Geweigerd"_s, u"Geannuleerd"_s};
    v.time = {u"Tijd"_s};
    v.foreignAmount = {u"Bedrag vreemde valuta"_s, u"Oorspronkelijk bedrag"_s};
    v.check = {};
    v.fee = {u"Kosten"_s};
    v.holder = {u"Naam rekeninghouder"_s};
    v.accountLabel = {u"Rekeningnummer:"_s, u"Rekening:"_s};
    v.periodLabel = {u"Periode:"_s};
    v.holderLabel = {u"Tenaamstelling:"_s, u"Naam:"_s};
    v.createdLabel = {u"Gemaakt op"_s};
    v.title = {u"Transactieoverzicht"_s, u"Afschrift"_s};
    v.notes = {u"Aan dit overzicht kunnen geen rechten worden ontleend."_s};
    // "Overschrijving" appears in the third, sixth and seventh lists and "Bijschrijving" in the
    // seventh and eighth, so several kinds share texts.
    kinds(v, {{{u"Betaalautomaat"_s, u"Pinbetaling"_s, u"BEA"_s},
               {u"Incasso"_s, u"SEPA Incasso algemeen doorlopend"_s},
               {u"Overschrijving"_s, u"Online bankieren"_s, u"iDEAL"_s},
               {u"Geldautomaat"_s, u"Opname"_s},
               {u"Kosten"_s, u"Diversen"_s},
               {u"Salaris"_s, u"Overschrijving"_s},
               {u"Overschrijving"_s, u"Bijschrijving"_s},
               {u"Terugboeking"_s, u"Bijschrijving"_s},
               {u"Rente"_s}}});
    // OV serves TransferOut, Salary, TransferIn and Refund, DV serves Fee and Interest, and GT
    // both transfer kinds.
    v.kindCode[int(Kind::Card)] = {u"BA"_s};
    v.kindCode[int(Kind::DirectDebit)] = {u"IC"_s};
    v.kindCode[int(Kind::TransferOut)] = {u"OV"_s, u"GT"_s, u"ID"_s};
    v.kindCode[int(Kind::Atm)] = {u"GM"_s};
    v.kindCode[int(Kind::Fee)] = {u"DV"_s};
    v.kindCode[int(Kind::Salary)] = {u"OV"_s};
    v.kindCode[int(Kind::TransferIn)] = {u"OV"_s, u"GT"_s};
    v.kindCode[int(Kind::Refund)] = {u"OV"_s};
    v.kindCode[int(Kind::Interest)] = {u"DV"_s};
    v.merchants = {u"Albert Heijn"_s, u"Jumbo Supermarkten"_s,
                   u"HEMA"_s,         u"Kruidvat"_s,
                   u"NS Reizigers"_s, u"Bol.com"_s,
                   u"Shell"_s,        u"Action"_s};
    // Initials with dots; bare() drops the dots and spaces, and words() keeps no initial since
    // each is under three letters.
    v.persons = {u"J. de Vries"_s, u"S. Jansen"_s, u"M. van den Berg"_s};
    // A name ending in "B.V.": words() turns that into "BV" and drops it, so only the longer words
    // can be shared with a label.
    v.employers = {u"Polderwerk B.V."_s, u"Gemeente Utrecht"_s};
    v.utilities = {u"Vattenfall"_s, u"Ziggo"_s, u"Zilveren Kruis"_s, u"Waternet"_s};
    v.landlords = {u"Woonstichting De Key"_s};
    v.cities = {u"AMSTERDAM"_s, u"UTRECHT"_s, u"ROTTERDAM"_s};
    v.categories = {u"Boodschappen"_s, u"Vervoer"_s, u"Uit eten"_s,      u"Winkelen"_s,
                    u"Wonen"_s,        u"Inkomen"_s, u"Overboekingen"_s, u"Bankkosten"_s};
    v.feeLabels = {u"Kosten OranjePakket"_s, u"Kosten betaalpakket"_s};
    v.interestLabels = {u"Creditrente"_s};
    v.atmLabels = {u"Geldopname"_s};
    v.salaryWords = {u"Salaris"_s, u"Loon"_s};
    v.rentWords = {u"Huur"_s};
    v.invoiceWords = {u"Factuur"_s, u"Klantnummer"_s};
    v.refundWords = {u"Terugbetaling"_s, u"Retour"_s};
    v.ibanCountry = u"NL"_s;
    v.bbanLetters = u"INGB"_s;
    v.bbanLength = 10;
    return v;
}

Vocabulary french()
{
    // Built from an empty Vocabulary, so any field not set here keeps Vocabulary's defaults.
    Vocabulary v;
    v.language = Language::Fr;
    v.code = u"fr"_s;
    v.locale = u"fr_FR"_s;
    v.currency = u"EUR"_s;
    v.currencySigns = {u"€"_s, u"EUR"_s};
    v.decimal = u',';
    // Both an ordinary space and U+00A0, the no-break space, as thousands separators; the Swedish,
    // Polish, Czech, Hungarian and Russian lists do the same.
    v.thousands = {u" "_s, u"\u00A0"_s};
    v.encodings = {Encoding::Windows1252, Encoding::Utf8, Encoding::Utf8Bom};
    // Semicolon twice, then a tab and a comma.
    v.separators = {u';', u';', u'\t', u','};
    // dmy(u'/') twice, then a short-year form, year first with dashes, and named months day first.
    v.dateForms = {dmy(u'/'), dmy(u'/'), dmy(u'/', true), ymd(u'-'), named(DateOrder::DayMonthYear)};
    // Some abbreviations end in a dot ("janv.") and some are whole words ("mars", "juin"), so
    // month texts differ in length and form.
    v.months = {u"janv."_s, u"févr."_s, u"mars"_s,  u"avr."_s, u"mai"_s,  u"juin"_s,
                u"juil."_s, u"août"_s,  u"sept."_s, u"oct."_s, u"nov."_s, u"déc."_s};
    v.date = {u"Date"_s, u"Date opération"_s, u"Date de l'opération"_s, u"Date comptable"_s};
    v.valueDate = {u"Date valeur"_s, u"Date de valeur"_s};
    v.payee = {u"Bénéficiaire"_s, u"Tiers"_s, u"Contrepartie"_s, u"Nom du tiers"_s};
    v.description = {u"Libellé"_s, u"Libellé de l'opération"_s, u"Libellé opération"_s, u"Détail"_s};
    v.amount = {u"Montant"_s, u"Montant (EUR)"_s, u"Montant en euros"_s};
    v.debit = {u"Débit"_s, u"Débit euros"_s, u"Montant débit"_s};
    v.credit = {u"Crédit"_s, u"Crédit euros"_s, u"Montant crédit"_s};
    v.marker = {u"Sens"_s, u"Débit/Crédit"_s};
    v.balance = {u"Solde"_s, u"Solde après opération"_s};
    v.currencyColumn = {u"Devise"_s};
    v.category = {u"Catégorie"_s};
    v.reference = {u"Référence"_s, u"Numéro d'opération"_s};
    v.iban = {u"IBAN du tiers"_s, u"Compte contrepartie"_s};
    v.card = {u"Numéro de carte"_s, u"Carte"_s};
    v.type = {u"Type d'opération"_s, u"Nature"_s, u"Type"_s};
    v.status = {u"Statut"_s, u"État"_s};
    v.ownAccount = {u"Numéro de compte"_s, u"Compte"_s};
    v.markers = {{u"D"_s, u"C"_s}, {u"Débit"_s, u"Crédit"_s}};
    v.opening = {u"Solde initial"_s, u"Ancien solde"_s, u"Solde précédent"_s};
    v.closing = {u"Solde final"_s, u"Nouveau solde"_s};
    v.totals = {u"Total des opérations"_s, u"Total"_s, u"Totaux"_s};
    v.pending = {u"En cours"_s, u"À venir"_s, u"Non comptabilisé"_s};
    v.booked = {u"Comptabilisé"_s, u"Effectué"_s};
    v.declined = {u"Refusé"_s, u"Annulé"_s};
    v.time = {u"Heure"_s};
    v.foreignAmount = {u"Montant en devise"_s, u"Montant d'origine"_s};
    v.check = {u"Numéro de chèque"_s, u"N° chèque"_s};
    v.fee = {u"Frais"_s, u"Commission"_s};
    v.holder = {u"Titulaire"_s};
    // Labels here have a space before the colon, unlike the other languages' labels except the
    // Indonesian ones.
    v.accountLabel = {u"Numéro de compte :"_s, u"Compte :"_s};
    v.periodLabel = {u"Période :"_s, u"Du"_s};
    v.holderLabel = {u"Titulaire :"_s};
    v.createdLabel = {u"Édité le"_s, u"Date d'export :"_s};
    v.title = {u"Relevé des opérations"_s, u"Historique des opérations"_s};
    v.notes = {u"Les opérations en cours ne figurent pas sur ce relevé."_s};
    // "VIREMENT RECU" appears in both the sixth and the seventh list.
    kinds(v, {{{u"PAIEMENT PAR CARTE"_s, u"CB"_s, u"ACHAT CB"_s},
               {u"PRELEVEMENT"_s, u"PRLV SEPA"_s},
               {u"VIREMENT EMIS"_s, u"VIR SEPA EMIS"_s},
               {u"RETRAIT DAB"_s},
               {u"FRAIS"_s, u"COTISATION"_s},
               {u"VIREMENT RECU"_s, u"VIR SEPA RECU"_s},
               {u"VIREMENT RECU"_s, u"VIR INST RECU"_s},
               {u"REMBOURSEMENT"_s, u"AVOIR CB"_s},
               {u"INTERETS"_s}}});
    v.merchants = {u"Carrefour Market"_s, u"Monoprix"_s, u"Boulangerie Paul"_s, u"SNCF Connect"_s, u"Fnac"_s,
                   u"Total Energies"_s,   u"Leclerc"_s,  u"Decathlon"_s};
    v.persons = {u"Jean Dupont"_s, u"Marie Lefèvre"_s, u"Chloé Martin"_s};
    v.employers = {u"Société Générale Assurances"_s, u"Atelier Durand SARL"_s};
    v.utilities = {u"EDF"_s, u"Orange"_s, u"Free Mobile"_s, u"MAIF"_s};
    v.landlords = {u"Foncia"_s, u"SCI Les Tilleuls"_s};
    v.cities = {u"PARIS"_s, u"LYON"_s, u"NANTES"_s, u"LILLE"_s};
    v.categories = {u"Alimentation"_s, u"Transports"_s, u"Restaurants"_s, u"Achats"_s,
                    u"Logement"_s,     u"Revenus"_s,    u"Virements"_s,   u"Frais bancaires"_s};
    // "RETRAIT DAB" is both an ATM label here and the whole fourth kinds list above.
    v.feeLabels = {u"COTISATION CARTE"_s, u"FRAIS TENUE DE COMPTE"_s};
    v.interestLabels = {u"INTERETS CREDITEURS"_s};
    v.atmLabels = {u"RETRAIT DAB"_s};
    v.salaryWords = {u"SALAIRE"_s, u"PAIE"_s};
    v.rentWords = {u"LOYER"_s};
    v.invoiceWords = {u"FACTURE"_s, u"ECH"_s};
    v.refundWords = {u"REMBOURSEMENT"_s};
    v.ibanCountry = u"FR"_s;
    v.bbanLength = 23;
    return v;
}

Vocabulary spanish()
{
    // Built from an empty Vocabulary, so any field not set here keeps Vocabulary's defaults.
    Vocabulary v;
    v.language = Language::Es;
    v.code = u"es"_s;
    v.locale = u"es_ES"_s;
    v.currency = u"EUR"_s;
    v.currencySigns = {u"€"_s, u"EUR"_s};
    v.decimal = u',';
    v.thousands = {u"."_s};
    v.encodings = {Encoding::Windows1252, Encoding::Utf8, Encoding::Utf8Bom};
    // Semicolon twice, then a tab and a comma.
    v.separators = {u';', u';', u'\t', u','};
    // dmy(u'/') twice, then dashes, short year, and year first with dashes; no named form, though
    // months are set.
    v.dateForms = {dmy(u'/'), dmy(u'/'), dmy(u'-'), dmy(u'/', true), ymd(u'-')};
    v.months = {u"ene"_s, u"feb"_s, u"mar"_s, u"abr"_s, u"may"_s, u"jun"_s,
                u"jul"_s, u"ago"_s, u"sep"_s, u"oct"_s, u"nov"_s, u"dic"_s};
    // "F. Operación" abbreviates with a dot; under words() in Reading.cpp the "F" is dropped as
    // under three letters.
    v.date = {u"Fecha"_s, u"Fecha operación"_s, u"F. Operación"_s, u"Fecha contable"_s};
    v.valueDate = {u"Fecha valor"_s, u"F. Valor"_s};
    v.payee = {u"Beneficiario"_s, u"Ordenante/Beneficiario"_s, u"Comercio"_s, u"Contraparte"_s};
    v.description = {u"Concepto"_s, u"Descripción"_s, u"Observaciones"_s, u"Movimiento"_s};
    v.amount = {u"Importe"_s, u"Importe (EUR)"_s, u"Importe EUR"_s};
    v.debit = {u"Cargo"_s, u"Cargos"_s, u"Debe"_s};
    v.credit = {u"Abono"_s, u"Abonos"_s, u"Haber"_s};
    // "D/H" matches the letters of the second markers pair.
    v.marker = {u"Debe/Haber"_s, u"Tipo de movimiento"_s, u"D/H"_s};
    v.balance = {u"Saldo"_s, u"Saldo disponible"_s, u"Saldo contable"_s};
    v.currencyColumn = {u"Divisa"_s, u"Moneda"_s};
    v.category = {u"Categoría"_s, u"Subcategoría"_s};
    v.reference = {u"Referencia"_s, u"Nº de operación"_s};
    v.iban = {u"Cuenta contrapartida"_s, u"IBAN ordenante"_s};
    v.card = {u"Número de tarjeta"_s, u"Tarjeta"_s};
    v.type = {u"Tipo de operación"_s, u"Tipo"_s};
    v.status = {u"Estado"_s};
    v.ownAccount = {u"Cuenta"_s, u"Número de cuenta"_s};
    // Three pairs; the first and third use the same words as the first debit and credit headers.
    v.markers = {{u"Cargo"_s, u"Abono"_s}, {u"D"_s, u"H"_s}, {u"Debe"_s, u"Haber"_s}};
    v.opening = {u"Saldo inicial"_s, u"Saldo anterior"_s};
    v.closing = {u"Saldo final"_s, u"Saldo actual"_s};
    v.totals = {u"Total"_s, u"Total movimientos"_s, u"Suma total"_s};
    v.pending = {u"Pendiente"_s, u"Retenido"_s};
    v.booked = {u"Contabilizado"_s, u"Liquidado"_s};
    v.declined = {u"Rechazado"_s, u"Anulado"_s};
    v.time = {u"Hora"_s};
    v.foreignAmount = {u"Importe en divisa"_s, u"Importe original"_s};
    v.check = {u"Nº cheque"_s};
    v.fee = {u"Comisión"_s};
    v.holder = {u"Titular"_s};
    v.accountLabel = {u"Cuenta:"_s, u"Número de cuenta:"_s};
    v.periodLabel = {u"Periodo:"_s, u"Desde:"_s};
    v.holderLabel = {u"Titular:"_s};
    v.createdLabel = {u"Fecha de emisión:"_s};
    v.title = {u"Movimientos de la cuenta"_s, u"Últimos movimientos"_s};
    v.notes = {u"Los movimientos pendientes no se incluyen."_s};
    // Lists mix sentence case and capitals ("Pago con tarjeta", "COMPRA TARJETA"); bare() in
    // Reading.cpp upper-cases both alike.
    kinds(v, {{{u"Pago con tarjeta"_s, u"Compra tarj."_s, u"COMPRA TARJETA"_s},
               {u"Recibo"_s, u"Adeudo SEPA"_s, u"Recibo domiciliado"_s},
               {u"Transferencia emitida"_s, u"Bizum enviado"_s},
               {u"Reintegro cajero"_s, u"Retirada efectivo"_s},
               {u"Comisión"_s, u"Comisión mantenimiento"_s},
               {u"Nómina"_s, u"Abono nómina"_s},
               {u"Transferencia recibida"_s, u"Bizum recibido"_s},
               {u"Devolución"_s, u"Abono compra"_s},
               {u"Intereses"_s, u"Liquidación intereses"_s}}});
    v.merchants = {u"Mercadona"_s, u"El Corte Inglés"_s, u"Carrefour Express"_s, u"Repsol"_s, u"Renfe Viajeros"_s,
                   u"Zara"_s,      u"Farmacia Lopez"_s,  u"Dia Supermercado"_s};
    v.persons = {u"Juan García López"_s, u"María Fernández"_s, u"Lucía Martínez"_s};
    // Legal forms such as "S.A." become two letters under bare() and are dropped by words().
    v.employers = {u"Construcciones Ibéricas S.A."_s, u"Ayuntamiento de Valencia"_s};
    v.utilities = {u"Iberdrola"_s, u"Movistar"_s, u"Mapfre Seguros"_s, u"Canal de Isabel II"_s};
    v.landlords = {u"Inmobiliaria Sol S.L."_s};
    v.cities = {u"MADRID"_s, u"BARCELONA"_s, u"SEVILLA"_s};
    v.categories = {u"Alimentación"_s, u"Transporte"_s, u"Restauración"_s,   u"Compras"_s,
                    u"Hogar"_s,        u"Ingresos"_s,   u"Transferencias"_s, u"Comisiones"_s};
    v.feeLabels = {u"Comisión mantenimiento"_s, u"Cuota tarjeta"_s};
    v.interestLabels = {u"Liquidación intereses"_s};
    v.atmLabels = {u"Reintegro cajero"_s};
    v.salaryWords = {u"Nómina"_s};
    v.rentWords = {u"Alquiler"_s};
    // "Ref. mandato" contains a dot and a space, so bare() turns it into one run of letters.
    v.invoiceWords = {u"Factura"_s, u"Ref. mandato"_s};
    v.refundWords = {u"Devolución"_s};
    v.ibanCountry = u"ES"_s;
    v.bbanLength = 20;
    return v;
}

Vocabulary italian()
{
    // Built from an empty Vocabulary, so any field not set here keeps Vocabulary's defaults.
    Vocabulary v;
    v.language = Language::It;
    v.code = u"it"_s;
    v.locale = u"it_IT"_s;
    v.currency = u"EUR"_s;
    v.currencySigns = {u"€"_s, u"EUR"_s};
    v.decimal = u',';
    v.thousands = {u"."_s};
    v.encodings = {Encoding::Windows1252, Encoding::Utf8, Encoding::Utf8Bom};
    v.separators = {u';', u';', u'\t', u','};
    // dmy(u'/') twice, then short year, dots, and named months day first.
    v.dateForms = {dmy(u'/'), dmy(u'/'), dmy(u'/', true), dmy(u'.'), named(DateOrder::DayMonthYear)};
    v.months = {u"gen"_s, u"feb"_s, u"mar"_s, u"apr"_s, u"mag"_s, u"giu"_s,
                u"lug"_s, u"ago"_s, u"set"_s, u"ott"_s, u"nov"_s, u"dic"_s};
    v.date = {u"Data"_s, u"Data operazione"_s, u"Data contabile"_s, u"Data registrazione"_s};
    v.valueDate = {u"Data valuta"_s, u"Valuta"_s};
    v.payee = {u"Beneficiario"_s, u"Controparte"_s, u"Esercente"_s, u"Ordinante/Beneficiario"_s};
    v.description = {u"Descrizione"_s, u"Causale"_s, u"Descrizione operazione"_s, u"Dettagli"_s};
    v.amount = {u"Importo"_s, u"Importo (EUR)"_s, u"Importo in euro"_s};
    v.debit = {u"Addebiti"_s, u"Dare"_s, u"Uscite"_s, u"Addebito"_s};
    v.credit = {u"Accrediti"_s, u"Avere"_s, u"Entrate"_s, u"Accredito"_s};
    v.marker = {u"Segno"_s, u"Dare/Avere"_s};
    v.balance = {u"Saldo"_s, u"Saldo contabile"_s};
    v.currencyColumn = {u"Divisa"_s};
    v.category = {u"Categoria"_s};
    v.reference = {u"Riferimento"_s, u"CRO"_s, u"Numero operazione"_s};
    v.iban = {u"IBAN controparte"_s, u"Conto controparte"_s};
    v.card = {u"Numero carta"_s, u"Carta"_s};
    v.type = {u"Tipo operazione"_s, u"Causale ABI"_s, u"Tipologia"_s};
    v.status = {u"Stato"_s};
    v.ownAccount = {u"Conto"_s, u"Numero conto"_s};
    // Four pairs; the last is the signs "-" and "+", the only pair of signs in any vocabulary.
    v.markers = {{u"D"_s, u"A"_s}, {u"Dare"_s, u"Avere"_s}, {u"Addebito"_s, u"Accredito"_s}, {u"-"_s, u"+"_s}};
    v.opening = {u"Saldo iniziale"_s, u"Saldo precedente"_s};
    v.closing = {u"Saldo finale"_s, u"Saldo contabile finale"_s};
    v.totals = {u"Totale"_s, u"Totale movimenti"_s};
    v.pending = {u"In lavorazione"_s, u"Da contabilizzare"_s, u"In attesa"_s};
    v.booked = {u"Contabilizzato"_s, u"Eseguito"_s};
    v.declined = {u"Rifiutato"_s, u"Annullato"_s};
    v.time = {u"Ora"_s};
    v.foreignAmount = {u"Importo in divisa"_s, u"Importo originale"_s};
    v.check = {u"Numero assegno"_s};
    v.fee = {u"Commissione"_s, u"Commissioni"_s};
    v.holder = {u"Intestatario"_s};
    v.accountLabel = {u"Conto corrente:"_s, u"IBAN:"_s};
    v.periodLabel = {u"Periodo:"_s, u"Dal"_s};
    v.holderLabel = {u"Intestatario:"_s};
    v.createdLabel = {u"Data estrazione:"_s};
    v.title = {u"Lista movimenti"_s, u"Movimenti conto corrente"_s};
    v.notes = {u"I movimenti in lavorazione non sono inclusi."_s};
    // kindText[int(Kind::TransferOut)] is reassigned right after this call, so whichever list
    // kinds() put there is replaced.
    kinds(v, {{{u"Pagamento POS"_s, u"Pagamento carta"_s},
               {u"Addebito diretto SDD"_s, u"Addebito SEPA DD"_s},
               {u"Bonifico a vostro favore"_s, u"Bonifico disposto"_s},
               {u"Prelievo bancomat"_s, u"Prelievo ATM"_s},
               {u"Commissioni"_s, u"Canone mensile"_s},
               {u"Stipendio"_s, u"Accredito stipendio"_s},
               {u"Bonifico ricevuto"_s, u"Bonifico istantaneo"_s},
               {u"Storno pagamento"_s, u"Rimborso"_s},
               {u"Interessi creditori"_s}}});
    // the sender's side of a transfer out reads "disposto"; "a vostro favore" is an incoming one
    v.kindText[int(Kind::TransferOut)] = {u"Bonifico disposto"_s, u"Bonifico SEPA"_s};
    // A name with a dot or space between words is compared by letters and digits only in
    // Reading.cpp.
    v.merchants = {u"Esselunga"_s, u"Conad"_s,       u"Coop Italia"_s,       u"Trenitalia"_s,
                   u"Autogrill"_s, u"Eni Station"_s, u"Farmacia Centrale"_s, u"Feltrinelli"_s};
    v.persons = {u"Mario Rossi"_s, u"Giulia Bianchi"_s, u"Luca Esposito"_s};
    v.employers = {u"Officine Meccaniche Srl"_s, u"Comune di Torino"_s};
    v.utilities = {u"Enel Energia"_s, u"TIM"_s, u"Generali Assicurazioni"_s, u"Hera Comm"_s};
    v.landlords = {u"Immobiliare Aurora"_s};
    v.cities = {u"MILANO"_s, u"ROMA"_s, u"TORINO"_s, u"BOLOGNA"_s};
    v.categories = {u"Spesa"_s, u"Trasporti"_s, u"Ristoranti"_s,    u"Shopping"_s,
                    u"Casa"_s,  u"Entrate"_s,   u"Trasferimenti"_s, u"Commissioni"_s};
    v.feeLabels = {u"Canone conto"_s, u"Imposta di bollo"_s};
    v.interestLabels = {u"Interessi creditori"_s};
    v.atmLabels = {u"Prelievo bancomat"_s};
    v.salaryWords = {u"Stipendio"_s};
    v.rentWords = {u"Affitto"_s};
    v.invoiceWords = {u"Fattura"_s, u"Bolletta"_s};
    v.refundWords = {u"Rimborso"_s, u"Storno"_s};
    v.ibanCountry = u"IT"_s;
    // A single letter, the shortest bbanLetters set; englishGb and dutch set four letters.
    v.bbanLetters = u"X"_s;
    v.bbanLength = 22;
    return v;
}

Vocabulary portuguese()
{
    // Built from an empty Vocabulary, so any field not set here keeps Vocabulary's defaults.
    Vocabulary v;
    v.language = Language::Pt;
    v.code = u"pt"_s;
    v.locale = u"pt_PT"_s;
    v.currency = u"EUR"_s;
    v.currencySigns = {u"€"_s, u"EUR"_s};
    v.decimal = u',';
    // A dot and an ordinary space, without the no-break space the French list adds.
    v.thousands = {u"."_s, u" "_s};
    v.encodings = {Encoding::Windows1252, Encoding::Utf8, Encoding::Utf8Bom};
    v.separators = {u';', u';', u'\t', u','};
    // dmy(u'/') appears second and fourth; the list starts with dmy(u'-').
    v.dateForms = {dmy(u'-'), dmy(u'/'), ymd(u'-'), dmy(u'/')};
    v.months = {u"jan"_s, u"fev"_s, u"mar"_s, u"abr"_s, u"mai"_s, u"jun"_s,
                u"jul"_s, u"ago"_s, u"set"_s, u"out"_s, u"nov"_s, u"dez"_s};
    // "Data Mov." ends in a dot, which bare() drops.
    v.date = {u"Data Mov."_s, u"Data Lançamento"_s, u"Data"_s, u"Data Operação"_s};
    v.valueDate = {u"Data Valor"_s, u"Data-valor"_s};
    v.payee = {u"Beneficiário"_s, u"Favorecido"_s, u"Entidade"_s};
    v.description = {u"Descrição"_s, u"Descritivo"_s, u"Histórico"_s, u"Movimento"_s};
    v.amount = {u"Montante"_s, u"Valor"_s, u"Montante (EUR)"_s, u"Importância"_s};
    v.debit = {u"Débito"_s, u"Saídas"_s, u"Valor a débito"_s};
    v.credit = {u"Crédito"_s, u"Entradas"_s, u"Valor a crédito"_s};
    v.marker = {u"D/C"_s, u"Tipo"_s};
    v.balance = {u"Saldo"_s, u"Saldo Contabilístico"_s, u"Saldo disponível"_s};
    v.currencyColumn = {u"Moeda"_s};
    v.category = {u"Categoria"_s};
    v.reference = {u"Referência"_s, u"Nº Documento"_s, u"Documento"_s};
    v.iban = {u"IBAN"_s, u"Conta Destino"_s};
    v.card = {u"Nº Cartão"_s, u"Cartão"_s};
    v.type = {u"Tipo de Movimento"_s, u"Tipo"_s};
    v.status = {u"Estado"_s, u"Situação"_s};
    v.ownAccount = {u"Conta"_s, u"Nº Conta"_s};
    v.markers = {{u"D"_s, u"C"_s}, {u"Débito"_s, u"Crédito"_s}};
    v.opening = {u"Saldo Anterior"_s, u"Saldo inicial"_s};
    v.closing = {u"Saldo Final"_s, u"Saldo Atual"_s};
    v.totals = {u"Total"_s, u"Total de movimentos"_s};
    v.pending = {u"Pendente"_s, u"Cativo"_s};
    v.booked = {u"Contabilizado"_s, u"Efetuado"_s};
    v.declined = {u"Recusado"_s, u"Cancelado"_s};
    v.time = {u"Hora"_s};
    v.foreignAmount = {u"Montante original"_s, u"Valor em moeda estrangeira"_s};
    v.check = {u"Nº cheque"_s};
    v.fee = {u"Comissão"_s, u"Encargos"_s};
    v.holder = {u"Titular"_s};
    v.accountLabel = {u"Conta:"_s, u"IBAN:"_s};
    v.periodLabel = {u"Período:"_s, u"De"_s};
    v.holderLabel = {u"Titular:"_s};
    v.createdLabel = {u"Data de emissão:"_s};
    v.title = {u"Consulta de Movimentos"_s, u"Extrato de conta"_s};
    v.notes = {u"Os movimentos pendentes não estão incluídos."_s};
    // "TRF P/" ends in a slash, dropped by bare(); "DD" in the second list is also a British
    // direct-debit text.
    kinds(v, {{{u"Compra"_s, u"Pagamento com cartão"_s, u"COMPRA ELEC"_s},
               {u"Débito Direto"_s, u"DD"_s},
               {u"Transferência"_s, u"TRF P/"_s, u"MB WAY"_s},
               {u"Levantamento"_s, u"LEV ATM"_s},
               {u"Comissão"_s, u"Manutenção de conta"_s},
               {u"Vencimento"_s, u"Ordenado"_s},
               {u"Transferência recebida"_s, u"TRF DE"_s},
               {u"Devolução"_s, u"Estorno"_s},
               {u"Juros"_s}}});
    v.merchants = {u"Pingo Doce"_s, u"Continente"_s,       u"Galp"_s,          u"CP Comboios"_s,
                   u"Worten"_s,     u"Farmácia Estácio"_s, u"Lidl Portugal"_s, u"Via Verde"_s};
    v.persons = {u"João Silva"_s, u"Ana Sousa"_s, u"Pedro Gonçalves"_s};
    v.employers = {u"Tecnimar Lda"_s, u"Câmara Municipal de Braga"_s};
    v.utilities = {u"EDP Comercial"_s, u"MEO"_s, u"Fidelidade Seguros"_s, u"EPAL"_s};
    v.landlords = {u"Imobiliária Atlântico"_s};
    v.cities = {u"LISBOA"_s, u"PORTO"_s, u"COIMBRA"_s};
    v.categories = {u"Supermercado"_s, u"Transportes"_s, u"Restaurantes"_s,   u"Compras"_s,
                    u"Casa"_s,         u"Rendimentos"_s, u"Transferências"_s, u"Comissões"_s};
    v.feeLabels = {u"Comissão de manutenção"_s, u"Imposto do selo"_s};
    v.interestLabels = {u"Juros credores"_s};
    v.atmLabels = {u"Levantamento"_s};
    v.salaryWords = {u"Vencimento"_s, u"Salário"_s};
    v.rentWords = {u"Renda"_s};
    v.invoiceWords = {u"Fatura"_s};
    v.refundWords = {u"Devolução"_s};
    v.ibanCountry = u"PT"_s;
    v.bbanLength = 21;
    return v;
}

Vocabulary swedish()
{
    // Built from an empty Vocabulary and the parent of norwegian and finnish, and through
    // norwegian of danish. Its scale of 10 stays with norwegian and danish, which never set scale,
    // while finnish sets it back to 1; decimal, encodings and separators carry over to all three.
    Vocabulary v;
    v.language = Language::Sv;
    v.code = u"sv"_s;
    v.locale = u"sv_SE"_s;
    v.currency = u"SEK"_s;
    v.currencySigns = {u"kr"_s, u"SEK"_s};
    v.decimal = u',';
    // Ordinary space and U+00A0 no-break space; norwegian and finnish keep these, danish replaces
    // them with a dot.
    v.thousands = {u" "_s, u"\u00A0"_s};
    v.scale = 10;
    v.encodings = {Encoding::Windows1252, Encoding::Utf8, Encoding::Utf8Bom};
    // A semicolon first and third with a tab between, then a comma.
    v.separators = {u';', u'\t', u';', u','};
    // ymd(u'-') is three of four entries, then compact(); no named form, though months are set.
    v.dateForms = {ymd(u'-'), ymd(u'-'), ymd(u'-'), compact()};
    v.months = {u"jan"_s, u"feb"_s, u"mar"_s, u"apr"_s, u"maj"_s, u"jun"_s,
                u"jul"_s, u"aug"_s, u"sep"_s, u"okt"_s, u"nov"_s, u"dec"_s};
    v.date = {u"Bokföringsdag"_s, u"Transaktionsdag"_s, u"Datum"_s, u"Bokföringsdatum"_s};
    v.valueDate = {u"Valutadag"_s, u"Valutadatum"_s};
    v.payee = {u"Mottagare"_s, u"Motpart"_s, u"Betalningsmottagare"_s};
    v.description = {u"Text"_s, u"Beskrivning"_s, u"Rubrik"_s, u"Transaktionstext"_s};
    v.amount = {u"Belopp"_s, u"Belopp SEK"_s, u"Transaktionsbelopp"_s};
    v.debit = {u"Uttag"_s, u"Utgående"_s};
    v.credit = {u"Insättning"_s, u"Inkommande"_s};
    // A single marker header, "Typ", which is also the second type header below.
    v.marker = {u"Typ"_s};
    v.balance = {u"Saldo"_s, u"Bokfört saldo"_s, u"Behållning"_s};
    v.currencyColumn = {u"Valuta"_s};
    v.category = {u"Kategori"_s};
    v.reference = {u"Referens"_s, u"Verifikationsnummer"_s, u"OCR"_s};
    v.iban = {u"Motpartens konto"_s, u"Till konto"_s};
    v.card = {u"Kortnummer"_s};
    v.type = {u"Transaktionstyp"_s, u"Typ"_s};
    v.status = {u"Status"_s};
    v.ownAccount = {u"Konto"_s, u"Kontonummer"_s};
    // The only pair uses the same words as the first debit and credit headers.
    v.markers = {{u"Uttag"_s, u"Insättning"_s}};
    v.opening = {u"Ingående saldo"_s};
    v.closing = {u"Utgående saldo"_s};
    v.totals = {u"Summa"_s, u"Totalt"_s};
    v.pending = {u"Reserverat"_s, u"Prel."_s, u"Kommande"_s};
    v.booked = {u"Bokförd"_s, u"Genomförd"_s};
    v.declined = {u"Nekad"_s, u"Avbruten"_s};
    v.time = {u"Tid"_s};
    v.foreignAmount = {u"Belopp i utländsk valuta"_s, u"Ursprungligt belopp"_s};
    // An explicit empty list; norwegian, danish and finnish also assign their own.
    v.check = {};
    v.fee = {u"Avgift"_s};
    v.holder = {u"Kontohavare"_s};
    v.accountLabel = {u"Kontonummer:"_s, u"Konto:"_s};
    v.periodLabel = {u"Period:"_s};
    v.holderLabel = {u"Kontohavare:"_s};
    v.createdLabel = {u"Skapad:"_s};
    v.title = {u"Transaktioner"_s, u"Kontoutdrag"_s};
    v.notes = {u"Reserverade belopp visas inte."_s};
    // "Uttag" and "Insättning" are both kinds texts here and debit or credit headers above.
    kinds(v, {{{u"Kortköp"_s, u"Köp"_s},
               {u"Autogiro"_s, u"E-faktura"_s},
               {u"Överföring"_s, u"Swish betalning"_s, u"Betalning BG"_s},
               {u"Uttag"_s, u"Bankomat"_s},
               {u"Avgift"_s, u"Årsavgift"_s},
               {u"Lön"_s},
               {u"Insättning"_s, u"Swish inbetalning"_s},
               {u"Återbetalning"_s, u"Retur"_s},
               {u"Ränta"_s}}});
    v.merchants = {u"ICA Nära"_s,   u"Coop Konsum"_s, u"Systembolaget"_s, u"SL Access"_s,
                   u"Pressbyrån"_s, u"Circle K"_s,    u"Apoteket"_s,      u"Åhléns"_s};
    v.persons = {u"Erik Andersson"_s, u"Karin Johansson"_s, u"Lars Nilsson"_s};
    v.employers = {u"Norrsken AB"_s, u"Göteborgs Stad"_s};
    v.utilities = {u"Vattenfall AB"_s, u"Telia Sverige"_s, u"Folksam"_s};
    v.landlords = {u"Stockholmshem"_s};
    v.cities = {u"STOCKHOLM"_s, u"GÖTEBORG"_s, u"MALMÖ"_s};
    v.categories = {u"Mat"_s,    u"Transport"_s, u"Restaurang"_s,   u"Shopping"_s,
                    u"Boende"_s, u"Inkomst"_s,   u"Överföringar"_s, u"Avgifter"_s};
    v.feeLabels = {u"Kortavgift"_s, u"Månadsavgift"_s};
    v.interestLabels = {u"Ränta"_s};
    v.atmLabels = {u"Uttag Bankomat"_s};
    v.salaryWords = {u"Lön"_s};
    v.rentWords = {u"Hyra"_s};
    v.invoiceWords = {u"Faktura"_s, u"OCR"_s};
    v.refundWords = {u"Återbetalning"_s};
    v.ibanCountry = u"SE"_s;
    v.bbanLength = 20;
    return v;
}

Vocabulary norwegian()
{
    // Starts from swedish, so it keeps that builder's decimal, thousands, scale, encodings,
    // separators, currencyColumn and status; danish in turn starts from this result.
    Vocabulary v = swedish();
    v.language = Language::No;
    v.code = u"no"_s;
    v.locale = u"nb_NO"_s;
    v.currency = u"NOK"_s;
    v.currencySigns = {u"kr"_s, u"NOK"_s};
    // dmy(u'.') twice, then year first with dashes.
    v.dateForms = {dmy(u'.'), dmy(u'.'), ymd(u'-')};
    v.months = {u"jan"_s, u"feb"_s, u"mar"_s, u"apr"_s, u"mai"_s, u"jun"_s,
                u"jul"_s, u"aug"_s, u"sep"_s, u"okt"_s, u"nov"_s, u"des"_s};
    v.date = {u"Dato"_s, u"Bokført dato"_s, u"Utført dato"_s, u"Bokføringsdato"_s};
    v.valueDate = {u"Rentedato"_s, u"Valuteringsdato"_s};
    // "Til/fra" has a slash, which bare() drops.
    v.payee = {u"Mottaker"_s, u"Mottakernavn"_s, u"Til/fra"_s};
    v.description = {u"Beskrivelse"_s, u"Forklaring"_s, u"Tekst"_s};
    v.amount = {u"Beløp"_s, u"Beløp NOK"_s};
    v.debit = {u"Ut fra konto"_s, u"Uttak"_s, u"Ut"_s};
    v.credit = {u"Inn på konto"_s, u"Innskudd"_s, u"Inn"_s};
    v.marker = {u"Retning"_s};
    v.balance = {u"Saldo"_s, u"Disponibelt"_s};
    v.category = {u"Kategori"_s};
    v.reference = {u"Referanse"_s, u"Arkivreferanse"_s, u"KID"_s};
    v.iban = {u"Fra konto"_s, u"Motkonto"_s};
    v.card = {u"Kortnummer"_s};
    v.type = {u"Type"_s, u"Transaksjonstype"_s};
    v.ownAccount = {u"Kontonummer"_s, u"Konto"_s};
    // The pair uses the same words as the shortest debit and credit headers, "Ut" and "Inn".
    v.markers = {{u"Ut"_s, u"Inn"_s}};
    v.opening = {u"Inngående saldo"_s};
    v.closing = {u"Utgående saldo"_s};
    v.totals = {u"Sum"_s, u"Sum inn/ut"_s};
    v.pending = {u"Reservert"_s, u"Ikke bokført"_s};
    v.booked = {u"Bokført"_s};
    v.declined = {u"Avvist"_s, u"Kansellert"_s};
    v.time = {u"Tid"_s};
    v.foreignAmount = {u"Opprinnelig beløp"_s, u"Beløp i valuta"_s};
    v.check = {};
    v.fee = {u"Gebyr"_s};
    v.holder = {u"Kontoeier"_s};
    v.accountLabel = {u"Kontonummer:"_s};
    v.periodLabel = {u"Periode:"_s};
    v.holderLabel = {u"Kontoeier:"_s};
    v.createdLabel = {u"Utskrevet:"_s};
    v.title = {u"Kontoutskrift"_s, u"Transaksjoner"_s};
    v.notes = {u"Reserverte beløp er ikke med."_s};
    // "Overføring" appears in both the third and the seventh list.
    kinds(v, {{{u"Varekjøp"_s, u"VISA VARE"_s},
               {u"AvtaleGiro"_s, u"eFaktura"_s},
               {u"Overføring"_s, u"Nettgiro"_s, u"Vipps"_s},
               {u"Minibank"_s, u"Kontantuttak"_s},
               {u"Gebyr"_s},
               {u"Lønn"_s},
               {u"Overføring"_s, u"Innbetaling"_s},
               {u"Tilbakeføring"_s},
               {u"Renter"_s}}});
    v.merchants = {u"REMA 1000"_s, u"Kiwi"_s,     u"Meny"_s,        u"Vinmonopolet"_s,
                   u"Ruter"_s,     u"Circle K"_s, u"Vitusapotek"_s, u"Norli"_s};
    v.persons = {u"Ole Hansen"_s, u"Ingrid Olsen"_s, u"Kari Nordmann"_s};
    v.employers = {u"Fjord Shipping AS"_s, u"Oslo Kommune"_s};
    v.utilities = {u"Hafslund Strøm"_s, u"Telenor"_s, u"Gjensidige"_s};
    v.landlords = {u"Boligbygg Oslo"_s};
    v.cities = {u"OSLO"_s, u"BERGEN"_s, u"TRONDHEIM"_s};
    v.categories = {u"Dagligvarer"_s, u"Transport"_s, u"Restaurant"_s,   u"Shopping"_s,
                    u"Bolig"_s,       u"Inntekt"_s,   u"Overføringer"_s, u"Gebyrer"_s};
    v.feeLabels = {u"Kortgebyr"_s, u"Gebyr nettbank"_s};
    v.interestLabels = {u"Kreditrenter"_s};
    v.atmLabels = {u"Minibank uttak"_s};
    v.salaryWords = {u"Lønn"_s};
    v.rentWords = {u"Husleie"_s};
    v.invoiceWords = {u"Faktura"_s, u"KID"_s};
    v.refundWords = {u"Refusjon"_s};
    v.ibanCountry = u"NO"_s;
    v.bbanLength = 11;
    return v;
}

Vocabulary danish()
{
    // Starts from norwegian and through it from swedish, so it keeps scale 10, decimal, encodings,
    // separators, currencyColumn, category, card and status from them; thousands is replaced by a
    // dot alone.
    Vocabulary v = norwegian();
    v.language = Language::Da;
    v.code = u"da"_s;
    v.locale = u"da_DK"_s;
    v.currency = u"DKK"_s;
    v.currencySigns = {u"kr."_s, u"DKK"_s};
    v.months = {u"jan"_s, u"feb"_s, u"mar"_s, u"apr"_s, u"maj"_s, u"jun"_s,
                u"jul"_s, u"aug"_s, u"sep"_s, u"okt"_s, u"nov"_s, u"dec"_s};
    v.invoiceWords = {u"Faktura"_s, u"Kundenr."_s};
    v.thousands = {u"."_s};
    // dmy(u'-') appears first and third; the last is year first with slashes.
    v.dateForms = {dmy(u'-'), dmy(u'.'), dmy(u'-'), ymd(u'/')};
    v.date = {u"Dato"_s, u"Bogført"_s, u"Bogføringsdato"_s};
    v.valueDate = {u"Rentedato"_s, u"Valør"_s};
    v.payee = {u"Modtager"_s, u"Modpart"_s, u"Navn"_s};
    v.description = {u"Tekst"_s, u"Beskrivelse"_s, u"Posteringstekst"_s};
    v.amount = {u"Beløb"_s, u"Beløb i DKK"_s};
    v.debit = {u"Hævet"_s, u"Udbetaling"_s};
    v.credit = {u"Indsat"_s, u"Indbetaling"_s};
    v.marker = {u"Retning"_s};
    v.balance = {u"Saldo"_s, u"Bogført saldo"_s};
    v.reference = {u"Reference"_s, u"Bilagsnummer"_s};
    v.iban = {u"Modkonto"_s};
    v.type = {u"Type"_s, u"Posteringstype"_s};
    v.ownAccount = {u"Kontonummer"_s, u"Konto"_s};
    // The only pair uses the same words as the first debit and credit headers.
    v.markers = {{u"Hævet"_s, u"Indsat"_s}};
    v.opening = {u"Primosaldo"_s, u"Saldo primo"_s};
    v.closing = {u"Ultimosaldo"_s, u"Saldo ultimo"_s};
    v.totals = {u"I alt"_s, u"Total"_s};
    v.pending = {u"Reserveret"_s, u"Afventer"_s};
    v.booked = {u"Bogført"_s};
    v.declined = {u"Afvist"_s, u"Annulleret"_s};
    v.time = {u"Tidspunkt"_s};
    v.foreignAmount = {u"Oprindeligt beløb"_s, u"Beløb i valuta"_s};
    v.check = {};
    v.fee = {u"Gebyr"_s};
    v.holder = {u"Kontohaver"_s};
    v.accountLabel = {u"Kontonummer:"_s};
    v.periodLabel = {u"Periode:"_s};
    v.holderLabel = {u"Kontohaver:"_s};
    v.createdLabel = {u"Udskrevet:"_s};
    v.title = {u"Kontoudtog"_s, u"Posteringer"_s};
    v.notes = {u"Reserverede beløb er ikke medtaget."_s};
    // "Overførsel" appears in both the third and the seventh list; "BS" in the second is two
    // letters.
    kinds(v, {{{u"Dankort-køb"_s, u"Visa/Dankort"_s},
               {u"Betalingsservice"_s, u"BS"_s},
               {u"Overførsel"_s, u"MobilePay"_s},
               {u"Hævning"_s, u"Kontanthævning"_s},
               {u"Gebyr"_s},
               {u"Løn"_s},
               {u"Overførsel"_s, u"Indbetaling"_s},
               {u"Tilbageførsel"_s},
               {u"Rente"_s}}});
    v.merchants = {u"Netto"_s, u"Føtex"_s, u"Irma"_s, u"7-Eleven"_s, u"DSB"_s, u"Matas"_s, u"Q8"_s, u"Bilka"_s};
    v.persons = {u"Søren Jensen"_s, u"Mette Nielsen"_s, u"Anders Madsen"_s};
    v.employers = {u"Nordisk Design ApS"_s, u"Aarhus Kommune"_s};
    v.utilities = {u"Ørsted"_s, u"TDC Net"_s, u"Tryg Forsikring"_s};
    v.landlords = {u"KAB Bolig"_s};
    v.cities = {u"KØBENHAVN"_s, u"AARHUS"_s, u"ODENSE"_s};
    v.categories = {u"Dagligvarer"_s, u"Transport"_s, u"Restaurant"_s,  u"Indkøb"_s,
                    u"Bolig"_s,       u"Indkomst"_s,  u"Overførsler"_s, u"Gebyrer"_s};
    v.feeLabels = {u"Kortgebyr"_s};
    v.interestLabels = {u"Renter"_s};
    v.atmLabels = {u"Kontanthævning"_s};
    v.salaryWords = {u"Løn"_s};
    v.rentWords = {u"Husleje"_s};
    v.refundWords = {u"Tilbagebetaling"_s};
    v.ibanCountry = u"DK"_s;
    v.bbanLength = 14;
    return v;
}

Vocabulary finnish()
{
    // Starts from swedish and keeps its decimal, thousands, encodings and separators; it sets its
    // own scale of 1 in place of swedish()'s 10.
    Vocabulary v = swedish();
    v.language = Language::Fi;
    v.code = u"fi"_s;
    v.locale = u"fi_FI"_s;
    v.currency = u"EUR"_s;
    v.currencySigns = {u"€"_s, u"EUR"_s};
    v.scale = 1;
    // dmy(u'.') first and fourth, with an unpadded day-first form and year first with dashes
    // between.
    v.dateForms = {dmy(u'.'), dmy(u'.', false, false), ymd(u'-'), dmy(u'.')};
    // Word stems without dots, some longer than three letters.
    v.months = {u"tammi"_s, u"helmi"_s, u"maalis"_s, u"huhti"_s, u"touko"_s,  u"kesä"_s,
                u"heinä"_s, u"elo"_s,   u"syys"_s,   u"loka"_s,  u"marras"_s, u"joulu"_s};
    v.date = {u"Kirjauspäivä"_s, u"Päivämäärä"_s, u"Tapahtumapäivä"_s};
    v.valueDate = {u"Arvopäivä"_s, u"Maksupäivä"_s};
    v.currencyColumn = {u"Valuutta"_s};
    v.payee = {u"Saaja/Maksaja"_s, u"Saaja"_s, u"Maksaja"_s};
    v.description = {u"Selite"_s, u"Viesti"_s, u"Tapahtuma"_s};
    v.amount = {u"Määrä"_s, u"Määrä EUROA"_s, u"Summa"_s};
    v.debit = {u"Veloitus"_s, u"Nosto"_s};
    v.credit = {u"Hyvitys"_s, u"Pano"_s};
    v.marker = {u"Tyyppi"_s};
    v.balance = {u"Saldo"_s, u"Tilin saldo"_s};
    v.category = {u"Kategoria"_s};
    v.reference = {u"Viite"_s, u"Arkistointitunnus"_s};
    v.iban = {u"Saajan tilinumero"_s, u"Tilinumero"_s};
    v.card = {u"Kortin numero"_s};
    v.type = {u"Laji"_s, u"Tapahtumalaji"_s};
    v.status = {u"Tila"_s};
    v.ownAccount = {u"Oma tili"_s, u"Tili"_s};
    // The only pair uses the same words as the first debit and credit headers.
    v.markers = {{u"Veloitus"_s, u"Hyvitys"_s}};
    v.opening = {u"Alkusaldo"_s};
    v.closing = {u"Loppusaldo"_s};
    v.totals = {u"Yhteensä"_s};
    v.pending = {u"Varaus"_s, u"Katevaraus"_s};
    v.booked = {u"Kirjattu"_s};
    v.declined = {u"Hylätty"_s, u"Peruttu"_s};
    v.time = {u"Aika"_s};
    v.foreignAmount = {u"Alkuperäinen summa"_s, u"Valuuttamäärä"_s};
    v.check = {};
    v.fee = {u"Palkkio"_s, u"Kulut"_s};
    v.holder = {u"Tilinomistaja"_s};
    v.accountLabel = {u"Tilinumero:"_s};
    v.periodLabel = {u"Aikaväli:"_s};
    v.holderLabel = {u"Tilinomistaja:"_s};
    v.createdLabel = {u"Tulostettu:"_s};
    v.title = {u"Tilitapahtumat"_s, u"Tiliote"_s};
    v.notes = {u"Katevaraukset eivät näy tapahtumissa."_s};
    // "Tilisiirto" appears in both the third and the seventh list.
    kinds(v, {{{u"Korttiosto"_s, u"KORTTIOSTO"_s},
               {u"Suoramaksu"_s, u"E-lasku"_s},
               {u"Tilisiirto"_s, u"MobilePay"_s},
               {u"Käteisnosto"_s, u"Otto"_s},
               {u"Palvelumaksu"_s},
               {u"Palkka"_s},
               {u"Tilisiirto"_s, u"Pano"_s},
               {u"Hyvitys"_s, u"Palautus"_s},
               {u"Korko"_s}}});
    v.merchants = {u"K-Market"_s, u"S-Market"_s, u"Prisma"_s,   u"Alko"_s,
                   u"HSL"_s,      u"Neste"_s,    u"Tokmanni"_s, u"R-kioski"_s};
    v.persons = {u"Matti Virtanen"_s, u"Liisa Korhonen"_s, u"Jukka Mäkinen"_s};
    v.employers = {u"Saimaa Tekniikka Oy"_s, u"Tampereen kaupunki"_s};
    v.utilities = {u"Helen Oy"_s, u"Elisa Oyj"_s, u"LähiTapiola"_s};
    v.landlords = {u"SATO Kodit"_s};
    v.cities = {u"HELSINKI"_s, u"TAMPERE"_s, u"TURKU"_s};
    v.categories = {u"Ruoka"_s,    u"Liikenne"_s, u"Ravintolat"_s, u"Ostokset"_s,
                    u"Asuminen"_s, u"Tulot"_s,    u"Siirrot"_s,    u"Pankkimaksut"_s};
    v.feeLabels = {u"Palvelumaksu"_s, u"Korttimaksu"_s};
    v.interestLabels = {u"Talletuskorko"_s};
    v.atmLabels = {u"Käteisnosto"_s};
    v.salaryWords = {u"Palkka"_s};
    v.rentWords = {u"Vuokra"_s};
    v.invoiceWords = {u"Lasku"_s, u"Viite"_s};
    v.refundWords = {u"Palautus"_s};
    v.ibanCountry = u"FI"_s;
    v.bbanLength = 14;
    return v;
}

Vocabulary polish()
{
    // Built from an empty Vocabulary, so any field not set here keeps Vocabulary's defaults.
    Vocabulary v;
    v.language = Language::Pl;
    v.code = u"pl"_s;
    v.locale = u"pl_PL"_s;
    v.currency = u"PLN"_s;
    v.currencySigns = {u"zł"_s, u"PLN"_s};
    v.decimal = u',';
    v.thousands = {u" "_s, u"\u00A0"_s};
    v.scale = 4;
    // Windows1250 is two of four entries; plainEncoding still gives Utf8 for this language.
    v.encodings = {Encoding::Windows1250, Encoding::Windows1250, Encoding::Utf8, Encoding::Utf8Bom};
    v.separators = {u';', u';', u',', u'\t'};
    // Year first with dashes, then dots twice (first and last day-first entries) around a dashed
    // form; no named form, though months are set.
    v.dateForms = {ymd(u'-'), dmy(u'.'), dmy(u'-'), dmy(u'.')};
    v.months = {u"sty"_s, u"lut"_s, u"mar"_s, u"kwi"_s, u"maj"_s, u"cze"_s,
                u"lip"_s, u"sie"_s, u"wrz"_s, u"paź"_s, u"lis"_s, u"gru"_s};
    v.date = {u"Data operacji"_s, u"Data księgowania"_s, u"Data transakcji"_s, u"Data"_s};
    v.valueDate = {u"Data waluty"_s, u"Data rozliczenia"_s};
    v.payee = {u"Nadawca / Odbiorca"_s, u"Odbiorca"_s, u"Kontrahent"_s, u"Nazwa kontrahenta"_s};
    v.description = {u"Opis operacji"_s, u"Tytuł"_s, u"Opis"_s, u"Szczegóły"_s};
    v.amount = {u"Kwota"_s, u"Kwota operacji"_s, u"Kwota transakcji"_s};
    v.debit = {u"Obciążenia"_s, u"Wypłaty"_s, u"Kwota obciążenia"_s};
    v.credit = {u"Uznania"_s, u"Wpłaty"_s, u"Kwota uznania"_s};
    v.marker = {u"Strona"_s, u"Typ"_s};
    v.balance = {u"Saldo"_s, u"Saldo po operacji"_s, u"Saldo po transakcji"_s};
    v.currencyColumn = {u"Waluta"_s};
    v.category = {u"Kategoria"_s};
    v.reference = {u"Numer referencyjny"_s, u"Nr ref."_s, u"Identyfikator transakcji"_s};
    v.iban = {u"Numer rachunku"_s, u"Rachunek kontrahenta"_s, u"Konto"_s};
    v.card = {u"Numer karty"_s};
    v.type = {u"Typ transakcji"_s, u"Rodzaj operacji"_s};
    v.status = {u"Status"_s};
    v.ownAccount = {u"Rachunek"_s, u"Numer rachunku własnego"_s};
    // The second pair is short words, "Wn" and "Ma", both under three letters.
    v.markers = {{u"Obciążenie"_s, u"Uznanie"_s}, {u"Wn"_s, u"Ma"_s}};
    v.opening = {u"Saldo początkowe"_s, u"Saldo otwarcia"_s};
    v.closing = {u"Saldo końcowe"_s, u"Saldo zamknięcia"_s};
    v.totals = {u"Suma"_s, u"Razem"_s, u"Suma obciążeń"_s};
    v.pending = {u"Oczekująca"_s, u"Blokada"_s, u"W realizacji"_s};
    v.booked = {u"Zaksięgowana"_s, u"Wykonana"_s};
    v.declined = {u"Odrzucona"_s, u"Anulowana"_s};
    v.time = {u"Godzina"_s};
    v.foreignAmount = {u"Kwota w walucie"_s, u"Kwota oryginalna"_s};
    v.check = {};
    v.fee = {u"Prowizja"_s, u"Opłata"_s};
    v.holder = {u"Właściciel rachunku"_s};
    v.accountLabel = {u"Numer rachunku:"_s, u"Rachunek:"_s};
    v.periodLabel = {u"Okres:"_s, u"Za okres"_s};
    v.holderLabel = {u"Właściciel:"_s};
    v.createdLabel = {u"Data wygenerowania:"_s};
    v.title = {u"Historia transakcji"_s, u"Zestawienie operacji"_s};
    v.notes = {u"Operacje oczekujące nie są uwzględnione."_s};
    // "Przelew przychodzący" appears in both the sixth and the seventh list.
    kinds(v, {{{u"Płatność kartą"_s, u"Transakcja kartą"_s, u"ZAKUP PRZY UŻYCIU KARTY"_s},
               {u"Polecenie zapłaty"_s},
               {u"Przelew wychodzący"_s, u"Przelew na telefon BLIK"_s},
               {u"Wypłata z bankomatu"_s, u"Wypłata gotówki"_s},
               {u"Opłata"_s, u"Prowizja"_s},
               {u"Przelew przychodzący"_s, u"Wynagrodzenie"_s},
               {u"Przelew przychodzący"_s, u"Przelew przych."_s},
               {u"Zwrot"_s, u"Zwrot płatności kartą"_s},
               {u"Kapitalizacja odsetek"_s}}});
    v.merchants = {u"Biedronka"_s, u"Żabka"_s,   u"Lidl Sp. z o.o."_s, u"Orlen"_s,
                   u"Rossmann"_s,  u"Allegro"_s, u"PKP Intercity"_s,   u"Empik"_s};
    v.persons = {u"Jan Kowalski"_s, u"Anna Nowak"_s, u"Piotr Wiśniewski"_s};
    // A name ending in "Sp. z o.o.": words() drops every piece of that form, as each is under
    // three letters after bare().
    v.employers = {u"Przedsiębiorstwo Budowlane Sp. z o.o."_s, u"Urząd Miasta Krakowa"_s};
    v.utilities = {u"PGE Obrót"_s, u"Orange Polska"_s, u"PZU"_s, u"Tauron"_s};
    v.landlords = {u"Spółdzielnia Mieszkaniowa Wola"_s};
    v.cities = {u"WARSZAWA"_s, u"KRAKÓW"_s, u"GDAŃSK"_s, u"ŁÓDŹ"_s};
    v.categories = {u"Żywność"_s,    u"Transport"_s, u"Restauracje"_s, u"Zakupy"_s,
                    u"Mieszkanie"_s, u"Wpływy"_s,    u"Przelewy"_s,    u"Opłaty"_s};
    v.feeLabels = {u"Opłata za prowadzenie rachunku"_s, u"Opłata za kartę"_s};
    v.interestLabels = {u"Kapitalizacja odsetek"_s};
    v.atmLabels = {u"Wypłata z bankomatu"_s};
    v.salaryWords = {u"Wynagrodzenie"_s, u"Pensja"_s};
    v.rentWords = {u"Czynsz"_s};
    // "FV" is two letters.
    v.invoiceWords = {u"Faktura"_s, u"FV"_s};
    v.refundWords = {u"Zwrot"_s};
    v.ibanCountry = u"PL"_s;
    v.bbanLength = 24;
    return v;
}

Vocabulary czech()
{
    // Built from an empty Vocabulary, so any field not set here keeps Vocabulary's defaults.
    Vocabulary v;
    v.language = Language::Cs;
    v.code = u"cs"_s;
    v.locale = u"cs_CZ"_s;
    v.currency = u"CZK"_s;
    v.currencySigns = {u"Kč"_s, u"CZK"_s};
    v.decimal = u',';
    v.thousands = {u" "_s, u"\u00A0"_s};
    v.scale = 25;
    // Windows1250 first and once; plainEncoding gives Utf8 for this language.
    v.encodings = {Encoding::Windows1250, Encoding::Utf8, Encoding::Utf8Bom};
    v.separators = {u';', u';', u',', u'\t'};
    // Day-first with dots, the same unpadded, then year first with dashes.
    v.dateForms = {dmy(u'.'), dmy(u'.', false, false), ymd(u'-')};
    v.months = {u"led"_s, u"úno"_s, u"bře"_s, u"dub"_s, u"kvě"_s, u"čvn"_s,
                u"čvc"_s, u"srp"_s, u"zář"_s, u"říj"_s, u"lis"_s, u"pro"_s};
    v.date = {u"Datum"_s, u"Datum zaúčtování"_s, u"Datum provedení"_s, u"Datum transakce"_s};
    v.valueDate = {u"Datum splatnosti"_s, u"Valuta"_s};
    v.payee = {u"Název protiúčtu"_s, u"Protistrana"_s, u"Název obchodníka"_s, u"Příjemce"_s};
    v.description = {u"Popis"_s, u"Zpráva pro příjemce"_s, u"Poznámka"_s, u"Popis transakce"_s};
    v.amount = {u"Částka"_s, u"Objem"_s, u"Částka v CZK"_s};
    v.debit = {u"Odepsáno"_s, u"Výdaj"_s, u"Debet"_s};
    v.credit = {u"Připsáno"_s, u"Příjem"_s, u"Kredit"_s};
    v.marker = {u"Směr"_s, u"Typ pohybu"_s};
    v.balance = {u"Zůstatek"_s, u"Zůstatek po transakci"_s};
    v.currencyColumn = {u"Měna"_s};
    v.category = {u"Kategorie"_s};
    v.reference = {u"Variabilní symbol"_s, u"ID pohybu"_s, u"ID transakce"_s};
    v.iban = {u"Protiúčet"_s, u"Číslo protiúčtu"_s};
    v.card = {u"Číslo karty"_s};
    v.type = {u"Typ transakce"_s, u"Typ"_s};
    v.status = {u"Stav"_s};
    v.ownAccount = {u"Číslo účtu"_s, u"Účet"_s};
    v.markers = {{u"Odchozí"_s, u"Příchozí"_s}, {u"Debet"_s, u"Kredit"_s}};
    v.opening = {u"Počáteční zůstatek"_s, u"Počáteční stav"_s};
    v.closing = {u"Konečný zůstatek"_s, u"Konečný stav"_s};
    v.totals = {u"Celkem"_s, u"Součet"_s};
    v.pending = {u"Čeká na zpracování"_s, u"Blokováno"_s};
    v.booked = {u"Zaúčtováno"_s, u"Provedeno"_s};
    v.declined = {u"Zamítnuto"_s, u"Zrušeno"_s};
    v.time = {u"Čas"_s};
    v.foreignAmount = {u"Původní částka"_s, u"Částka v cizí měně"_s};
    v.check = {};
    v.fee = {u"Poplatek"_s};
    v.holder = {u"Majitel účtu"_s};
    v.accountLabel = {u"Číslo účtu:"_s};
    v.periodLabel = {u"Období:"_s};
    v.holderLabel = {u"Majitel účtu:"_s};
    v.createdLabel = {u"Vytvořeno:"_s};
    v.title = {u"Výpis pohybů"_s, u"Pohyby na účtu"_s};
    v.notes = {u"Blokované částky nejsou zahrnuty."_s};
    // "Příchozí úhrada" appears in both the sixth and the seventh list.
    kinds(v, {{{u"Platba kartou"_s, u"Karetní transakce"_s},
               {u"Inkaso"_s, u"SIPO"_s},
               {u"Odchozí úhrada"_s, u"Trvalý příkaz"_s},
               {u"Výběr z bankomatu"_s},
               {u"Poplatek"_s, u"Poplatek za vedení účtu"_s},
               {u"Příchozí úhrada"_s, u"Mzda"_s},
               {u"Příchozí úhrada"_s},
               {u"Vrácení platby"_s, u"Refundace"_s},
               {u"Připsaný úrok"_s}}});
    v.merchants = {u"Albert"_s,    u"Billa"_s,       u"Tesco Stores ČR"_s, u"Kaufland"_s,
                   u"Rohlík.cz"_s, u"České dráhy"_s, u"Benzina"_s,         u"dm drogerie"_s};
    v.persons = {u"Jan Novák"_s, u"Petra Svobodová"_s, u"Tomáš Dvořák"_s};
    // Names end in short legal forms such as "a.s.", which words() drops as under three letters.
    v.employers = {u"Strojírny Brno a.s."_s, u"Magistrát města Plzně"_s};
    v.utilities = {u"ČEZ Prodej"_s, u"O2 Czech Republic"_s, u"Kooperativa"_s, u"Pražská plynárenská"_s};
    v.landlords = {u"Bytové družstvo Lipová"_s};
    v.cities = {u"PRAHA"_s, u"BRNO"_s, u"OSTRAVA"_s};
    v.categories = {u"Potraviny"_s, u"Doprava"_s, u"Restaurace"_s, u"Nákupy"_s,
                    u"Bydlení"_s,   u"Příjmy"_s,  u"Převody"_s,    u"Poplatky"_s};
    v.feeLabels = {u"Poplatek za vedení účtu"_s, u"Poplatek za kartu"_s};
    v.interestLabels = {u"Připsaný úrok"_s};
    v.atmLabels = {u"Výběr z bankomatu"_s};
    v.salaryWords = {u"Mzda"_s, u"Výplata"_s};
    v.rentWords = {u"Nájem"_s};
    // "VS" is two letters.
    v.invoiceWords = {u"Faktura"_s, u"VS"_s};
    v.refundWords = {u"Vrácení"_s};
    v.ibanCountry = u"CZ"_s;
    v.bbanLength = 20;
    return v;
}

Vocabulary hungarian()
{
    // Built from an empty Vocabulary. One of the two builders that set decimals, with japanese;
    // both set it to 0.
    Vocabulary v;
    v.language = Language::Hu;
    v.code = u"hu"_s;
    v.locale = u"hu_HU"_s;
    v.currency = u"HUF"_s;
    v.currencySigns = {u"Ft"_s, u"HUF"_s};
    v.decimal = u',';
    v.thousands = {u" "_s, u"\u00A0"_s}; // "2.127" would read as two forints
    v.scale = 400;
    v.decimals = 0;
    v.encodings = {Encoding::Windows1250, Encoding::Utf8, Encoding::Utf8Bom};
    v.separators = {u';', u';', u',', u'\t'};
    // A copy of ymd(u'.') with trailingDot set; it is the only form with that flag.
    DateForm dotted = ymd(u'.');
    dotted.trailingDot = true;
    // ymd(u'.') first and fourth, the trailing-dot form second, dashes third.
    v.dateForms = {ymd(u'.'), dotted, ymd(u'-'), ymd(u'.')};
    // Every abbreviation ends in a dot, some longer than three letters.
    v.months = {u"jan."_s, u"febr."_s, u"márc."_s,  u"ápr."_s, u"máj."_s, u"jún."_s,
                u"júl."_s, u"aug."_s,  u"szept."_s, u"okt."_s, u"nov."_s, u"dec."_s};
    v.date = {u"Könyvelés dátuma"_s, u"Tranzakció dátuma"_s, u"Dátum"_s, u"Könyvelési nap"_s};
    v.valueDate = {u"Értéknap"_s, u"Értéknap dátuma"_s};
    v.payee = {u"Partner neve"_s, u"Kedvezményezett"_s, u"Partner"_s, u"Ellenoldali név"_s};
    v.description = {u"Közlemény"_s, u"Leírás"_s, u"Megjegyzés"_s};
    v.amount = {u"Összeg"_s, u"Tranzakció összege"_s, u"Összeg (HUF)"_s};
    v.debit = {u"Terhelés"_s, u"Kiadás"_s};
    v.credit = {u"Jóváírás"_s, u"Bevétel"_s};
    v.marker = {u"Irány"_s, u"Terhelés/Jóváírás"_s};
    v.balance = {u"Egyenleg"_s, u"Számla egyenlege"_s};
    v.currencyColumn = {u"Pénznem"_s, u"Deviza"_s};
    v.category = {u"Kategória"_s};
    v.reference = {u"Tranzakció azonosító"_s, u"Azonosító"_s};
    v.iban = {u"Partner számlaszáma"_s, u"Ellenoldali számlaszám"_s};
    v.card = {u"Kártyaszám"_s};
    v.type = {u"Tranzakció típusa"_s, u"Típus"_s};
    v.status = {u"Állapot"_s, u"Státusz"_s};
    v.ownAccount = {u"Számlaszám"_s, u"Számla"_s};
    // The second pair is single letters.
    v.markers = {{u"Terhelés"_s, u"Jóváírás"_s}, {u"T"_s, u"J"_s}};
    v.opening = {u"Nyitó egyenleg"_s};
    v.closing = {u"Záró egyenleg"_s};
    v.totals = {u"Összesen"_s, u"Forgalom összesen"_s};
    v.pending = {u"Függőben"_s, u"Zárolt"_s, u"Foglalás"_s};
    v.booked = {u"Könyvelt"_s, u"Teljesítve"_s};
    v.declined = {u"Elutasítva"_s, u"Visszavonva"_s};
    v.time = {u"Időpont"_s};
    v.foreignAmount = {u"Eredeti összeg"_s, u"Devizaösszeg"_s};
    v.check = {};
    v.fee = {u"Díj"_s, u"Jutalék"_s};
    v.holder = {u"Számlatulajdonos"_s};
    v.accountLabel = {u"Számlaszám:"_s};
    v.periodLabel = {u"Időszak:"_s};
    v.holderLabel = {u"Számlatulajdonos:"_s};
    v.createdLabel = {u"Készült:"_s};
    v.title = {u"Számlatörténet"_s, u"Tranzakciós lista"_s};
    v.notes = {u"A függő tételek nem szerepelnek."_s};
    // "Jóváírás" appears in the sixth and seventh lists and is also the first credit header and a
    // marker word.
    kinds(v, {{{u"Kártyás vásárlás"_s, u"Vásárlás kártyával"_s},
               {u"Csoportos beszedés"_s},
               {u"Átutalás"_s, u"Azonnali átutalás"_s},
               {u"Készpénzfelvétel"_s, u"ATM készpénzfelvétel"_s},
               {u"Számlavezetési díj"_s, u"Díj"_s},
               {u"Munkabér"_s, u"Jóváírás"_s},
               {u"Bejövő átutalás"_s, u"Jóváírás"_s},
               {u"Visszatérítés"_s},
               {u"Kamatjóváírás"_s}}});
    v.merchants = {u"Spar Magyarország"_s,
                   u"Tesco Hipermarket"_s,
                   u"MOL Töltőállomás"_s,
                   u"BKK"_s,
                   u"Rossmann"_s,
                   u"Auchan"_s,
                   u"Libri"_s,
                   u"Penny Market"_s};
    v.persons = {u"Nagy István"_s, u"Kovács Éva"_s, u"Tóth Gábor"_s};
    v.employers = {u"Duna Gépgyártó Kft."_s, u"Budapest Főváros"_s};
    v.utilities = {u"MVM Next"_s, u"Magyar Telekom"_s, u"Fővárosi Vízművek"_s, u"Allianz Hungária"_s};
    v.landlords = {u"Lakásszövetkezet Buda"_s};
    v.cities = {u"BUDAPEST"_s, u"DEBRECEN"_s, u"SZEGED"_s};
    v.categories = {u"Élelmiszer"_s, u"Közlekedés"_s, u"Étterem"_s,   u"Vásárlás"_s,
                    u"Lakhatás"_s,   u"Bevétel"_s,    u"Átvezetés"_s, u"Banki díjak"_s};
    v.feeLabels = {u"Számlavezetési díj"_s, u"Kártyadíj"_s};
    v.interestLabels = {u"Kamatjóváírás"_s};
    v.atmLabels = {u"Készpénzfelvétel"_s};
    v.salaryWords = {u"Munkabér"_s, u"Fizetés"_s};
    v.rentWords = {u"Albérlet"_s};
    v.invoiceWords = {u"Számla"_s};
    v.refundWords = {u"Visszatérítés"_s};
    v.ibanCountry = u"HU"_s;
    v.bbanLength = 24;
    return v;
}

Vocabulary lithuanian()
{
    // Built from an empty Vocabulary, so any field not set here keeps Vocabulary's defaults.
    Vocabulary v;
    v.language = Language::Lt;
    v.code = u"lt"_s;
    v.locale = u"lt_LT"_s;
    v.currency = u"EUR"_s;
    v.currencySigns = {u"EUR"_s, u"€"_s};
    v.decimal = u',';
    // An ordinary space only, without the no-break space some other lists add.
    v.thousands = {u" "_s};
    // UTF forms only, with no Windows code page; plainEncoding gives Utf8 for this language.
    v.encodings = {Encoding::Utf8, Encoding::Utf8Bom, Encoding::Utf16LeBom};
    // A comma first, then a semicolon twice and a tab.
    v.separators = {u',', u';', u';', u'\t'};
    // ymd(u'-') twice, then year first with dots; no named form, though months are set.
    v.dateForms = {ymd(u'-'), ymd(u'-'), ymd(u'.')};
    v.months = {u"saus."_s, u"vas."_s,  u"kov."_s,  u"bal."_s,  u"geg."_s,   u"birž."_s,
                u"liep."_s, u"rugp."_s, u"rugs."_s, u"spal."_s, u"lapkr."_s, u"gruod."_s};
    v.date = {u"Data"_s, u"Operacijos data"_s, u"Įrašo data"_s};
    v.valueDate = {u"Vertės data"_s, u"Įskaitymo data"_s};
    v.payee = {u"Gavėjas"_s, u"Gavėjas / mokėtojas"_s, u"Mokėtojas arba gavėjas"_s};
    v.description = {u"Paaiškinimai"_s, u"Mokėjimo paskirtis"_s, u"Aprašymas"_s};
    v.amount = {u"Suma"_s, u"Suma EUR"_s};
    v.debit = {u"Debetas"_s, u"Išlaidos"_s};
    v.credit = {u"Kreditas"_s, u"Pajamos"_s};
    v.marker = {u"D/K"_s, u"Debetas/Kreditas"_s};
    v.balance = {u"Likutis"_s, u"Likutis po operacijos"_s};
    v.currencyColumn = {u"Valiuta"_s};
    v.category = {u"Kategorija"_s};
    v.reference = {u"Įrašo ID"_s, u"Dokumento Nr."_s, u"Įmokos kodas"_s};
    v.iban = {u"Gavėjo sąskaita"_s, u"Sąskaita"_s};
    v.card = {u"Kortelės numeris"_s};
    v.type = {u"Operacijos tipas"_s, u"Kodas"_s};
    v.status = {u"Būsena"_s};
    v.ownAccount = {u"Kliento sąskaita"_s, u"Sąskaitos numeris"_s};
    // The only pair is single letters.
    v.markers = {{u"D"_s, u"K"_s}};
    v.opening = {u"Pradinis likutis"_s, u"Likutis pradžiai"_s};
    v.closing = {u"Galutinis likutis"_s, u"Likutis pabaigai"_s};
    v.totals = {u"Apyvarta"_s, u"Iš viso"_s};
    v.pending = {u"Laukiama"_s, u"Rezervuota"_s};
    v.booked = {u"Įvykdyta"_s};
    v.declined = {u"Atmesta"_s, u"Atšaukta"_s};
    v.time = {u"Laikas"_s};
    v.foreignAmount = {u"Pradinė suma"_s, u"Suma valiuta"_s};
    v.check = {};
    v.fee = {u"Mokestis"_s};
    v.holder = {u"Sąskaitos savininkas"_s};
    v.accountLabel = {u"Sąskaita:"_s};
    v.periodLabel = {u"Laikotarpis:"_s};
    v.holderLabel = {u"Klientas:"_s};
    v.createdLabel = {u"Sukurta:"_s};
    v.title = {u"Sąskaitos išrašas"_s};
    v.notes = {u"Rezervuotos sumos neįtrauktos."_s};
    // "Pavedimas" appears in both the third and the sixth list.
    kinds(v, {{{u"Mokėjimas kortele"_s, u"Pirkinys"_s},
               {u"Tiesioginis debetas"_s},
               {u"Pavedimas"_s, u"Mokėjimas"_s},
               {u"Grynųjų išėmimas"_s},
               {u"Paslaugų mokestis"_s, u"Mokestis"_s},
               {u"Darbo užmokestis"_s, u"Pavedimas"_s},
               {u"Gautas pavedimas"_s},
               {u"Grąžinimas"_s},
               {u"Palūkanos"_s}}});
    // K serves Card, Atm and Refund, and MK both transfer kinds and Salary.
    v.kindCode[int(Kind::Card)] = {u"K"_s};
    v.kindCode[int(Kind::DirectDebit)] = {u"TD"_s};
    v.kindCode[int(Kind::TransferOut)] = {u"MK"_s};
    v.kindCode[int(Kind::Atm)] = {u"K"_s};
    v.kindCode[int(Kind::Fee)] = {u"M"_s};
    v.kindCode[int(Kind::Salary)] = {u"MK"_s};
    v.kindCode[int(Kind::TransferIn)] = {u"MK"_s};
    v.kindCode[int(Kind::Refund)] = {u"K"_s};
    v.kindCode[int(Kind::Interest)] = {u"P"_s};
    v.merchants = {u"Maxima LT"_s, u"Rimi Lietuva"_s, u"Iki"_s,     u"Circle K Lietuva"_s,
                   u"Bolt"_s,      u"Eurovaistinė"_s, u"Senukai"_s, u"Norfa"_s};
    v.persons = {u"Jonas Kazlauskas"_s, u"Rūta Petrauskienė"_s, u"Tomas Jankauskas"_s};
    v.employers = {u"UAB Baltijos sistemos"_s, u"Vilniaus miesto savivaldybė"_s};
    v.utilities = {u"Ignitis"_s, u"Telia Lietuva"_s, u"Vilniaus vandenys"_s};
    v.landlords = {u"UAB Būsto nuoma"_s};
    v.cities = {u"VILNIUS"_s, u"KAUNAS"_s, u"KLAIPĖDA"_s};
    v.categories = {u"Maistas"_s, u"Transportas"_s, u"Restoranai"_s, u"Apsipirkimas"_s,
                    u"Būstas"_s,  u"Pajamos"_s,     u"Pervedimai"_s, u"Mokesčiai"_s};
    v.feeLabels = {u"Sąskaitos aptarnavimo mokestis"_s};
    v.interestLabels = {u"Palūkanos"_s};
    v.atmLabels = {u"Grynųjų išėmimas"_s};
    v.salaryWords = {u"Darbo užmokestis"_s, u"Atlyginimas"_s};
    v.rentWords = {u"Nuoma"_s};
    v.invoiceWords = {u"Sąskaita faktūra"_s};
    v.refundWords = {u"Grąžinimas"_s};
    v.ibanCountry = u"LT"_s;
    v.bbanLength = 16;
    return v;
}

Vocabulary russian()
{
    // Built from an empty Vocabulary, so any field not set here keeps Vocabulary's defaults.
    Vocabulary v;
    v.language = Language::Ru;
    v.code = u"ru"_s;
    v.locale = u"ru_RU"_s;
    v.currency = u"RUB"_s;
    // Three signs, one of them an abbreviation ending in a dot.
    v.currencySigns = {u"₽"_s, u"RUB"_s, u"руб."_s};
    v.decimal = u',';
    v.thousands = {u" "_s, u"\u00A0"_s};
    v.scale = 90;
    // UTF forms only, including Utf16Le without a byte-order mark, as in the German list.
    v.encodings = {Encoding::Utf8, Encoding::Utf8Bom, Encoding::Utf16LeBom, Encoding::Utf16Le};
    v.separators = {u';', u';', u',', u'\t'};
    // The third entry is timed(dmy(u'.')), the day-first form with time set; no named form, though
    // months are set.
    v.dateForms = {dmy(u'.'), dmy(u'.'), timed(dmy(u'.')), ymd(u'-')};
    v.months = {u"янв"_s, u"фев"_s, u"мар"_s, u"апр"_s, u"мая"_s, u"июн"_s,
                u"июл"_s, u"авг"_s, u"сен"_s, u"окт"_s, u"ноя"_s, u"дек"_s};
    v.date = {u"Дата операции"_s, u"Дата"_s, u"Дата проводки"_s};
    v.valueDate = {u"Дата платежа"_s, u"Дата списания"_s};
    v.payee = {u"Контрагент"_s, u"Получатель"_s, u"Наименование контрагента"_s};
    v.description = {u"Описание"_s, u"Назначение платежа"_s, u"Описание операции"_s};
    v.amount = {u"Сумма операции"_s, u"Сумма"_s, u"Сумма в валюте счёта"_s};
    v.debit = {u"Расход"_s, u"Списание"_s, u"Дебет"_s};
    v.credit = {u"Приход"_s, u"Поступление"_s, u"Кредит"_s};
    v.marker = {u"Тип операции"_s, u"Дебет/Кредит"_s};
    v.balance = {u"Остаток"_s, u"Баланс"_s, u"Остаток после операции"_s};
    v.currencyColumn = {u"Валюта"_s, u"Валюта операции"_s};
    v.category = {u"Категория"_s};
    v.reference = {u"Номер документа"_s, u"Номер операции"_s};
    v.iban = {u"Счёт контрагента"_s, u"Счёт получателя"_s};
    v.card = {u"Номер карты"_s, u"Карта"_s};
    v.type = {u"Вид операции"_s, u"Тип"_s};
    v.status = {u"Статус"_s};
    v.ownAccount = {u"Номер счёта"_s, u"Счёт"_s};
    // Three pairs; the first two use the same words as the first debit and credit headers.
    v.markers = {{u"Расход"_s, u"Приход"_s}, {u"Дебет"_s, u"Кредит"_s}, {u"Списание"_s, u"Зачисление"_s}};
    v.opening = {u"Входящий остаток"_s, u"Остаток на начало периода"_s};
    v.closing = {u"Исходящий остаток"_s, u"Остаток на конец периода"_s};
    v.totals = {u"Итого"_s, u"Обороты за период"_s};
    v.pending = {u"В обработке"_s, u"Заблокировано"_s, u"Ожидает"_s};
    // "OK" is two letters, shorter than the other booked words.
    v.booked = {u"Исполнено"_s, u"OK"_s};
    v.declined = {u"Отклонено"_s, u"Отменено"_s};
    v.time = {u"Время"_s, u"Время операции"_s};
    v.foreignAmount = {u"Сумма в валюте операции"_s, u"Сумма платежа"_s};
    v.check = {};
    v.fee = {u"Комиссия"_s};
    v.holder = {u"Владелец счёта"_s};
    v.accountLabel = {u"Номер счёта:"_s, u"Счёт:"_s};
    v.periodLabel = {u"Период:"_s, u"За период"_s};
    v.holderLabel = {u"Владелец счёта:"_s, u"Клиент:"_s};
    v.createdLabel = {u"Дата формирования:"_s};
    v.title = {u"Выписка по счёту"_s, u"Операции по карте"_s};
    v.notes = {u"Операции в обработке не отражены."_s};
    kinds(v, {{{u"Оплата картой"_s, u"Покупка"_s},
               {u"Автоплатёж"_s},
               {u"Перевод"_s, u"Перевод по СБП"_s},
               {u"Снятие наличных"_s},
               {u"Комиссия"_s, u"Плата за обслуживание"_s},
               {u"Зарплата"_s, u"Зачисление заработной платы"_s},
               {u"Перевод"_s, u"Входящий перевод"_s},
               {u"Возврат покупки"_s},
               {u"Проценты на остаток"_s}}});
    v.merchants = {u"Пятёрочка"_s,    u"Перекрёсток"_s, u"Магнит"_s, u"ВкусВилл"_s,
                   u"Яндекс Такси"_s, u"Лукойл"_s,      u"Ozon"_s,   u"Wildberries"_s};
    v.persons = {u"Иванов Иван Иванович"_s, u"Петрова Анна"_s, u"Смирнов Алексей"_s};
    v.employers = {u"ООО Северный Ветер"_s, u"АО Техносила"_s};
    v.utilities = {u"Мосэнергосбыт"_s, u"МТС"_s, u"Ростелеком"_s};
    v.landlords = {u"ИП Кузнецова"_s};
    // City names in Latin letters, while the other texts of this vocabulary are in Cyrillic.
    v.cities = {u"MOSCOW"_s, u"SANKT-PETERBURG"_s, u"KAZAN"_s};
    v.categories = {u"Супермаркеты"_s, u"Транспорт"_s,  u"Рестораны"_s, u"Покупки"_s,
                    u"ЖКХ"_s,          u"Пополнения"_s, u"Переводы"_s,  u"Комиссии"_s};
    v.feeLabels = {u"Плата за обслуживание"_s, u"Комиссия за перевод"_s};
    v.interestLabels = {u"Проценты на остаток"_s};
    v.atmLabels = {u"Снятие наличных"_s};
    v.salaryWords = {u"Заработная плата"_s, u"Аванс"_s};
    v.rentWords = {u"Аренда"_s};
    v.invoiceWords = {u"Счёт"_s, u"Договор"_s};
    v.refundWords = {u"Возврат"_s};
    v.bbanLength = 20;
    return v;
}

Vocabulary chinese()
{
    // Built from an empty Vocabulary; decimal and months are not set, and no date form here uses
    // month names.
    Vocabulary v;
    v.language = Language::Zh;
    v.code = u"zh"_s;
    v.locale = u"zh_CN"_s;
    v.currency = u"CNY"_s;
    v.currencySigns = {u"¥"_s, u"CNY"_s, u"RMB"_s};
    v.thousands = {u","_s};
    v.scale = 7;
    // The only vocabulary with Utf16BeBom among its encodings.
    v.encodings = {Encoding::Utf8, Encoding::Utf8Bom, Encoding::Utf16LeBom, Encoding::Utf16BeBom};
    // A comma twice, then a tab.
    v.separators = {u',', u',', u'\t'};
    // Year first with dashes, compact(), year first with slashes, and year first with time set.
    v.dateForms = {ymd(u'-'), compact(), ymd(u'/'), timed(ymd(u'-'))};
    v.date = {u"交易日期"_s, u"记账日期"_s, u"交易时间"_s, u"日期"_s};
    v.valueDate = {u"起息日"_s, u"入账日期"_s};
    v.payee = {u"对方户名"_s, u"交易对方"_s, u"对方名称"_s, u"商户名称"_s};
    v.description = {u"摘要"_s, u"交易摘要"_s, u"备注"_s, u"交易说明"_s};
    v.amount = {u"交易金额"_s, u"金额"_s, u"发生额"_s};
    v.debit = {u"支出"_s, u"支出金额"_s, u"借方发生额"_s};
    v.credit = {u"收入"_s, u"收入金额"_s, u"贷方发生额"_s};
    v.marker = {u"借贷标志"_s, u"收/支"_s, u"收支"_s};
    v.balance = {u"余额"_s, u"账户余额"_s, u"联机余额"_s};
    v.currencyColumn = {u"币种"_s, u"币别"_s};
    v.category = {u"交易分类"_s, u"分类"_s};
    v.reference = {u"交易流水号"_s, u"流水号"_s, u"交易单号"_s};
    v.iban = {u"对方账号"_s, u"对方卡号/账号"_s};
    v.card = {u"卡号"_s, u"交易卡号"_s};
    v.type = {u"交易类型"_s, u"交易方式"_s};
    v.status = {u"交易状态"_s, u"状态"_s};
    v.ownAccount = {u"账号"_s, u"本方账号"_s};
    v.markers = {{u"借"_s, u"贷"_s}, {u"支出"_s, u"收入"_s}};
    v.opening = {u"期初余额"_s, u"上期余额"_s};
    v.closing = {u"期末余额"_s, u"本期余额"_s};
    v.totals = {u"合计"_s, u"本期合计"_s};
    v.pending = {u"处理中"_s, u"待入账"_s};
    v.booked = {u"交易成功"_s, u"已入账"_s};
    v.declined = {u"交易失败"_s, u"已撤销"_s};
    v.time = {u"时间"_s};
    v.foreignAmount = {u"原币金额"_s, u"交易币种金额"_s};
    v.check = {};
    v.fee = {u"手续费"_s};
    v.holder = {u"户名"_s};
    // Labels end in a fullwidth colon rather than an ASCII one, as in the Japanese list.
    v.accountLabel = {u"账号："_s, u"卡号："_s};
    v.periodLabel = {u"起止日期："_s};
    v.holderLabel = {u"户名："_s};
    v.createdLabel = {u"打印日期："_s};
    v.title = {u"账户交易明细"_s, u"交易明细"_s};
    v.notes = {u"本明细仅供参考"_s};
    // "转账" appears in the third and seventh lists and again in categories.
    kinds(v, {{{u"消费"_s, u"快捷支付"_s},
               {u"代扣"_s, u"自动扣款"_s},
               {u"转账"_s, u"跨行转出"_s},
               {u"取现"_s, u"ATM取款"_s},
               {u"手续费"_s, u"年费"_s},
               {u"代发工资"_s, u"工资"_s},
               {u"转账"_s, u"跨行转入"_s},
               {u"退款"_s},
               {u"结息"_s, u"利息"_s}}});
    v.merchants = {u"美团外卖"_s, u"京东商城"_s, u"星巴克"_s,   u"滴滴出行"_s,
                   u"永辉超市"_s, u"中国石化"_s, u"盒马鲜生"_s, u"拼多多"_s};
    v.persons = {u"张伟"_s, u"王芳"_s, u"李娜"_s};
    v.employers = {u"上海华创科技有限公司"_s, u"北京市海淀区教育局"_s};
    v.utilities = {u"国家电网"_s, u"中国移动"_s, u"中国平安保险"_s};
    v.landlords = {u"链家租房"_s};
    v.cities = {u"上海"_s, u"北京"_s, u"深圳"_s};
    v.categories = {u"餐饮美食"_s, u"交通出行"_s, u"日用百货"_s, u"生活缴费"_s,
                    u"住房"_s,     u"收入"_s,     u"转账"_s,     u"手续费"_s};
    v.feeLabels = {u"年费"_s, u"短信服务费"_s};
    v.interestLabels = {u"结息"_s};
    v.atmLabels = {u"ATM取款"_s};
    v.salaryWords = {u"工资"_s};
    v.rentWords = {u"房租"_s};
    v.invoiceWords = {u"账单"_s};
    v.refundWords = {u"退款"_s};
    v.bbanLength = 19;
    return v;
}

Vocabulary japanese()
{
    // Built from an empty Vocabulary; decimal is left at the default, decimals set to 0, and
    // months not set.
    Vocabulary v;
    v.language = Language::Ja;
    v.code = u"ja"_s;
    v.locale = u"ja_JP"_s;
    v.currency = u"JPY"_s;
    v.currencySigns = {u"円"_s, u"¥"_s};
    v.thousands = {u","_s};
    v.scale = 150;
    v.decimals = 0;
    // Cp932 is two of five entries; plainEncoding gives Utf8 for this language.
    v.encodings = {Encoding::Cp932, Encoding::Cp932, Encoding::Utf8, Encoding::Utf8Bom, Encoding::Utf16LeBom};
    v.separators = {u',', u',', u'\t'};
    // ymd(u'/', false) is already unpadded, so the later padded = false leaves it unchanged; kanji
    // is the flag that sets this form apart.
    DateForm kanji = ymd(u'/', false);
    kanji.kanji = true;
    kanji.padded = false;
    // Padded slashes, unpadded slashes, the kanji form, compact(), and dashes.
    v.dateForms = {ymd(u'/'), ymd(u'/', false), kanji, compact(), ymd(u'-')};
    v.date = {u"日付"_s, u"取引日"_s, u"お取引日"_s, u"年月日"_s, u"ご利用日"_s};
    v.valueDate = {u"入出金日"_s, u"計上日"_s};
    v.payee = {u"お取引先"_s, u"取引先"_s, u"ご利用店名"_s, u"利用店名"_s};
    v.description = {u"摘要"_s, u"お取引内容"_s, u"内容"_s, u"メモ"_s};
    v.amount = {u"金額"_s, u"取引金額"_s, u"ご利用金額"_s};
    v.debit = {u"お引出し"_s, u"出金金額"_s, u"支払金額"_s, u"出金"_s};
    v.credit = {u"お預入れ"_s, u"入金金額"_s, u"入金"_s};
    v.marker = {u"入出金区分"_s, u"区分"_s};
    v.balance = {u"残高"_s, u"差引残高"_s, u"お預り残高"_s};
    v.currencyColumn = {u"通貨"_s};
    v.category = {u"分類"_s, u"カテゴリ"_s};
    v.reference = {u"取引番号"_s, u"受付番号"_s};
    v.iban = {u"口座番号"_s};
    v.card = {u"カード番号"_s};
    v.type = {u"取引区分"_s, u"お取引種類"_s};
    v.status = {u"状態"_s, u"ステータス"_s};
    v.ownAccount = {u"口座"_s, u"お客様口座"_s};
    // Both pairs share the same credit word.
    v.markers = {{u"出金"_s, u"入金"_s}, {u"支払"_s, u"入金"_s}};
    v.opening = {u"前月繰越"_s, u"繰越残高"_s};
    v.closing = {u"次月繰越"_s, u"最終残高"_s};
    v.totals = {u"合計"_s, u"合計金額"_s};
    v.pending = {u"未確定"_s, u"処理中"_s};
    v.booked = {u"確定"_s};
    v.declined = {u"取消"_s, u"不成立"_s};
    v.time = {u"時刻"_s};
    v.foreignAmount = {u"現地通貨額"_s, u"外貨金額"_s};
    v.check = {};
    v.fee = {u"手数料"_s};
    v.holder = {u"口座名義"_s};
    v.accountLabel = {u"口座番号："_s};
    v.periodLabel = {u"照会期間："_s};
    v.holderLabel = {u"口座名義："_s};
    v.createdLabel = {u"作成日："_s};
    v.title = {u"入出金明細"_s, u"お取引明細"_s};
    v.notes = {u"未確定のお取引は含まれません。"_s};
    // "ＡＴＭ" is written in fullwidth letters; the NFKC step in bare() and words() in Reading.cpp
    // folds it to "ATM".
    kinds(v, {{{u"カード"_s, u"デビット"_s},
               {u"口座振替"_s, u"自動引落"_s},
               {u"振込"_s, u"振込手数料込"_s},
               {u"ＡＴＭ"_s, u"カード引出"_s},
               {u"手数料"_s},
               {u"給与"_s, u"給料振込"_s},
               {u"振込入金"_s},
               {u"返金"_s},
               {u"利息"_s}}});
    v.merchants = {u"セブンイレブン"_s, u"ローソン"_s, u"ファミリーマート"_s, u"ＪＲ東日本"_s,
                   u"ヨドバシカメラ"_s, u"イオン"_s,   u"ユニクロ"_s,         u"アマゾン"_s};
    v.persons = {u"ヤマダ タロウ"_s, u"スズキ ハナコ"_s, u"タナカ イチロウ"_s};
    // The names include fullwidth parentheses, which bare() drops as neither letters nor digits.
    v.employers = {u"カ）サクラコウギョウ"_s, u"ミドリショウジ（カ"_s};
    v.utilities = {u"東京電力"_s, u"ＮＴＴドコモ"_s, u"東京ガス"_s};
    v.landlords = {u"フドウサン カンリ"_s};
    v.cities = {u"東京"_s, u"大阪"_s};
    v.categories = {u"食費"_s, u"交通費"_s, u"外食"_s, u"日用品"_s, u"住居"_s, u"収入"_s, u"振替"_s, u"手数料"_s};
    v.feeLabels = {u"振込手数料"_s, u"口座管理料"_s};
    v.interestLabels = {u"普通預金利息"_s};
    v.atmLabels = {u"ＡＴＭ引出"_s};
    v.salaryWords = {u"給与"_s};
    v.rentWords = {u"家賃"_s};
    v.invoiceWords = {u"請求"_s};
    v.refundWords = {u"返金"_s};
    v.bbanLength = 7;
    return v;
}

Vocabulary indonesian()
{
    // Built from an empty Vocabulary; decimal is not set, and a comma is the thousands separator.
    Vocabulary v;
    v.language = Language::Id;
    v.code = u"id"_s;
    v.locale = u"id_ID"_s;
    v.currency = u"IDR"_s;
    v.currencySigns = {u"Rp"_s, u"IDR"_s};
    v.thousands = {u","_s};
    v.scale = 15000;
    // Two encodings, Windows1252 and Utf8, without a BOM form.
    v.encodings = {Encoding::Windows1252, Encoding::Utf8};
    // A comma twice, then a semicolon and a tab.
    v.separators = {u',', u',', u';', u'\t'};
    // dmy(u'/') twice, then dashes and year first; no named form, though months are set.
    v.dateForms = {dmy(u'/'), dmy(u'/'), dmy(u'-'), ymd(u'-')};
    v.months = {u"Jan"_s, u"Feb"_s, u"Mar"_s, u"Apr"_s, u"Mei"_s, u"Jun"_s,
                u"Jul"_s, u"Agu"_s, u"Sep"_s, u"Okt"_s, u"Nov"_s, u"Des"_s};
    v.date = {u"Tanggal"_s, u"Tanggal Transaksi"_s, u"Tgl. Transaksi"_s};
    v.valueDate = {u"Tanggal Efektif"_s, u"Tanggal Valuta"_s};
    v.payee = {u"Nama Penerima"_s, u"Penerima"_s, u"Nama"_s};
    v.description = {u"Keterangan"_s, u"Deskripsi"_s, u"Uraian Transaksi"_s};
    v.amount = {u"Jumlah"_s, u"Nominal"_s, u"Mutasi"_s};
    v.debit = {u"Debet"_s, u"Debit"_s, u"Mutasi Debet"_s};
    v.credit = {u"Kredit"_s, u"Mutasi Kredit"_s};
    v.marker = {u"DB/CR"_s, u"Jenis"_s};
    v.balance = {u"Saldo"_s, u"Saldo Akhir"_s};
    v.currencyColumn = {u"Mata Uang"_s};
    v.category = {u"Kategori"_s};
    v.reference = {u"No. Referensi"_s, u"Nomor Referensi"_s};
    v.iban = {u"Rekening Tujuan"_s, u"No. Rekening"_s};
    v.card = {u"Nomor Kartu"_s};
    v.type = {u"Jenis Transaksi"_s, u"Tipe"_s};
    v.status = {u"Status"_s};
    v.ownAccount = {u"No. Rekening"_s, u"Rekening"_s};
    // The first pair matches suffixes below.
    v.markers = {{u"DB"_s, u"CR"_s}, {u"D"_s, u"K"_s}};
    v.suffixes = {{u"DB"_s, u"CR"_s}};
    v.opening = {u"Saldo Awal"_s};
    v.closing = {u"Saldo Akhir"_s};
    // "Mutasi Debet" and "Jumlah" are also a debit header and an amount header above, so the same
    // text appears as a column name and as a total label.
    v.totals = {u"Total"_s, u"Mutasi Debet"_s, u"Jumlah"_s};
    v.pending = {u"PEND"_s, u"Tertunda"_s};
    v.booked = {u"Berhasil"_s, u"Sukses"_s};
    v.declined = {u"Gagal"_s, u"Dibatalkan"_s};
    v.time = {u"Waktu"_s, u"Jam"_s};
    v.foreignAmount = {u"Jumlah Valas"_s, u"Nominal Asal"_s};
    v.check = {};
    v.fee = {u"Biaya"_s};
    v.holder = {u"Nama Pemilik"_s};
    // Labels have a space before the colon, unlike most other vocabularies' labels.
    v.accountLabel = {u"No. rekening :"_s, u"Nomor Rekening:"_s};
    v.periodLabel = {u"Periode :"_s};
    v.holderLabel = {u"Nama :"_s};
    v.createdLabel = {u"Tanggal Cetak:"_s};
    v.title = {u"Informasi Rekening - Mutasi Rekening"_s, u"Mutasi Rekening"_s};
    v.notes = {u"Transaksi tertunda tidak termasuk."_s};
    kinds(v, {{{u"TRANSAKSI DEBIT"_s, u"QRIS"_s},
               {u"AUTODEBET"_s},
               {u"TRSF E-BANKING DB"_s, u"TRANSFER KE"_s},
               {u"TARIKAN ATM"_s, u"TARIK TUNAI"_s},
               {u"BIAYA ADM"_s},
               {u"GAJI"_s, u"KR OTOMATIS"_s},
               {u"TRSF E-BANKING CR"_s, u"TRANSFER DARI"_s},
               {u"PENGEMBALIAN DANA"_s},
               {u"BUNGA"_s}}});
    v.merchants = {u"Indomaret"_s, u"Alfamart"_s, u"Tokopedia"_s, u"Gojek"_s,
                   u"Grab"_s,      u"Shopee"_s,   u"Pertamina"_s, u"Hypermart"_s};
    v.persons = {u"Budi Santoso"_s, u"Siti Rahayu"_s, u"Agus Wijaya"_s};
    v.employers = {u"PT Nusantara Jaya"_s, u"PT Sinar Abadi"_s};
    v.utilities = {u"PLN Prabayar"_s, u"Telkomsel"_s, u"BPJS Kesehatan"_s, u"PDAM"_s};
    v.landlords = {u"Kos Melati"_s};
    v.cities = {u"JAKARTA"_s, u"BANDUNG"_s, u"SURABAYA"_s};
    v.categories = {u"Belanja"_s, u"Transportasi"_s, u"Makanan"_s,  u"Tagihan"_s,
                    u"Rumah"_s,   u"Pemasukan"_s,    u"Transfer"_s, u"Biaya"_s};
    v.feeLabels = {u"BIAYA ADM"_s, u"BIAYA KARTU"_s};
    v.interestLabels = {u"BUNGA"_s};
    v.atmLabels = {u"TARIKAN ATM"_s};
    v.salaryWords = {u"GAJI"_s};
    v.rentWords = {u"SEWA"_s};
    v.invoiceWords = {u"TAGIHAN"_s};
    v.refundWords = {u"REFUND"_s};
    v.bbanLength = 10;
    return v;
}

Vocabulary afrikaans()
{
    // Starts from englishUs but assigns nearly every field again; what it does not assign
    // (decimal, and anything englishUs sets but this builder does not) carries over from the copy.
    Vocabulary v = englishUs();
    v.language = Language::Af;
    v.code = u"af"_s;
    v.locale = u"af_ZA"_s;
    v.currency = u"ZAR"_s;
    v.currencySigns = {u"R"_s, u"ZAR"_s};
    // A space and a comma as thousands separators.
    v.thousands = {u" "_s, u","_s};
    v.scale = 18;
    v.encodings = {Encoding::Windows1252, Encoding::Utf8};
    // A comma twice, then a semicolon.
    v.separators = {u',', u',', u';'};
    // Year first with slashes, day first with slashes, year first with dashes, then compact(); no
    // named form, though months are set.
    v.dateForms = {ymd(u'/'), dmy(u'/'), ymd(u'-'), compact()};
    v.months = {u"Jan"_s, u"Feb"_s, u"Mrt"_s, u"Apr"_s, u"Mei"_s, u"Jun"_s,
                u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Okt"_s, u"Nov"_s, u"Des"_s};
    v.date = {u"Datum"_s, u"Transaksiedatum"_s};
    v.valueDate = {u"Verwerkingsdatum"_s};
    v.payee = {u"Begunstigde"_s, u"Ontvanger"_s};
    v.description = {u"Beskrywing"_s, u"Verwysing"_s};
    v.amount = {u"Bedrag"_s, u"Transaksiebedrag"_s};
    v.debit = {u"Debiet"_s, u"Debietbedrag"_s};
    v.credit = {u"Krediet"_s, u"Kredietbedrag"_s};
    v.marker = {u"Dt/Kt"_s, u"Tipe"_s};
    v.balance = {u"Saldo"_s, u"Lopende saldo"_s};
    v.currencyColumn = {u"Geldeenheid"_s};
    v.category = {u"Kategorie"_s};
    v.reference = {u"Verwysingsnommer"_s};
    v.iban = {u"Rekeningnommer"_s};
    v.card = {u"Kaartnommer"_s};
    v.type = {u"Transaksietipe"_s};
    v.status = {u"Status"_s};
    v.ownAccount = {u"Rekening"_s};
    // The first pair matches suffixes below.
    v.markers = {{u"Dt"_s, u"Kt"_s}, {u"Debiet"_s, u"Krediet"_s}};
    v.suffixes = {{u"Dt"_s, u"Kt"_s}};
    v.opening = {u"Openingsaldo"_s, u"Saldo oorgedra"_s};
    v.closing = {u"Sluitingsaldo"_s};
    v.totals = {u"Totaal"_s};
    v.pending = {u"Hangende"_s};
    v.booked = {u"Verwerk"_s};
    v.declined = {u"Geweier"_s, u"Gekanselleer"_s};
    v.time = {u"Tyd"_s};
    v.foreignAmount = {u"Oorspronklike bedrag"_s};
    v.check = {u"Tjeknommer"_s};
    v.fee = {u"Fooi"_s};
    v.holder = {u"Rekeninghouer"_s};
    v.accountLabel = {u"Rekeningnommer:"_s};
    v.periodLabel = {u"Tydperk:"_s};
    v.holderLabel = {u"Rekeninghouer:"_s};
    v.createdLabel = {u"Gedruk op:"_s};
    v.title = {u"Transaksiegeskiedenis"_s, u"Staat"_s};
    v.notes = {u"Hangende transaksies is nie ingesluit nie."_s};
    // The nine lists replace the US kindText entirely, as kinds() overwrites every slot.
    kinds(v, {{{u"Kaartaankoop"_s, u"POS-aankoop"_s},
               {u"Debietorder"_s},
               {u"Betaling aan"_s, u"Oorplasing na"_s},
               {u"OTM-onttrekking"_s},
               {u"Diensfooi"_s, u"Maandelikse fooi"_s},
               {u"Salaris"_s},
               {u"Betaling van"_s, u"Oorplasing van"_s},
               {u"Terugbetaling"_s},
               {u"Rente"_s}}});
    // Empties each kindCode list copied from englishUs, since this builder assigns none of its
    // own; without the loop the US codes would stay.
    for (auto &code : v.kindCode)
        code.clear();
    v.merchants = {u"Pick n Pay"_s, u"Woolworths"_s, u"Checkers"_s, u"Engen"_s,
                   u"Takealot"_s,   u"Clicks"_s,     u"Spar"_s,     u"Uber Eats"_s};
    v.persons = {u"Pieter van der Merwe"_s, u"Annelie Botha"_s, u"Johan Pretorius"_s};
    v.employers = {u"Karoo Boerdery (Edms) Bpk"_s, u"Stad Kaapstad"_s};
    v.utilities = {u"Eskom"_s, u"Vodacom"_s, u"Santam Versekering"_s};
    v.landlords = {u"Rawson Eiendomme"_s};
    v.cities = {u"KAAPSTAD"_s, u"PRETORIA"_s, u"STELLENBOSCH"_s};
    v.categories = {u"Kruideniersware"_s, u"Vervoer"_s,  u"Restaurante"_s, u"Inkopies"_s,
                    u"Behuising"_s,       u"Inkomste"_s, u"Oorplasings"_s, u"Bankkoste"_s};
    v.feeLabels = {u"Maandelikse rekeningfooi"_s};
    v.interestLabels = {u"Kredietrente"_s};
    v.atmLabels = {u"OTM-onttrekking"_s};
    v.salaryWords = {u"Salaris"_s};
    v.rentWords = {u"Huur"_s};
    v.invoiceWords = {u"Faktuur"_s};
    v.refundWords = {u"Terugbetaling"_s};
    // Empties ibanCountry, whatever the copied value.
    v.ibanCountry.clear();
    v.bbanLength = 11;
    return v;
}

Vocabulary hebrew()
{
    // Built from an empty Vocabulary; decimal and months are not set, and no date form here uses
    // month names.
    Vocabulary v;
    v.language = Language::He;
    v.code = u"he"_s;
    v.locale = u"he_IL"_s;
    v.currency = u"ILS"_s;
    v.currencySigns = {u"₪"_s, u"ILS"_s};
    v.thousands = {u","_s};
    v.scale = 4;
    // Windows1255 is two of four entries; plainEncoding gives Utf8 for this language.
    v.encodings = {Encoding::Windows1255, Encoding::Windows1255, Encoding::Utf8, Encoding::Utf8Bom};
    v.separators = {u',', u',', u'\t'};
    // dmy(u'/') twice, then short year, then dots.
    v.dateForms = {dmy(u'/'), dmy(u'/'), dmy(u'/', true), dmy(u'.')};
    v.date = {u"תאריך"_s, u"תאריך פעולה"_s, u"תאריך עסקה"_s};
    v.valueDate = {u"תאריך ערך"_s, u"תאריך חיוב"_s};
    v.payee = {u"שם בית העסק"_s, u"מוטב"_s, u"שם המוטב"_s};
    v.description = {u"תיאור"_s, u"הפעולה"_s, u"פרטים"_s};
    v.amount = {u"סכום"_s, u"סכום עסקה"_s, u"סכום חיוב"_s};
    v.debit = {u"חובה"_s, u"בחובה"_s};
    v.credit = {u"זכות"_s, u"בזכות"_s};
    v.marker = {u"חובה/זכות"_s};
    // Contains a literal double quote character, written as \" in the source, as do the totals and
    // employers texts below.
    v.balance = {u"יתרה"_s, u"יתרה בש\"ח"_s};
    v.currencyColumn = {u"מטבע"_s};
    v.category = {u"קטגוריה"_s, u"ענף"_s};
    v.reference = {u"אסמכתא"_s, u"מספר אסמכתא"_s};
    v.iban = {u"חשבון מוטב"_s};
    v.card = {u"מספר כרטיס"_s, u"4 ספרות אחרונות"_s};
    v.type = {u"סוג עסקה"_s, u"סוג פעולה"_s};
    v.status = {u"סטטוס"_s};
    v.ownAccount = {u"מספר חשבון"_s};
    // The only pair uses the same words as the first debit and credit headers.
    v.markers = {{u"חובה"_s, u"זכות"_s}};
    v.opening = {u"יתרת פתיחה"_s};
    v.closing = {u"יתרת סגירה"_s};
    v.totals = {u"סה\"כ"_s, u"סך הכל"_s};
    v.pending = {u"ממתין"_s, u"בתהליך"_s};
    v.booked = {u"בוצע"_s};
    v.declined = {u"נדחה"_s, u"בוטל"_s};
    v.time = {u"שעה"_s};
    v.foreignAmount = {u"סכום מקורי"_s, u"סכום במטבע מקור"_s};
    v.check = {}; // its checks column would be read as any number column
    v.fee = {u"עמלה"_s};
    v.holder = {u"שם בעל החשבון"_s};
    v.accountLabel = {u"מספר חשבון:"_s};
    v.periodLabel = {u"תקופה:"_s};
    v.holderLabel = {u"שם בעל החשבון:"_s};
    v.createdLabel = {u"הופק בתאריך:"_s};
    v.title = {u"תנועות בחשבון"_s, u"פירוט עסקאות"_s};
    v.notes = {u"תנועות ממתינות אינן כלולות."_s};
    kinds(v, {{{u"כרטיס דביט"_s, u"רכישה בכרטיס"_s},
               {u"הוראת קבע"_s},
               {u"העברה"_s, u"העברה בביט"_s},
               {u"משיכת מזומן"_s},
               {u"עמלה"_s, u"דמי ניהול"_s},
               {u"משכורת"_s},
               {u"העברה לזכותך"_s},
               {u"זיכוי"_s},
               {u"ריבית זכות"_s}}});
    v.merchants = {u"שופרסל"_s, u"רמי לוי"_s, u"סופר-פארם"_s, u"רב-קו"_s,
                   u"פז"_s,     u"קפה קפה"_s, u"איקאה"_s,     u"יוחננוף"_s};
    v.persons = {u"ישראל ישראלי"_s, u"רחל כהן"_s, u"דוד לוי"_s};
    v.employers = {u"טכנולוגיות צפון בע\"מ"_s, u"עיריית חיפה"_s};
    v.utilities = {u"חברת החשמל"_s, u"בזק"_s, u"הראל ביטוח"_s};
    v.landlords = {u"דירות השרון"_s};
    v.cities = {u"תל אביב"_s, u"ירושלים"_s};
    v.categories = {u"מזון"_s, u"תחבורה"_s, u"מסעדות"_s, u"קניות"_s, u"דיור"_s, u"הכנסות"_s, u"העברות"_s, u"עמלות"_s};
    v.feeLabels = {u"דמי ניהול חשבון"_s, u"עמלת פעולה"_s};
    v.interestLabels = {u"ריבית זכות"_s};
    v.atmLabels = {u"משיכת מזומן"_s};
    v.salaryWords = {u"משכורת"_s};
    v.rentWords = {u"שכר דירה"_s};
    v.invoiceWords = {u"חשבונית"_s};
    v.refundWords = {u"זיכוי"_s};
    v.ibanCountry = u"IL"_s;
    v.bbanLength = 19;
    return v;
}

std::vector<Vocabulary> makeAll()
{
    // One entry per builder, 22 in all; vocabulary() indexes this by size_t(language), so the
    // order must follow the Language values. Building it calls englishUs three times and swedish
    // four, since child builders call their parent again.
    std::vector<Vocabulary> all = {englishUs(), englishGb(),  german(),    dutch(),      french(),  spanish(),
                                   italian(),   portuguese(), swedish(),   norwegian(),  danish(),  finnish(),
                                   polish(),    czech(),      hungarian(), lithuanian(), russian(), chinese(),
                                   japanese(),  indonesian(), afrikaans(), hebrew()};
    return all;
}

} // namespace

const Vocabulary &vocabulary(Language language)
{
    // A function-local static, built on the first call and once only, even with concurrent first
    // calls; the reference returned stays valid for the rest of the program.
    static const std::vector<Vocabulary> all = makeAll();
    // No range check: a language value outside the 22 entries indexes past the end.
    return all[size_t(language)];
}

Encoding plainEncoding(Language language)
{
    // Utf8 for the eight languages whose vocabularies hold letters or signs that Windows-1252
    // cannot encode; the others' texts fit in Windows-1252.
    switch (language) {
    case Language::Pl:
    case Language::Cs:
    case Language::Hu:
    case Language::Lt:
    case Language::Ru:
    case Language::Zh:
    case Language::Ja:
    case Language::He:
        return Encoding::Utf8;
    default:
        return Encoding::Windows1252;
    }
}

} // namespace statementgen
