/*
 * Maps each transaction column to its header name, to the grid position the loaded header gave it,
 * and to a display width and alignment. The names live in one table indexed by the enumerator's
 * value, and name lookups are linear scans over it. Two process-wide byte arrays hold the
 * positions: columnNumbers maps column to position, and columnAtPosition maps position back to
 * column. assign keeps the two arrays in step. Positions are written only by assignFromHeader and
 * set back to 255 by reset, so every column reads 255 until a header has been assigned.
 */
#include "ParsedTransactionColumnNames.h"

#include <array>

namespace {

// Indexed by ParsedColumn's value, so its order must match the enum exactly and its size must be
// ParsedColumnCount. A name inserted here without its enumerator shifts every later column to the
// wrong name.
constexpr std::array<QStringView, ParsedColumnCount> columnNames = {
    u"Row #",
    u"Account Type",
    u"Account Name",
    u"Account #",
    u"Parent Acc. Name",
    u"Parent Acc. #",
    u"Date",
    u"Settle Date",
    u"Trade Date",
    u"Sell Type",
    u"Buy Type",
    u"Initiated",
    u"Name (Payee/r)",
    u"Name Type",
    u"Memo",
    u"Description",
    u"Original Description",
    u"Entry No.",
    u"Is adjustment?",
    u"Billable?",
    u"In",
    u"Out",
    u"Debit",
    u"Credit",
    u"Amount",
    u"Withdrawal",
    u"Deposit",
    u"Notes",
    u"Balance",
    u"Currency",
    u"Doc/Check #",
    u"Unique Trans. ID",
    u"Reference",
    u"DEBIT/CREDIT",
    u"Bank ID",
    u"Branch ID",
    u"FileName",
    u"Cleared",
    u"Address",
    u"Address2",
    u"Category",
    u"Tags",
    u"Class",
    u"Parent Class",
    u"TransType",
    u"Reimburse",
    u"Investment Action",
    u"Security Name",
    u"Price",
    u"Quantity of Shares",
    u"Commission",
    u"Transferred",
    u"FI_ORG",
    u"FI_ID",
    u"Intu_BID",
    u"Inv.Item",
    u"Ticker",
    u"Security ID",
    u"Rate",
    u"Split 1",
    u"Split 2",
    u"Split 3",
    u"Split 4",
    u"Split 5",
    u"Split 6",
    u"Split 7",
    u"Split 8",
    u"Split Category 1",
    u"Split Category 2",
    u"Split Category 3",
    u"Split Category 4",
    u"Split Category 5",
    u"Split Category 6",
    u"Split Category 7",
    u"Split Category 8",
};

constexpr int index(ParsedColumn column)
{
    return static_cast<int>(column);
}

// These columns have no position variable: of() reports 255 for them whatever the header holds,
// and assign ignores them.
constexpr bool hasNoVariable(ParsedColumn column)
{
    switch (column) {
    case ParsedColumn::SellType:
    case ParsedColumn::BuyType:
    case ParsedColumn::OriginalDescription:
    case ParsedColumn::In:
    case ParsedColumn::Out:
    case ParsedColumn::Debit:
    case ParsedColumn::Credit:
    case ParsedColumn::BranchId:
    case ParsedColumn::FileName:
    case ParsedColumn::TransType:
    case ParsedColumn::FiOrg:
    case ParsedColumn::FiId:
    case ParsedColumn::IntuBid:
        return true;
    default:
        return false;
    }
}

// Constant-initialised, so every variable reads 255 before any code runs.
constinit std::array<quint8, ParsedColumnCount> columnNumbers = [] {
    std::array<quint8, ParsedColumnCount> a{};
    a.fill(NoColumnNumber);
    return a;
}();

// Grid position -> column, kept beside the variables so a cell finds its column without a scan of all names.
constexpr quint8 noColumn = 0xFF;
// Has 255 slots, for positions 0 to 254. Position 255 is NoColumnNumber itself, so no column can
// sit there and columnAt rejects it.
constinit std::array<quint8, NoColumnNumber> columnAtPosition = [] {
    std::array<quint8, NoColumnNumber> a{};
    a.fill(noColumn);
    return a;
}();

struct AttributeRow
{
    ParsedColumn column;
    qint32 width;
    bool right;
};

// Gives each listed column a width in characters and whether it is right-aligned. Columns absent
// from this list get nothing from GetParsedColumnAttributes.
constexpr AttributeRow attributeRows[] = {
    {ParsedColumn::RowNumber, 5, true},
    {ParsedColumn::Date, 7, false},
    {ParsedColumn::Amount, 7, true},
    {ParsedColumn::Debit, 7, true},
    {ParsedColumn::Credit, 7, true},
    {ParsedColumn::Payee, 11, false},
    {ParsedColumn::NameType, 11, false},
    {ParsedColumn::Memo, 12, false},
    {ParsedColumn::Notes, 12, false},
    {ParsedColumn::Description, 12, false},
    {ParsedColumn::CheckNumber, 4, false},
    {ParsedColumn::Balance, 8, true},
    {ParsedColumn::UniqueTransId, 8, false},
    {ParsedColumn::Address, 10, false},
    {ParsedColumn::Address2, 10, false},
    {ParsedColumn::Category, 6, false},
    {ParsedColumn::Cleared, 4, false},
    {ParsedColumn::Reimburse, 4, false},
    {ParsedColumn::InvestmentAction, 4, false},
    {ParsedColumn::SecurityId, 4, false},
    {ParsedColumn::SecurityName, 4, false},
    {ParsedColumn::Ticker, 4, false},
    {ParsedColumn::Price, 6, true},
    {ParsedColumn::Rate, 6, true},
    {ParsedColumn::Quantity, 10, true},
    {ParsedColumn::Commission, 10, true},
    {ParsedColumn::Initiated, 6, false},
    {ParsedColumn::SettleDate, 6, false},
    {ParsedColumn::TradeDate, 6, false},
    {ParsedColumn::Currency, 7, false},
    {ParsedColumn::BankId, 6, false},
    {ParsedColumn::DebitCredit, 5, false},
    {ParsedColumn::AccountName, 12, false},
    {ParsedColumn::AccountType, 12, false},
    {ParsedColumn::AccountNumber, 12, false},
    {ParsedColumn::Split1, 10, true},
    {ParsedColumn::Split2, 10, true},
    {ParsedColumn::Split3, 10, true},
    {ParsedColumn::Split4, 10, true},
    {ParsedColumn::Split5, 10, true},
    {ParsedColumn::Split6, 10, true},
    {ParsedColumn::Split7, 10, true},
    {ParsedColumn::Split8, 10, true},
};

} // namespace

QStringView parsedColumnNameView(ParsedColumn column)
{
    const int i = index(column);
    // A value cast from outside the enum's range gets an empty view instead of reading past the
    // table.
    return i >= 0 && i < ParsedColumnCount ? columnNames[i] : QStringView();
}

QString parsedColumnName(ParsedColumn column)
{
    return parsedColumnNameView(column).toString();
}

std::optional<ParsedColumn> parsedColumnByName(QStringView name)
{
    // Scans all 75 names and returns the first match. The names are distinct, so at most one can
    // match.
    for (int i = 0; i < ParsedColumnCount; ++i) {
        if (columnNames[i] == name)
            return static_cast<ParsedColumn>(i);
    }
    return std::nullopt;
}

bool TColumnNumbers::hasVariable(ParsedColumn column)
{
    const int i = index(column);
    // The range check comes first, so a cast-in value past the last column reads as having no
    // variable.
    return i >= 0 && i < ParsedColumnCount && !hasNoVariable(column);
}

quint8 TColumnNumbers::of(ParsedColumn column)
{
    return hasVariable(column) ? columnNumbers[index(column)] : NoColumnNumber;
}

std::optional<ParsedColumn> TColumnNumbers::columnAt(int position)
{
    // Returns nothing for negative positions, for 255 and beyond, and for slots that no column
    // holds.
    if (position < 0 || position >= NoColumnNumber || columnAtPosition[position] == noColumn)
        return std::nullopt;
    return static_cast<ParsedColumn>(columnAtPosition[position]);
}

void TColumnNumbers::assignFromHeader(const QStringList &header)
{
    // Header cells from index 255 on are skipped, because 255 would read as no column. A repeated
    // name ends at its last position: for ["Date", "Memo", "Date"], Date gets 2 and slot 0 is
    // cleared. Unknown names change nothing.
    for (qsizetype i = 0; i < header.size() && i < NoColumnNumber; ++i) {
        if (const auto column = parsedColumnByName(header[i]))
            assign(*column, static_cast<quint8>(i));
    }
}

void TColumnNumbers::reset()
{
    columnNumbers.fill(NoColumnNumber);
    columnAtPosition.fill(noColumn);
}

void TColumnNumbers::assign(ParsedColumn column, quint8 position)
{
    if (!hasVariable(column))
        return;
    quint8 &number = columnNumbers[index(column)];
    // The old slot is cleared only if it still names this column. If A held 3 and B was since
    // assigned 3, moving A to 5 leaves slot 3 with B.
    if (number != NoColumnNumber && columnAtPosition[number] == index(column))
        columnAtPosition[number] = noColumn;
    number = position;
    // Assigning 255 only detaches the column; there is no slot 255 to write.
    if (position != NoColumnNumber)
        columnAtPosition[position] = static_cast<quint8>(index(column));
}

TParsedColumnAttributes ParsedColumnAttributes(qint32 widthInChars, bool rightAligned)
{
    TParsedColumnAttributes a;
    a.RightAligned = rightAligned;
    a.WidthInChars = widthInChars;
    return a;
}

void GetParsedColumnAttributes(const QString &name, TParsedColumnAttributes &attributes)
{
    // Compares name with each row's table name in turn and stops at the first exact,
    // case-sensitive hit.
    for (const AttributeRow &row : attributeRows) {
        if (columnNames[index(row.column)] == name) {
            attributes = ParsedColumnAttributes(row.width, row.right);
            return;
        }
    }
}
