#pragma once

#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include "model/ParsedTransactionColumnNames.h"

class TParsedTransaction;

// The text of grid column N for transaction T. An empty AFormat takes the display pattern of showDatesText (an
// item of "Show Dates as:") and amounts with thousands separators; a format given is the date pattern itself
// with plain amounts. N that is no column's ColumnNumber gives "".
QString gridCellText(int N, const TParsedTransaction &T, const QString &AFormat, const QString &showDatesText);

// One grid column as built from the view's header: its name and the attributes it inherits by the shared-record
// rule ("Deposit" takes those of "Amount" before it).
struct TGridColumn
{
    QString name;
    TParsedColumnAttributes attributes;
    int widthPixels() const { return attributes.WidthInChars * 13; }
};
std::vector<TGridColumn> gridColumns(const QStringList &names);

// The transaction grid's model: a row count that only its owner sets, and cell texts asked for on demand from the
// owner's function. It never holds or builds cell texts itself.
class TTransactionGridModel final : public QAbstractTableModel
{
public:
    using CellTextFunction = std::function<QString(int column, int row)>;

    explicit TTransactionGridModel(QObject *parent = nullptr);

    void setColumns(const std::vector<TGridColumn> &columns);
    void setCellTextFunction(CellTextFunction cellText);

    // The only change of the number of rows; the view drops what it showed and asks again.
    void setRows(int rows);
    int rows() const { return m_rows; }
    // Every cell is to be asked for again; the view repaints only what it shows.
    void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::vector<TGridColumn> m_columns;
    CellTextFunction m_cellText;
    int m_rows = 0;
};
