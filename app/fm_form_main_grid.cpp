/*
 * Serves the main window's transaction grid, its source-line list and the column-mapping combo
 * boxes. TTransactionGridModel stores only a row count and column descriptions. Its cell text and
 * row notes come from callbacks that PopulateGridColumns installs over the transactions list, so
 * changes reach the view through refresh or setRows. TSourceLinesModel views a line list owned
 * elsewhere and learns of new lines only through linesReplaced. The mapping combos are built once,
 * refilled from the CSV header, and a user choice writes the chosen column into conf and matching
 * statements, then reloads the CSV. AdjustYear and btChangeAmountSignClick edit transactions in
 * place and repaint the grid.
 */
#include "fm_form_main_grid.h"

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include "fm_form_main.h"
#include "fm_form_main_ofx.h"

#include "formats/OFXParser.h"
#include "formats/ParsedTransactionView.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "runtime/RtlDate.h"
#include "runtime/RtlNumbers.h"

using namespace Qt::Literals::StringLiterals;

QString gridCellText(int N, const TParsedTransaction &T, const QString &AFormat, const QString &showDatesText)
{
    // A column number with no ParsedColumn gives an empty cell.
    const std::optional<ParsedColumn> column = TColumnNumbers::columnAt(N);
    if (!column)
        return QString();
    // the view's own texts: the grid and every other view of a transaction answer alike
    TColumnFormats formats;
    // The grid passes an empty AFormat and gets its number patterns with ',' and the date format
    // taken from the ShowDates choice. Callers passing AFormat get the patterns without ','.
    if (AFormat.isEmpty()) {
        formats = {TDateHelper::NormalizeDateFormat(showDatesText), u",0.00;-,0.00"_s, u",0.000000;-,0.000000"_s,
                   u",0.000000;-,0.000000"_s};
    } else {
        formats = {AFormat, u"0.00;-0.00"_s, u"0.000000;-0.000000"_s, u"0.000000;-0.000000"_s};
    }
    return TParsedTransactionView::columnText(T, *column, formats);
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
    // Refreshes so that cells already shown ask the new function.
    m_cellText = std::move(cellText);
    refresh();
}

void TTransactionGridModel::setRowNoteFunction(RowNoteFunction note)
{
    m_rowNote = std::move(note);
    refresh();
}

void TTransactionGridModel::setRows(int rows)
{
    beginResetModel();
    // A negative count is clamped to 0, which gives an empty grid instead of a bad row count.
    m_rows = qMax(0, rows);
    endResetModel();
}

void TTransactionGridModel::refresh()
{
    // Skipped with no rows or columns, since index(-1, …) would make an invalid range. Otherwise
    // only DisplayRole is announced for every cell.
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
    // Rows are not checked here: the cell and note callbacks answer for rows the list no longer
    // holds.
    if (!index.isValid() || index.column() >= int(m_columns.size()))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_cellText ? m_cellText(index.column(), index.row()) : QString();
    case Qt::TextAlignmentRole:
        return int((m_columns[size_t(index.column())].attributes.RightAligned ? Qt::AlignRight : Qt::AlignLeft)
                   | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // A row with a note, such as one not written to the OFX, is drawn in the disabled text
        // colour, and its note becomes its tooltip.
        if (m_rowNote && !m_rowNote(index.row()).isEmpty())
            return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return QVariant();
    case Qt::ToolTipRole:
        return m_rowNote ? QVariant(m_rowNote(index.row())) : QVariant();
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
    // Cells can be selected but carry no edit flag, so the grid is read-only.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool TTransactionGridView::focusNextPrevChild(bool next)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model())
        return QWidget::focusNextPrevChild(next);
    // the cell Tab would move to lies before the current one (or is it) at the end: the grid is left instead
    const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    const auto place = [this](const QModelIndex &index) {
        return std::pair(index.row(), horizontalHeader()->visualIndex(index.column()));
    };
    // For example, on the last row's last shown column, MoveNext yields that cell or an earlier
    // one, so Tab leaves the grid for the next widget.
    const bool atEnd = !to.isValid() || (next ? place(to) <= place(current) : place(to) >= place(current));
    return atEnd ? QWidget::focusNextPrevChild(next) : QTableView::focusNextPrevChild(next);
}

void TTransactionGridView::keyPressEvent(QKeyEvent *event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    // Ctrl+Tab, and Ctrl+Shift+Tab or Backtab, move focus straight out of the grid, whatever cell
    // is current.
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        QWidget::focusNextPrevChild(!back);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TRowsScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitWholeRows();
}

void TRowsScrollArea::fitWholeRows()
{
    QWidget *body = widget();
    if (!body)
        return;
    // Activated first, so the row geometries read below are current.
    if (body->layout())
        body->layout()->activate();
    // Room is what the viewport can show, less the frame and a visible horizontal bar.
    int room = height() - 2 * frameWidth();
    if (horizontalScrollBar()->isVisible())
        room -= horizontalScrollBar()->height();
    int bottom = 0; // where the last row that fits ends
    const auto rows = body->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Only direct children of the body count: the rows and the heading placed into its layout.
    for (const QWidget *row : rows) {
        const int rowBottom = row->geometry().bottom() + 1;
        if (row->isVisibleTo(body) && rowBottom <= room)
            bottom = std::max(bottom, rowBottom);
    }
    const bool scrolls = body->minimumSizeHint().height() > room;
    // With room 200 and rows ending at 60, 120, 180 and 240, bottom is 180 and the blank margin is
    // 20, so no row is cut. When everything fits, the margin is 0.
    const int blank = scrolls && bottom > 0 ? room - bottom : 0;
    // Set only when it differs, so a resize that changes nothing leaves the margins alone.
    if (viewportMargins().bottom() != blank)
        setViewportMargins(0, 0, 0, blank);
}

// The list stays owned by the caller and must outlive the model.
TSourceLinesModel::TSourceLinesModel(const QStringList *lines, QObject *parent)
    : QAbstractListModel(parent)
    , m_lines(lines)
{
}

void TSourceLinesModel::linesReplaced()
{
    beginResetModel();
    // Until this runs, rowCount reports the old count, which is why data checks the row against
    // the live list.
    m_rows = m_lines->size();
    m_longest = 0;
    for (const QString &line : *m_lines)
        m_longest = std::max(m_longest, line.size());
    endResetModel();
}

void TSourceLinesModel::setFont(const QFont &font)
{
    m_font = font;
}

int TSourceLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows);
}

QVariant TSourceLinesModel::data(const QModelIndex &index, int role) const
{
    // the lines may be replaced a moment before the model hears of it
    if (!index.isValid() || index.row() >= m_lines->size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_lines->at(index.row());
    case Qt::SizeHintRole: {
        // every row as wide as the longest line, so the view scrolls sideways to its end without measuring each
        const QFontMetrics metrics(m_font);
        // A longest line of 40 characters gives rows 42 'M' widths wide. The font is the one given
        // by setFont, and a default QFont otherwise.
        return QSize(int(m_longest + 2) * metrics.horizontalAdvance(u'M'), metrics.height() + 2);
    }
    default:
        return QVariant();
    }
}

void TSourceLinesView::keyPressEvent(QKeyEvent *event)
{
    // Copy goes to copySelected only when one is set; otherwise the list view's own handling runs.
    if (event->matches(QKeySequence::Copy) && copySelected) {
        copySelected();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

QString selectedSourceLines(const QStringList &lines, const QList<int> &rows)
{
    // Sorted so the copied text follows the file's order, not the order of selection. Rows outside
    // the list are dropped, and a row listed twice is copied twice.
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    QStringList picked;
    for (int row : std::as_const(sorted)) {
        if (row >= 0 && row < lines.size())
            picked.append(lines[row]);
    }
    return picked.join(u'\n');
}

// ---- the window's grid, review and column mapping ----

namespace {

// The role field of a layout that the mapping combo box of the grid column with this index sets; none for a column
// tied to none ("Balance", "Split 5" and on, every "Split Category").
QString TCSVConfig::*mappedMember(int column)
{
    // Each entry is matched through ColumnNumber, so the column numbers follow ColumnNumber, not
    // the table's order. A column not in these 18 entries has no field.
    const std::pair<ParsedColumn, QString TCSVConfig::*> table[] = {
        {ParsedColumn::Date, &TCSVConfig::DateField},
        {ParsedColumn::Amount, &TCSVConfig::AmountField},
        {ParsedColumn::Deposit, &TCSVConfig::AmountInField},
        {ParsedColumn::Withdrawal, &TCSVConfig::AmountOutField},
        {ParsedColumn::Payee, &TCSVConfig::NameField},
        {ParsedColumn::Memo, &TCSVConfig::MemoField},
        {ParsedColumn::CheckNumber, &TCSVConfig::CheckField},
        {ParsedColumn::Reference, &TCSVConfig::Reference2Field},
        {ParsedColumn::UniqueTransId, &TCSVConfig::ReferenceField},
        {ParsedColumn::Currency, &TCSVConfig::CurrencyField},
        {ParsedColumn::BankId, &TCSVConfig::BankIDField},
        {ParsedColumn::DebitCredit, &TCSVConfig::ColumnTypeField},
        {ParsedColumn::AccountType, &TCSVConfig::AccountTypeField},
        {ParsedColumn::AccountNumber, &TCSVConfig::AccountIDField},
        {ParsedColumn::Split1, &TCSVConfig::Split1Field},
        {ParsedColumn::Split2, &TCSVConfig::Split2Field},
        {ParsedColumn::Split3, &TCSVConfig::Split3Field},
        {ParsedColumn::Split4, &TCSVConfig::Split4Field},
    };
    for (const auto &[name, field] : table) {
        if (ColumnNumber(name) == column)
            return field;
    }
    return nullptr;
}

QString *mappedField(TCSVConfig &conf, int column)
{
    QString TCSVConfig::*field = mappedMember(column);
    // Points into conf itself, so writing through it changes the layout. Null when the column has
    // no field.
    return field ? &(conf.*field) : nullptr;
}

bool sameNames(const QStringList &a, const QStringList &b)
{
    // Same length and same order, letters compared without case.
    return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin(), [](const QString &x, const QString &y) {
               return x.compare(y, Qt::CaseInsensitive) == 0;
           });
}

// -1 when absent: the combo box then shows no selection.
int indexOfText(const QStringList &list, const QString &text)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].compare(text, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

} // namespace

void TfmMain::PopulateGridColumns()
{
    // Made once. The callbacks read transactions each time a cell is drawn, so later loads need
    // only setRows or refresh.
    if (!m_gridModel) {
        m_gridModel = new TTransactionGridModel(this);
        m_gridModel->setCellTextFunction([this](int column, int row) {
            QString value;
            grTransactionsGetValue(column, row, value);
            return value;
        });
        m_gridModel->setRowNoteFunction([this](int row) {
            // A row outside the list gets no note; a listed row not written to the OFX gets
            // MsgZeroAmountNotWritten.
            const bool listed = row >= 0 && size_t(row) < transactions.size();
            return listed && !IsWrittenToOFX(*transactions[size_t(row)]) ? MsgZeroAmountNotWritten.toString()
                                                                         : QString();
        });
        grTransactions->setModel(m_gridModel);
    }
    const std::vector<TGridColumn> columns = gridColumns(ColumnNames);
    m_gridModel->setColumns(columns);
    fitGridColumns();
}

// The narrow columns take the width their texts need, their header's whole, so that the payee and the memo come into
// view; the wide ones keep their own width, at least their header's. A few rows at each end stand for the rest.
void TfmMain::fitGridColumns()
{
    // A column whose own width is above 91 pixels keeps that width, or its header's if wider;
    // narrower columns are measured from their texts.
    constexpr int narrow = 7 * 13; // "Amount", "Date" and narrower by design
    constexpr int sampleRows = 100;
    constexpr int cellMargin = 12; // the text's margins inside a cell and its line
    QHeaderView *header = grTransactions->horizontalHeader();
    const std::vector<TGridColumn> columns = gridColumns(ColumnNames);
    const QFontMetrics metrics(grTransactions->font());
    const int rows = m_gridModel ? m_gridModel->rows() : 0;
    for (int c = 0; c < int(columns.size()) && c < header->count(); ++c) {
        QStyleOptionHeader option;
        option.initFrom(header);
        option.section = c;
        option.text = columns[size_t(c)].name;
        option.fontMetrics = header->fontMetrics();
        // the style's own measure leaves the name no room to spare: some styles then cut it
        int width = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width()
                    + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
        if (columns[size_t(c)].widthPixels() > narrow) {
            header->resizeSection(c, std::max(width, columns[size_t(c)].widthPixels()));
            continue;
        }
        const auto fit = [&](int row) {
            const QString text = m_gridModel->data(m_gridModel->index(row, c)).toString();
            width = std::max(width, metrics.horizontalAdvance(text) + cellMargin);
        };
        // Only the first and last 100 rows are measured. With 250 rows that is 0–99 and 150–249;
        // with 120 rows, 0–99 and 100–119, since the second loop starts no lower than 100 and
        // measures no row twice.
        for (int r = 0; r < std::min(rows, sampleRows); ++r)
            fit(r);
        for (int r = std::max(sampleRows, rows - sampleRows); r < rows; ++r)
            fit(r);
        header->resizeSection(c, width);
    }
}

QString TfmMain::GetTransactionValue(int N, TParsedTransaction *T, const QString &AFormat)
{
    // A null transaction shows an empty cell.
    if (!T)
        return QString();
    return gridCellText(N, *T, AFormat, ShowDates->currentText());
}

void TfmMain::grTransactionsGetValue(int Col, int Row, QString &Value)
{
    // The row count is set apart from the list; a row the list no longer holds shows nothing.
    Value = Row >= 0 && size_t(Row) < transactions.size()
                ? GetTransactionValue(Col, transactions[size_t(Row)].get(), QString())
                : QString();
}

void TfmMain::ViewUpdate()
{
    if (m_gridModel)
        m_gridModel->refresh();
}

void TfmMain::ShowDatesChange()
{
    ViewUpdate();
}

void TfmMain::CreateMappingControls()
{
    int widest = 0;
    // Column 0 gets no mapping row, and every label takes the widest name's width plus 4, so the
    // boxes line up.
    for (qsizetype c = 1; c < ColumnNames.size(); ++c)
        widest = qMax(widest, QLabel(ColumnNames[c]).sizeHint().width());

    for (qsizetype c = 1; c < ColumnNames.size(); ++c) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(4);

        auto *label = new QLabel(ColumnNames[c], row);
        label->setFixedWidth(widest + 4);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(label);

        auto *combo = new QComboBox(row);
        // The grid column index, which mappedMember and MappingChange read to find the layout
        // field.
        combo->setProperty("Tag", int(c));
        combo->addItem(u"Do not use"_s);
        combo->setCurrentIndex(0);
        combo->setMaxVisibleItems(20);
        // a long column name of the file is shown in full when the list drops down; the box keeps its width
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(10);
        layout->addWidget(combo, 1);
        row->setFixedHeight(combo->sizeHint().height() + 2 + 4);

        addInputRow(row);
        m_mappingCombos.append(combo);
        // An empty connection keeps m_mappingConnections index for index with m_mappingCombos
        // until UpdateMappingDropDowns connects each box.
        m_mappingConnections.append(QMetaObject::Connection());
    }
}

void TfmMain::UpdateMappingDropDowns()
{
    for (qsizetype i = 0; i < m_mappingCombos.size(); ++i) {
        QComboBox *combo = m_mappingCombos[i];
        // The old connection is dropped and signals are blocked, so refilling neither calls
        // MappingChange nor stacks a second handler.
        QObject::disconnect(m_mappingConnections[i]);
        {
            const QSignalBlocker blocker(combo);
            combo->clear();
            combo->addItems(CSVHeader);
            combo->setCurrentIndex(0);
            // A mapped name missing from the header gives index -1, which shows no selection.
            if (const QString *field = mappedField(conf, combo->property("Tag").toInt()); field && !field->isEmpty())
                combo->setCurrentIndex(indexOfText(CSVHeader, *field));
        }
        // Stored so that the next refill can drop exactly this connection.
        m_mappingConnections[i] = connect(combo, &QComboBox::currentIndexChanged, this,
                                          [this, combo] { MappingChange(combo); });
    }
}

void TfmMain::MappingChange(QObject *O)
{
    auto *combo = qobject_cast<QComboBox *>(O);
    if (!combo)
        return;
    // Index -1, as in a cleared box, writes nothing; index 0 clears the field.
    if (combo->currentIndex() >= 0) {
        const QString value = combo->currentIndex() == 0 ? QString() : combo->currentText();
        if (QString TCSVConfig::*field = mappedMember(combo->property("Tag").toInt())) {
            conf.*field = value;
            // the statements of the same columns as the one the mapping shows (two months of one account) change
            // alike; others keep their own layout
            for (TLoadedStatement &s : m_statements) {
                if (!m_statements.empty() && sameNames(s.header, m_statements.back().header))
                    s.conf.*field = value;
            }
        }
    }
    // Reloads even when the column has no field or nothing was written.
    ReloadCSVFile();
}

void TfmMain::AdjustYear(int newyear)
{
    // With no transactions, or during a scan, the new year is not kept for later loads either.
    if (transactions.empty() || m_scanning)
        return;
    for (const std::unique_ptr<TParsedTransaction> &T : transactions) {
        const TDate d = T->Date();
        if (d == 0)
            continue; // no date stays no date
        int year = 0;
        int month = 0;
        int day = 0;
        rtl::decodeDate(d, year, month, day);
        // 29 February has no place in a common year: the last day of that February takes it.
        day = qMin(day, rtl::daysInMonth(newyear, month));
        T->SetDate(rtl::combine(rtl::encodeDate(newyear, month, day), rtl::timeOf(d)));
    }
    // the next loads and a re-scan of the kept lines date them in it too
    m_statementYear = newyear;
    for (TLoadedStatement &s : m_statements)
        s.load.statementYear = newyear;
    ViewUpdate();
}

void TfmMain::edYearChange()
{
    AdjustYear(edYear->value());
}

void TfmMain::btChangeAmountSignClick()
{
    if (m_scanning)
        return;
    // Drawing stops during the swap, and the guard turns it back on and refreshes however the loop
    // ends.
    grTransactions->setUpdatesEnabled(false);
    const auto resume = qScopeGuard([this] {
        grTransactions->setUpdatesEnabled(true);
        ViewUpdate();
    });
    for (const std::unique_ptr<TParsedTransaction> &T : transactions) {
        // Swapping in and out and negating each split amount flips the sign; a second click
        // restores every value.
        const double in = T->AmountIn();
        T->SetAmountIn(T->AmountOut());
        T->SetAmountOut(in);
        for (const std::unique_ptr<TParsedTransaction> &part : T->Split())
            part->SetSplitAmount(-part->SplitAmount());
    }
}

void TfmMain::setGridRowCount(int count)
{
    if (!m_gridModel)
        return;
    m_gridModel->setRows(count);
    // With zero rows, the columns keep their widths instead of shrinking to their headers.
    if (count > 0)
        fitGridColumns();
}
