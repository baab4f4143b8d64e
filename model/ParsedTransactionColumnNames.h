#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

// The transaction columns, in the order of their names. The enumerator's value is the name's position in
// parsedColumnNames(), not a grid position: the grid position is the column's ColumnNumber.
enum class ParsedColumn : quint8 {
    RowNumber, // "Row #"
    AccountType,
    AccountName,
    AccountNumber, // "Account #"
    ParentAccountName,
    ParentAccountNumber,
    Date,
    SettleDate,
    TradeDate,
    SellType,
    BuyType,
    Initiated,
    Payee, // "Name (Payee/r)"
    NameType,
    Memo,
    Description,
    OriginalDescription,
    EntryNo,
    IsAdjustment,
    Billable,
    In,
    Out,
    Debit,
    Credit,
    Amount,
    Withdrawal,
    Deposit,
    Notes,
    Balance,
    Currency,
    CheckNumber,   // "Doc/Check #"
    UniqueTransId, // "Unique Trans. ID"
    Reference,
    DebitCredit, // "DEBIT/CREDIT"
    BankId,
    BranchId,
    FileName,
    Cleared,
    Address,
    Address2,
    Category,
    Tags,
    Class,
    ParentClass,
    TransType,
    Reimburse,
    InvestmentAction,
    SecurityName,
    Price,
    Quantity, // "Quantity of Shares"
    Commission,
    Transferred,
    FiOrg,
    FiId,
    IntuBid,
    InvItem,
    Ticker,
    SecurityId,
    Rate,
    Split1,
    Split2,
    Split3,
    Split4,
    Split5,
    Split6,
    Split7,
    Split8,
    SplitCategory1,
    SplitCategory2,
    SplitCategory3,
    SplitCategory4,
    SplitCategory5,
    SplitCategory6,
    SplitCategory7,
    SplitCategory8,
};

inline constexpr int ParsedColumnCount = 75;

// "Split 1" .. "Split 8" and "Split Category 1" .. "Split Category 8" for part 0 .. 7.
constexpr ParsedColumn splitColumn(int part)
{
    return static_cast<ParsedColumn>(static_cast<int>(ParsedColumn::Split1) + part);
}
constexpr ParsedColumn splitCategoryColumn(int part)
{
    return static_cast<ParsedColumn>(static_cast<int>(ParsedColumn::SplitCategory1) + part);
}

// The column's name exactly as the grid header shows it ("Row #", "Name (Payee/r)", ...).
QStringView parsedColumnNameView(ParsedColumn column);
QString parsedColumnName(ParsedColumn column);
// The name's column; case-sensitive, whole text.
std::optional<ParsedColumn> parsedColumnByName(QStringView name);

// 255: the grid has no such column. Not 0 or -1: 0 is the first column, "Row #".
inline constexpr quint8 NoColumnNumber = 255;

// The ColumnNumber variables: one byte per column name, except the 13 names that have none ("Sell Type",
// "Buy Type", "Original Description", "In", "Out", "Debit", "Credit", "Branch ID", "FileName", "TransType",
// "FI_ORG", "FI_ID", "Intu_BID"), which always read 255. All start at 255; only the grid header's construction
// writes them, through assignFromHeader.
class TColumnNumbers final
{
public:
    TColumnNumbers() = delete;

    static bool hasVariable(ParsedColumn column);
    static quint8 of(ParsedColumn column);
    // The column whose ColumnNumber is index, if any; 255 and out-of-range indices name no column.
    static std::optional<ParsedColumn> columnAt(int index);
    // Every column named in header (whole text, case-sensitive) takes its 0-based position there; the others
    // keep their number.
    static void assignFromHeader(const QStringList &header);
    // Every variable back to 255, as at the start.
    static void reset();

private:
    static void assign(ParsedColumn column, quint8 index);
};

inline quint8 ColumnNumber(ParsedColumn column)
{
    return TColumnNumbers::of(column);
}

struct TParsedColumnAttributes
{
    bool RightAligned = false;
    qint32 WidthInChars = 0;
};

TParsedColumnAttributes ParsedColumnAttributes(qint32 widthInChars, bool rightAligned);

// Sets attributes when name is one of the columns with known attributes (exact, case-sensitive); any other name
// leaves the record as the caller passed it, so a grid builder that reuses one record gives such a column the
// attributes of the column before it.
void GetParsedColumnAttributes(const QString &name, TParsedColumnAttributes &attributes);

// Descriptions of QIF record fields; nothing reads them.
namespace QifFieldDescription {
inline constexpr QStringView Split = u"Split";
inline constexpr QStringView SplitIn = u"Split In";
inline constexpr QStringView SplitOut = u"Split Out";
inline constexpr QStringView AmortizationOriginalLoanAmount = u"Amortization: Original loan amount";
} // namespace QifFieldDescription
