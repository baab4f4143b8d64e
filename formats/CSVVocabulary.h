#pragma once

#include <initializer_list>
#include <span>

#include <QString>
#include <QStringView>

// The words statements are read by: one table per role, each row the words of one language. A language more is a
// row more in each table it has words for; the lists the detection and the scan match are the rows joined.
namespace vocabulary {

enum class Language {
    Common, // codes and abbreviations of no one language: "CCY", "0" and "1", currency codes
    English,
    German,
    Dutch,
    French,
    Spanish,
    Portuguese,
    Italian,
    Afrikaans,
    Swedish,
    Norwegian,
    Danish,
    Finnish,
    Polish,
    Czech,
    Hungarian,
    Lithuanian,
    Russian,
    Chinese,
    Japanese,
    Indonesian,
};

// One row of a table: the words of one language, separated by "|" ("Buchungstag|Wertstellungstag").
struct Words
{
    Language language;
    const char16_t *words;
};

enum class Table {
    // Header names, by the role their column plays. A table ending in Exact holds words only a whole name may be
    // ("Haben" is also in "Guthaben").
    HeaderOnly, // names of a header line that give no role ("Category")
    PreClaim,   // names that look like a date or an amount and are neither ("Payment due date")
    Date,       // searched in the exact and starts-with passes
    DateStart,  // the starts-with pass
    DateAnywhere,
    Credit,
    CreditExact,
    Debit,
    DebitExact,
    Amount,
    AmountExact,
    CurrencyCode, // also a header name of the amount
    Check,
    CheckNegative, // names a check number's column never has ("Account number")
    Name,
    Memo,
    Balance,
    Currency,
    AccountType,
    Marker,
    MarkerExact,
    Address,
    BankId,
    Gross,
    Fee,
    Cleared,
    Reimbursed,
    InvestmentAction,
    Price,
    Commission,
    Transferred,
    Item,
    Ticker,
    Reference,
    Security,
    Quantity,
    // Cells of a debit/credit marker column.
    DebitMarker,
    CreditMarker,
    // Texts of rows that are no transaction.
    OpeningBalance,
    ClosingBalance,
    Turnover,
    Totals,
    // A row's booking status: the names of its column, and the cells of a row the bank has not booked.
    StatusColumn,
    StatusColumnStart,
    NotBooked,
};

std::span<const Words> rows(Table table);
// The words of the tables' rows in the stored form TMatchHelper takes ("\"DATE\", \"DATUM\"").
QString stored(std::initializer_list<Table> tables);

// The side of the money a marker word or cell names.
enum class Side { None, Debit, Credit, Both };

// The side a marker word names, upper-cased ("DR", "AF", "\u501F", "DIRECT DEBIT"); None for any other text.
Side sideOfWord(QStringView word);
// The side of an upper-cased cell that is one marker word, or whose words all are ("\u501F DR": the side in two
// languages; "DEBIT/CREDIT": Both). None when one of its words is no marker word, or it holds no word.
Side sideOfCell(QStringView cell);

// One of the currency codes of the tables, upper-cased ("EUR").
bool isCurrencyCode(QStringView text);

// A text that begins, from its first letter or digit, with an opening-balance phrase ("Saldo anterior", "[Opening
// balance]"), or with a closing-balance one ("Closing balance 31.03.2024").
bool isOpeningBalance(const QString &text);
bool isClosingBalance(const QString &text);
// A text that is a turnover phrase but for figures and marks after it ("Turnover 01.04.2024 - 30.04.2024"; "Turnover
// tax" is a payment).
bool isTurnover(const QString &text);
// Any of the three.
bool isBalanceOrTurnover(const QString &text);
// A text that begins, from its first letter or digit, with a totals phrase or a balance one ("Total debits").
bool isTotal(const QString &text);

} // namespace vocabulary
