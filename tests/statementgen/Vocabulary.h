#pragma once

#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

// The words banks write on their statements, per language: column names, debit and credit words, balance, total
// and status phrases, transaction texts, the parties they name. Written from how each country's banks word their
// exports, independently of the converter's own vocabulary, so that a statement made from them tests that
// vocabulary rather than repeating it.

namespace statementgen {

enum class Language {
    EnUs,
    EnGb,
    De,
    Nl,
    Fr,
    Es,
    It,
    Pt,
    Sv,
    No,
    Da,
    Fi,
    Pl,
    Cs,
    Hu,
    Lt,
    Ru,
    Zh,
    Ja,
    Id,
    Af,
    He, // a language the converter has no words for: its header is read by content alone
};
inline constexpr int LanguageCount = int(Language::He) + 1;

enum class Encoding { Windows1252, Utf8, Utf8Bom, Utf16Le, Utf16LeBom, Utf16BeBom, Windows1250, Windows1255, Cp932 };

// How a date is written: the order of its parts, their separator and padding, and what surrounds it.
enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };
struct DateForm
{
    DateOrder order = DateOrder::MonthDayYear;
    QChar separator = u'/'; // '\0' for a compact 20240315
    bool shortYear = false;
    bool padded = true;
    bool monthName = false;   // "15 Mar 2024", "Mar 15, 2024"
    bool trailingDot = false; // Hungarian "2024.03.15."
    bool kanji = false;       // "2024年3月15日"
    bool time = false;        // followed by " 14:32:10"
};

// The kinds of transaction a statement holds; each has its texts in every language.
enum class Kind { Card, DirectDebit, TransferOut, Atm, Fee, Salary, TransferIn, Refund, Interest };
inline constexpr int KindCount = int(Kind::Interest) + 1;
inline bool isIncome(Kind k)
{
    return k == Kind::Salary || k == Kind::TransferIn || k == Kind::Refund || k == Kind::Interest;
}

struct Vocabulary
{
    Language language;
    QString code;   // "de": in feature names and file names
    QString locale; // the user's locale when it is theirs
    QString currency;
    QStringList currencySigns; // written in an amount cell: "€", "EUR"
    QChar decimal = u'.';
    QStringList thousands; // group separators this country writes
    double scale = 1;      // what a purchase of 10 costs in this currency
    int decimals = 2;
    std::vector<Encoding> encodings;
    std::vector<QChar> separators;
    std::vector<DateForm> dateForms;
    QStringList months; // month abbreviations as statements write them, January first

    // column names
    QStringList date, valueDate, payee, description, amount, debit, credit, marker, balance, currencyColumn, category,
        reference, iban, card, type, status, ownAccount;
    // marker words of a debit/credit column, money out first
    std::vector<std::pair<QString, QString>> markers;
    // money-out and money-in suffixes of an amount ("12.50 DR")
    std::vector<std::pair<QString, QString>> suffixes;

    QStringList opening, closing, totals, pending, booked, declined;
    QStringList time, foreignAmount, check; // column names; no check column where the country writes no checks
    QStringList fee, holder;                // a fee beside the amount; the account holder's name on every row
    // preamble and trailer
    QStringList accountLabel, periodLabel, holderLabel, createdLabel, title, notes;

    // texts of the rows
    QStringList kindText[KindCount]; // "Kartenzahlung", "Lastschrift", ...
    QStringList kindCode[KindCount]; // short codes of a type column: "BA", "DD", ...; empty: the texts serve
    QStringList merchants, persons, employers, utilities, landlords, cities, categories;
    QStringList feeLabels, interestLabels, atmLabels, salaryWords, rentWords, invoiceWords, refundWords;
    QString ibanCountry; // "" where the country has no IBAN: account numbers of digits
    int bbanLength = 18;
    QString bbanLetters; // a bank code of letters that begins the BBAN ("INGB")
};

const Vocabulary &vocabulary(Language language);

// The encoding a bank of the language writes unless it says otherwise: windows-1252 where its letters fit, else
// UTF-8.
Encoding plainEncoding(Language language);

} // namespace statementgen
