#pragma once

#include <functional>
#include <vector>

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QFont>
#include <QListView>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QTableView>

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
    // Why a row is not written, "" when it is: such a row shows dimmed, the reason its tip.
    using RowNoteFunction = std::function<QString(int row)>;
    void setRowNoteFunction(RowNoteFunction note);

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
    RowNoteFunction m_rowNote;
    int m_rows = 0;
};

// The transaction grid: Tab moves from cell to cell and leaves the grid at its last cell (Backtab at its first);
// Ctrl+Tab leaves it from any cell.
class TTransactionGridView final : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// A scroll area of rows that shows no row cut at its bottom edge: what would show of the row that does not fit is left
// blank. The rows are the body's own children.
class TRowsScrollArea final : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    void fitWholeRows();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// The Source tab's model: the window's kept lines as they are, one row each, never copied. The owner replaces the
// lines and then calls linesReplaced.
class TSourceLinesModel final : public QAbstractListModel
{
public:
    TSourceLinesModel(const QStringList *lines, QObject *parent = nullptr);

    void linesReplaced();
    // The width every row takes: the longest line in the fixed-pitch font of the view.
    void setFont(const QFont &font);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const QStringList *m_lines;
    qsizetype m_rows = 0;
    qsizetype m_longest = 0;
    QFont m_font;
};

// The Source tab's list: Copy takes every selected line, not only the current one.
class TSourceLinesView final : public QListView
{
public:
    using QListView::QListView;
    std::function<void()> copySelected;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The selected lines of the Source tab in their order, joined by line breaks, as the clipboard takes them.
QString selectedSourceLines(const QStringList &lines, const QList<int> &rows);
