#include "fm_form_main_grid.h"

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "runtime/RtlDate.h"
#include "runtime/RtlNumbers.h"

using namespace Qt::Literals::StringLiterals;

QString gridCellText(int N, const TParsedTransaction &T, const QString &AFormat, const QString &showDatesText)
{
    const std::optional<ParsedColumn> column = TColumnNumbers::columnAt(N);
    if (!column)
        return QString();
    const bool display = AFormat.isEmpty();
    auto amount = [display](double v) {
        return rtl::formatFloat(display ? u",0.00;-,0.00"_s : u"0.00;-0.00"_s, v);
    };
    auto amountOrEmpty = [&amount](double v) { return v == 0 ? QString() : amount(v); };

    switch (*column) {
    case ParsedColumn::RowNumber:
        return QString::number(T.Row());
    case ParsedColumn::Date:
        // No date shows empty, as in every other view of a transaction, not as 30 December 1899.
        if (T.Date() == 0)
            return QString();
        return rtl::formatDateTime(display ? TDateHelper::NormalizeDateFormat(showDatesText) : AFormat, T.Date());
    case ParsedColumn::Amount:
        return amount(T.Amount());
    case ParsedColumn::Deposit:
        return amountOrEmpty(T.AmountIn());
    case ParsedColumn::Withdrawal:
        return amountOrEmpty(T.AmountOut());
    case ParsedColumn::Payee:
        return T.Payee();
    case ParsedColumn::Memo:
        return T.Memo();
    case ParsedColumn::CheckNumber:
        return T.CheckNum();
    case ParsedColumn::Reference:
        return T.Reference2();
    case ParsedColumn::UniqueTransId:
        return T.Reference();
    case ParsedColumn::Currency:
        return T.Currency();
    case ParsedColumn::BankId:
        return T.BankID();
    case ParsedColumn::DebitCredit:
        return T.TransType();
    case ParsedColumn::AccountType:
        return T.AccountRawType();
    case ParsedColumn::AccountNumber:
        return T.AccountID();
    case ParsedColumn::Balance:
        return amount(T.Balance());
    case ParsedColumn::Split1:
    case ParsedColumn::Split2:
    case ParsedColumn::Split3:
    case ParsedColumn::Split4:
        return amount(T.GetSplitAmounts(int(*column) - int(ParsedColumn::Split1)));
    case ParsedColumn::SplitCategory1:
    case ParsedColumn::SplitCategory2:
    case ParsedColumn::SplitCategory3:
    case ParsedColumn::SplitCategory4:
        return T.GetSplitCategory(int(*column) - int(ParsedColumn::SplitCategory1));
    default:
        return QString();
    }
}

std::vector<TGridColumn> gridColumns(const QStringList &names)
{
    std::vector<TGridColumn> columns;
    columns.reserve(size_t(names.size()));
    TParsedColumnAttributes shared;
    for (const QString &name : names) {
        GetParsedColumnAttributes(name, shared);
        columns.push_back({name, shared});
    }
    return columns;
}

TTransactionGridModel::TTransactionGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TTransactionGridModel::setColumns(const std::vector<TGridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void TTransactionGridModel::setCellTextFunction(CellTextFunction cellText)
{
    m_cellText = std::move(cellText);
    refresh();
}

void TTransactionGridModel::setRows(int rows)
{
    beginResetModel();
    m_rows = qMax(0, rows);
    endResetModel();
}

void TTransactionGridModel::refresh()
{
    if (m_rows > 0 && !m_columns.empty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1), {Qt::DisplayRole});
}

int TTransactionGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TTransactionGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TTransactionGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= int(m_columns.size()))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_cellText ? m_cellText(index.column(), index.row()) : QString();
    case Qt::TextAlignmentRole:
        return int((m_columns[size_t(index.column())].attributes.RightAligned ? Qt::AlignRight : Qt::AlignLeft)
                   | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant TTransactionGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].name;
    return QVariant();
}

Qt::ItemFlags TTransactionGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
