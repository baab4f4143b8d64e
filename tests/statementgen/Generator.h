#pragma once

#include <vector>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "Vocabulary.h"

// Statements made the way banks write them, each with the truth a user expects from it.
//
// A Shape holds every choice a statement is made from: language, header, separator, encoding, date form, amount
// notation, the columns beside the amount, the rows that are no transactions, and how carefully the bank quoted.
// Every choice has a plain value; the features of a shape are its choices that are not plain, by name
// ("marker-column", "preamble", ...). The texts and numbers come from random streams of their own, keyed by what
// they fill, so a shape with one feature turned back to plain makes the same statement otherwise: that is how a
// failure is pinned to the features that cause it.
//
// The truth of a statement is what must be written, nothing else: for each transaction its date, its signed
// amount and its payee. The rules the truth follows:
// - The date is the first date column's; where the statement also has a value or posting date, that one is right
//   too (a row whose first date cell is empty has only that one).
// - Money out is negative, whatever the notation says it with: a minus, a debit column, a marker word, a DR
//   suffix, parentheses, a trailing minus, or an unmarked amount where only credits carry "CR".
// - The payee is the other party: the counterparty column where the statement has one and names a party on the
//   row, else the party named in the description. A row that names no party (a fee, interest, a cash withdrawal)
//   has its description's label as payee. A payee written holds the truth's text, ignoring case, spaces and
//   punctuation (or is its first half or more: "Musterfirma" of "Musterfirma GmbH"); a payee cut at the OFX's 32
//   characters may end anywhere inside it. A label row's payee shares a word with the label ("ATM SAN JOSE CA"
//   for "ATM CASH WITHDRAWAL"): with no party, any of the row's own words will do.
// - Opening and closing balance rows, totals and pending rows are never written.
// A shape nothing in the statement decides (every date reads both ways and the other order spans no more days,
// two money columns no header or balance tells apart, status and total words of a language the converter does
// not know) is told as undecidable, with the reason.

namespace statementgen {

enum class Notation {
    Signed,        // -12.50, 12.50
    SignedPlus,    // -12.50, +12.50
    Pair,          // a debit and a credit column, both positive
    PairNegative,  // a debit column of negative amounts beside a credit column
    Marker,        // positive amounts beside a column of debit and credit words
    Suffix,        // 12.50 DR, 12.50 CR
    CreditSuffix,  // 12.50, 12.50 CR: only credits marked (card statements)
    Parentheses,   // (12.50)
    TrailingMinus, // 12,50-
};
enum class Quoting { Minimal, Text, All };
enum class Preamble { None, Title, Account, Summary, Long };
enum class Trailer { None, Closing, Totals, Notes };
// Where the money, text and date columns stand: the orders banks export in.
enum class Family { DateFirst, AccountFirst, MoneyEarly, Card };

struct Shape
{
    Language language = Language::EnUs;
    bool header = true;
    QChar separator = u',';
    Encoding encoding = Encoding::Windows1252;
    bool crlf = false;
    Quoting quoting = Quoting::Minimal;
    Preamble preamble = Preamble::None;
    Trailer trailer = Trailer::None;
    DateForm dateForm;
    bool newestFirst = false;
    bool earlyDays = false; // every day of the month at most 12: no date proves the day-month order
    Notation notation = Notation::Signed;
    bool creditFirst = false; // the credit column before the debit one; the marker before the amount
    bool pairZeros = false;   // the unused column of a pair holds 0.00
    bool thousands = false;
    int currencyInAmount = 0; // 1: "€" or "$" beside the number, 2: the ISO code after it
    bool currencyColumn = false;
    bool payeeColumn = false;
    bool descriptionColumn = true;
    bool categoryColumn = false;
    bool referenceColumn = false;
    bool ibanColumn = false;
    bool cardColumn = false;
    bool typeColumn = false;
    bool statusColumn = false; // with pending rows
    bool ownAccountColumn = false;
    bool valueDateColumn = false;
    bool emptyDates = false; // the first date cell empty on some rows, the value date there
    bool balance = false;
    bool openingRow = false;
    bool closingRow = false;
    bool totalRow = false;
    bool ragged = false;     // rows end after their last filled cell
    bool spill = false;      // an unquoted separator in the last column's text
    bool emptyCells = false; // description or payee empty on some rows
    bool lineBreaks = false; // quoted line breaks in the description
    Family family = Family::DateFirst;
    bool windowOrder = false;       // the window's date order set to the statement's (else "m/d/y")
    bool userLocale = false;        // the user's locale is the statement's (else en_US)
    bool westernEncoding = false;   // "Western (ANSI)" chosen in the window (else "UTF8")
    bool txtName = false;           // named .txt (tab-separated only)
    bool trailingSeparator = false; // every line ends with the separator
    bool repeatedHeader = false;    // the header line again in the middle, as a page break leaves it
    bool blankLines = false;        // blank lines between some rows
    bool excelSepLine = false;      // "sep=;" above everything, for spreadsheet programs
    bool zeroRows = false;          // rows of 0.00 (a card checked, a fee waived)
    bool declinedRows = false;      // with pending rows: a declined or cancelled one
    bool foreignAmount = false;     // a column of the amount in the card payment's own currency
    bool timeColumn = false;
    bool checkColumn = false;  // check numbers on the rows paid by check
    bool feeColumn = false;    // a fee beside the amount on some card rows, kept apart from it
    bool holderColumn = false; // the account holder's name on every row
    bool paddedCells = false;  // cells filled out with blanks to a width, as fixed-width exports leave them
    bool upperHeader = false;  // column names in capitals
    int rows = 12;
    quint64 seed = 0; // the texts and numbers
};

// Where the payee of a row is told: in a column that names the other party, only inside the description, or
// nowhere (a fee, interest, cash: the row's label serves).
enum class PayeeSource { Column, Description, Label };

struct TruthRow
{
    QDate date;
    QDate otherDate; // the value or posting date, also right; invalid when none
    qint64 cents = 0;
    QString payee;
    PayeeSource source = PayeeSource::Column;
    QString check; // the check number a row must be written with; empty for none
};

// A row that must not be written: "opening", "closing", "total", "pending", "declined", "zero".
struct LeftOutRow
{
    QString why;
    QDate date;
    qint64 cents = 0;
};

struct Statement
{
    Shape shape; // as made: choices a language or text could not take are made plain
    QString fileName;
    QString text; // before it was encoded
    QByteArray bytes;
    QString windowEncoding; // the item of the window's input encoding
    QString windowOrder;    // the window's input date order, "m/d/y", "d/m/y" or "y/m/d"
    QString userLocale;
    QDateTime clock;
    std::vector<TruthRow> truth;
    std::vector<LeftOutRow> leftOut;
    QString undecidable; // why nothing in the statement decides its reading; empty when it does

    // One line per transaction: date, other date, amount, payee; then the rows left out.
    QString truthText() const;
};

// The shape of the statement at this seed, drawn as banks of its language make them.
Shape randomShape(quint64 seed);
Statement makeStatement(Shape shape);

// The names of a shape's features, and the shape with one of them made plain (false when it has none such).
QStringList features(const Shape &shape);
bool makePlain(Shape &shape, const QString &feature);
// Every feature name a shape can have.
QStringList allFeatures();

// A seed of its own for statement `index` of a run.
quint64 statementSeed(quint64 runSeed, quint64 index);

} // namespace statementgen
