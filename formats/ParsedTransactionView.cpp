/*
 * Turns parsed transactions into text, one string per column, for an on-screen view and for
 * several export layouts (the generic row plus Mint, POSH, QB and Xero rows). All calls share one
 * static ViewState that holds the view and output format sets, the active set and the cached
 * column lists. Row calls SetFormats first, so ColumnValue and the first columnText overload read
 * whichever set it chose. The first Header call also hands the names to TColumnNumbers, which
 * ColumnValue then uses to map an index to a column. InitParsedTransactionView restores the
 * default formats, and finalizeParsedTransactionView clears all state, including TColumnNumbers.
 */
#include "ParsedTransactionView.h"

#include <cmath>
#include <optional>

#include "model/ParsedTransaction.h"
#include "model/ParsedTransactionColumnNames.h"
#include "runtime/RtlDate.h"
#include "runtime/RtlNumbers.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Run-time pattern letters: "m" is the month unless it follows an hour, "/" stands quoted so the locale's date
// separator does not replace it.
const QString monthFirstDate = uR"(MM"/"DD"/"YYYY)"_s;
// Used only by MintRow. It is month first like monthFirstDate but written with lower-case letters.
const QString mintDate = uR"(m"/"dd"/"yyyy)"_s;
// Used only by POSHRow. Day first, with "mm" read as the month as the comment above says.
const QString dayFirstDate = uR"(dd"/"mm"/"yyyy)"_s;
// Has no ',' grouping, unlike the view amount pattern. POSHRow uses it directly, and it is also
// the initial output amount pattern.
const QString plainAmount = u"0.00;-0.00"_s;

using Formats = TColumnFormats;

// Same kinds of pattern as the output set, but the numbers carry ',' group marks.
Formats initialViewFormats()
{
    return {monthFirstDate, u",0.00;-,0.00"_s, u",0.000000;-,0.000000"_s, u",0.000000;-,0.000000"_s};
}

Formats initialOutputFormats()
{
    return {monthFirstDate, plainAmount, u"0.000000;-0.000000"_s, u"0.000000;-0.000000"_s};
}

// active is initialised from view, so view must stay declared above it. Otherwise active would
// copy a member that is not yet built. An empty header or rightColumns means "not built yet".
struct ViewState
{
    Formats view = initialViewFormats();
    Formats output = initialOutputFormats();
    Formats active = view;
    std::optional<QStringList> header;
    std::optional<QStringList> rightColumns;
    QStringList dateAmountColumns;
};

// A function-local static built on first use. finalizeParsedTransactionView replaces it wholesale
// by assigning a fresh ViewState.
ViewState &state()
{
    static ViewState s;
    return s;
}

// Built once and then cached: 16 fixed columns plus a split and a split-category column for each
// of parts 0 to 7, which gives 32 names in all.
const QStringList &header()
{
    ViewState &s = state();
    if (!s.header) {
        QList<ParsedColumn> columns = {
            ParsedColumn::RowNumber,     ParsedColumn::Date,        ParsedColumn::Amount,
            ParsedColumn::Deposit,       ParsedColumn::Withdrawal,  ParsedColumn::Payee,
            ParsedColumn::Memo,          ParsedColumn::CheckNumber, ParsedColumn::Reference,
            ParsedColumn::UniqueTransId, ParsedColumn::Currency,    ParsedColumn::BankId,
            ParsedColumn::DebitCredit,   ParsedColumn::AccountType, ParsedColumn::AccountNumber,
            ParsedColumn::Balance,
        };
        // Interleaved, so each split amount is followed by its own category rather than all
        // amounts coming first.
        for (int part = 0; part < 8; ++part)
            columns << splitColumn(part) << splitCategoryColumn(part);
        QStringList names;
        for (const ParsedColumn c : columns)
            names << parsedColumnName(c);
        s.header = names;
    }
    return *s.header;
}

// A date of 0 is "no date": it shows empty rather than as 30 December 1899.
QString formatDate(const QString &pattern, TDate d)
{
    return d == 0 ? QString() : rtl::formatDateTime(pattern, d);
}

QString formatNumber(const QString &pattern, double v)
{
    return rtl::formatFloat(pattern, v);
}

QString yesOrEmpty(bool b)
{
    return b ? u"yes"_s : QString();
}

// The one answer to what a column of a transaction shows, for the view and the window's grid alike.
QString valueOf(const TParsedTransaction &T, ParsedColumn column, const Formats &f)
{
    switch (column) {
    case ParsedColumn::RowNumber:
        return QString::number(T.Row());
    case ParsedColumn::Date:
        return formatDate(f.date, T.Date());
    case ParsedColumn::EntryNo:
        return T.Entry();
    case ParsedColumn::IsAdjustment:
        return yesOrEmpty(T.IsAdjustment());
    case ParsedColumn::AccountName:
        return T.AccountName();
    case ParsedColumn::AccountNumber:
        return T.AccountID();
    case ParsedColumn::AccountType:
        return T.AccountRawType();
    case ParsedColumn::Amount:
        return formatNumber(f.amount, T.Amount());
    case ParsedColumn::Withdrawal:
        // Withdrawal and Deposit show empty for an exact zero, while Amount still prints zero
        // through its pattern.
        return T.AmountOut() == 0 ? QString() : formatNumber(f.amount, T.AmountOut());
    case ParsedColumn::Deposit:
        return T.AmountIn() == 0 ? QString() : formatNumber(f.amount, T.AmountIn());
    case ParsedColumn::Memo:
        return T.Memo();
    case ParsedColumn::Description:
        return T.Description();
    case ParsedColumn::Notes:
        return T.Notes();
    case ParsedColumn::Payee:
        return T.MappedPayee();
    case ParsedColumn::NameType:
        return T.NameType();
    case ParsedColumn::Billable:
        return yesOrEmpty(T.Billable());
    case ParsedColumn::CheckNumber:
        return T.CheckNum();
    // The UniqueTransId column shows Reference(), while the Reference column below shows
    // Reference2().
    case ParsedColumn::UniqueTransId:
        return T.Reference();
    case ParsedColumn::Reference:
        return T.Reference2();
    case ParsedColumn::Currency:
        return T.Currency();
    case ParsedColumn::BankId:
        return T.BankID();
    case ParsedColumn::DebitCredit:
        return T.TransType();
    case ParsedColumn::Category:
        return T.MappedCategory();
    case ParsedColumn::Tags:
        return T.RawTag();
    case ParsedColumn::Class:
        return T.RawClass();
    case ParsedColumn::Address:
        return T.Address();
    case ParsedColumn::Address2:
        return T.Address2();
    case ParsedColumn::Cleared:
        return T.Cleared();
    case ParsedColumn::Reimburse:
        return T.Reimbursed();
    case ParsedColumn::InvestmentAction:
        return T.InvestmentAction();
    case ParsedColumn::SecurityId:
        return T.SecurityID();
    case ParsedColumn::SecurityName:
        return T.SecurityName();
    case ParsedColumn::Ticker:
        return T.Ticker();
    case ParsedColumn::Price:
        // Price and Rate share the price pattern; Commission and Balance use the amount pattern.
        return formatNumber(f.price, T.Price());
    case ParsedColumn::Rate:
        return formatNumber(f.price, T.Rate());
    case ParsedColumn::Quantity:
        return formatNumber(f.quantity, T.Quantity());
    case ParsedColumn::Commission:
        return formatNumber(f.amount, T.Commission());
    case ParsedColumn::Split1:
    case ParsedColumn::Split2:
    case ParsedColumn::Split3:
    case ParsedColumn::Split4:
    case ParsedColumn::Split5:
    case ParsedColumn::Split6:
    case ParsedColumn::Split7:
    case ParsedColumn::Split8:
        // The part index is the offset from Split1, so Split3 gives 2. This relies on
        // Split1..Split8, and likewise SplitCategory1..8, being consecutive enumerators.
        return formatNumber(f.amount,
                            T.GetSplitAmounts(static_cast<int>(column) - static_cast<int>(ParsedColumn::Split1)));
    case ParsedColumn::SplitCategory1:
    case ParsedColumn::SplitCategory2:
    case ParsedColumn::SplitCategory3:
    case ParsedColumn::SplitCategory4:
    case ParsedColumn::SplitCategory5:
    case ParsedColumn::SplitCategory6:
    case ParsedColumn::SplitCategory7:
    case ParsedColumn::SplitCategory8:
        return T.GetSplitCategory(static_cast<int>(column) - static_cast<int>(ParsedColumn::SplitCategory1));
    case ParsedColumn::Balance:
        return formatNumber(f.amount, T.Balance());
    case ParsedColumn::Initiated:
        return formatDate(f.date, T.InitiatedDate());
    case ParsedColumn::SettleDate:
        return formatDate(f.date, T.SettleDate());
    case ParsedColumn::TradeDate:
        return formatDate(f.date, T.TradeDate());
    case ParsedColumn::ParentAccountNumber:
        return T.ParentAccountID();
    case ParsedColumn::ParentAccountName:
        return T.ParentAccountName();
    case ParsedColumn::ParentClass:
        return T.ParentClass();
    case ParsedColumn::InvItem:
        return T.InvItem();
    default:
        return QString();
    }
}

} // namespace

// first must be read before header() runs, because header() fills the cache. Only that first call
// assigns TColumnNumbers, so later calls just return the cached names.
QStringList TParsedTransactionView::Header()
{
    const bool first = !state().header;
    const QStringList &names = header();
    if (first)
        TColumnNumbers::assignFromHeader(names);
    return names;
}

int TParsedTransactionView::ColumnCount()
{
    return static_cast<int>(Header().size());
}

// An index that TColumnNumbers does not map gives an empty string rather than failing.
QString TParsedTransactionView::ColumnValue(const TParsedTransaction &T, int N)
{
    const std::optional<ParsedColumn> column = TColumnNumbers::columnAt(N);
    return column ? valueOf(T, *column, state().active) : QString();
}

QString TParsedTransactionView::columnText(const TParsedTransaction &T, ParsedColumn column)
{
    return valueOf(T, column, state().active);
}

// Formats the column with the given set and leaves the shared active set untouched.
QString TParsedTransactionView::columnText(const TParsedTransaction &T, ParsedColumn column,
                                           const TColumnFormats &formats)
{
    return valueOf(T, column, formats);
}

// Switching the active set here is a side effect that outlasts the call. A later ColumnValue or
// columnText without formats uses the set chosen by the last Row. When existingRow is given, it
// receives the same row.
QStringList TParsedTransactionView::Row(const TParsedTransaction &T, bool output, QStringList *existingRow)
{
    SetFormats(output);
    QStringList row;
    const int count = ColumnCount();
    row.reserve(count);
    for (int i = 0; i < count; ++i)
        row << ColumnValue(T, i);
    if (existingRow)
        *existingRow = row;
    return row;
}

// Eleven named columns plus the eight split amounts, 19 names, cached until the state is reset.
QStringList TParsedTransactionView::RightColumns()
{
    ViewState &s = state();
    if (!s.rightColumns) {
        QStringList names;
        for (const ParsedColumn c :
             {ParsedColumn::RowNumber, ParsedColumn::Debit, ParsedColumn::Credit, ParsedColumn::Amount,
              ParsedColumn::Price, ParsedColumn::Rate, ParsedColumn::Quantity, ParsedColumn::Commission,
              ParsedColumn::Withdrawal, ParsedColumn::Deposit, ParsedColumn::Balance})
            names << parsedColumnName(c);
        for (int part = 0; part < 8; ++part)
            names << parsedColumnName(splitColumn(part));
        s.rightColumns = names;
    }
    return *s.rightColumns;
}

// Resetting rightColumns forces RightColumns to rebuild it. The four date columns are then
// appended, giving 23 names.
QStringList TParsedTransactionView::DateAmountColumns()
{
    // Both lists are made anew on every call; callers hold copies, so none is left dangling.
    ViewState &s = state();
    s.rightColumns.reset();
    s.dateAmountColumns = RightColumns();
    for (const ParsedColumn c :
         {ParsedColumn::Date, ParsedColumn::SettleDate, ParsedColumn::TradeDate, ParsedColumn::Initiated})
        s.dateAmountColumns << parsedColumnName(c);
    return s.dateAmountColumns;
}

// These setters change only the stored view or output set. Rows see the change only after the next
// SetFormats or Row call copies it into active.
void TParsedTransactionView::SetViewDateFormat(const QString &s)
{
    state().view.date = s;
}

void TParsedTransactionView::SetViewAmountFormat(const QString &s)
{
    state().view.amount = s;
}

void TParsedTransactionView::SetViewPriceFormat(const QString &s)
{
    state().view.price = s;
}

void TParsedTransactionView::SetViewQuantityFormat(const QString &s)
{
    state().view.quantity = s;
}

void TParsedTransactionView::SetOutputDateFormat(const QString &s)
{
    state().output.date = s;
}

void TParsedTransactionView::SetOutputAmountFormat(const QString &s)
{
    state().output.amount = s;
}

void TParsedTransactionView::SetOutputPriceFormat(const QString &s)
{
    state().output.price = s;
}

void TParsedTransactionView::SetOutputQuantityFormat(const QString &s)
{
    state().output.quantity = s;
}

// Copies the whole set, so later setter calls do not reach active until this runs again.
void TParsedTransactionView::SetFormats(bool output)
{
    ViewState &s = state();
    s.active = output ? s.output : s.view;
}

QStringList TParsedTransactionView::MintHeader()
{
    return {u"Date"_s,         u"Description"_s,      u"Original Description"_s,
            u"Amount"_s,       u"Transaction Type"_s, u"Category"_s,
            u"Account Name"_s, u"Labels"_s,           u"Notes"_s};
}

QStringList TParsedTransactionView::MintRow(const TParsedTransaction &T)
{
    const QString category = rtl::trim(T.MappedCategory());
    // Mint needs a description: the payee, else the memo, else the category ("", "", "Groceries").
    QString payee = rtl::trim(T.MappedPayee());
    if (payee.isEmpty())
        payee = rtl::trim(T.Memo());
    if (payee.isEmpty() && !category.isEmpty())
        payee = category;
    const QString description = MintCleanup(payee);
    const double amount = T.OutputAmount();
    // The cleaned description fills both the Description and Original Description columns.
    return {
        formatDate(mintDate, T.Date()),
        description,
        description,
        formatNumber(state().output.amount, std::fabs(amount)),
        amount > 0 ? u"credit"_s : u"debit"_s,
        MintCleanup(category),
        MintCleanup(T.AccountName()),
        MintCleanup(T.RawClass()),
        MintCleanup(T.Notes()),
    };
}

QString TParsedTransactionView::MintCleanup(const QString &s)
{
    // Mint takes plain letters: the accented ones of Spanish and the euro sign are folded ("Caf\u00e9 \u20ac5").
    static const struct
    {
        QString from;
        QString to;
    } folds[] = {
        {u"\u00e1"_s, u"a"_s}, {u"\u00e2"_s, u"a"_s}, {u"\u00e9"_s, u"e"_s}, {u"\u00ed"_s, u"i"_s},
        {u"\u00f3"_s, u"o"_s}, {u"\u00fa"_s, u"u"_s}, {u"\u00fc"_s, u"u"_s}, {u"\u00f1"_s, u"n"_s},
        {u"\u00c1"_s, u"A"_s}, {u"\u00c2"_s, u"A"_s}, {u"\u00c9"_s, u"E"_s}, {u"\u00cd"_s, u"I"_s},
        {u"\u00d3"_s, u"O"_s}, {u"\u00da"_s, u"U"_s}, {u"\u00dd"_s, u"Y"_s}, {u"\u00d1"_s, u"N"_s},
    };
    // The euro replacement ignores case. The folds below are case-sensitive and run over the whole
    // string one after another.
    QString r = rtl::replace(s, u"\u20ac"_s, u"E"_s, rtl::ReplaceAll | rtl::IgnoreCase);
    for (const auto &f : folds)
        r = rtl::replace(r, f.from, f.to, rtl::ReplaceAll);
    return r;
}

QStringList TParsedTransactionView::POSHHeader()
{
    return {u"tran_date"_s, u"tran_amount"_s, u"description"_s};
}

// The fixed day-first date and plainAmount ignore the Set*Format calls. The description column is
// filled from Notes.
QStringList TParsedTransactionView::POSHRow(const TParsedTransaction &T)
{
    return {formatDate(dayFirstDate, T.Date()), formatNumber(plainAmount, T.OutputAmount()), T.Notes()};
}

QStringList TParsedTransactionView::QBHeader()
{
    return {u"Date"_s, u"Description"_s, u"Amount"_s};
}

QStringList TParsedTransactionView::QBRow(const TParsedTransaction &T)
{
    // The date pattern is fixed month first, while the amount follows the output amount format.
    return {formatDate(monthFirstDate, T.Date()), T.Notes(), formatNumber(state().output.amount, T.OutputAmount())};
}

QStringList TParsedTransactionView::XeroHeader()
{
    return {u"Date"_s, u"Amount"_s, u"Payee"_s, u"Description"_s, u"Reference"_s, u"Check Number"_s};
}

// Both the date and the amount follow the output format set. Payee and memo come from the mapped
// payee and Memo.
QStringList TParsedTransactionView::XeroRow(const TParsedTransaction &T)
{
    const ViewState &s = state();
    return {formatDate(s.output.date, T.Date()),
            formatNumber(s.output.amount, T.OutputAmount()),
            T.MappedPayee(),
            T.Memo(),
            T.Reference2(),
            T.CheckNum()};
}

// Restores only the three format sets. The cached header, the column lists and TColumnNumbers are
// kept.
void InitParsedTransactionView()
{
    ViewState &s = state();
    s.view = initialViewFormats();
    s.output = initialOutputFormats();
    s.active = s.view;
}

// After this, the next Header call rebuilds the names and assigns TColumnNumbers again.
void finalizeParsedTransactionView()
{
    state() = ViewState();
    TColumnNumbers::reset();
}
