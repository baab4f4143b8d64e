/*
 * Window tests of the transaction grid and the column-mapping panel. Each test loads the
 * three-line statement from statement() through browse, changes one option and checks the grid
 * cells or the transactions behind them. The options are a mapping combo, the year, the
 * amount-sign button, the date display and the memo/payee box. Several tests click the amount-sign
 * button first so that a re-scan, which rebuilds transactions from the lines, can be told apart
 * from an in-place update: a restored -4.50 means the lines were parsed again. The last tests
 * check layout: column widths, wheel events over option rows, the tab order and the least window
 * size.
 */
#include "fm_form_main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include "MainWindowLoadFixture.h"
#include "model/DateHelper.h"
#include "runtime/RtlDate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class MainWindowGrid : public windowtest::LoadFixture
{
protected:
    QString statement()
    {
        // Row 0 is 15 March 2023. Row 1 is the leap day 29 February 2024. Row 2 has no payee, only
        // a memo to take one from.
        return writeStatement(u"s.csv"_s, "Date,Payee,Memo,Amount,Balance\n"
                                          "03/15/2023,Coffee Shop,Card 1,-4.50,95.50\n"
                                          "02/29/2024,Book Store,,-25.00,70.50\n"
                                          "03/01/2024,,POS PURCHASE 99 WALMART,10.00,80.50\n");
    }

    // Reads the transaction list rather than the grid, so dates compare as TDate values with their
    // time of day.
    TDate dateAt(size_t row) const { return window->transactions[row]->Date(); }
};

TDate at13(int y, int m, int d)
{
    // Loaded dates carry 13:00 as their time of day, as every date expectation below compares
    // against this.
    return rtl::combine(rtl::encodeDate(y, m, d), rtl::encodeTime(13, 0, 0, 0));
}

} // namespace

// Every header shows its whole name; the narrow columns take what their texts need and the wide ones their own
// width, so that the payee and the memo come into view.
TEST_F(MainWindowGrid, ColumnsShowWholeHeadersAndFitTheirTexts)
{
    createWindow();
    const QHeaderView *header = window->grTransactions->horizontalHeader();
    const QAbstractItemModel *model = window->grTransactions->model();
    // Row # at column 0 plus 31 mapped columns make 32, which matches the 31 tagged combos checked
    // in the next test.
    ASSERT_EQ(model->columnCount(), 32);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), u"Row #"_s);
    EXPECT_EQ(model->headerData(31, Qt::Horizontal).toString(), u"Split Category 8"_s);
    const auto expectWholeHeaders = [&] {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString name = model->headerData(c, Qt::Horizontal).toString();
            SCOPED_TRACE(name.toStdString());
            // The section must be wider than the header text's pixel width plus 4, so no header is
            // cut.
            EXPECT_GT(header->sectionSize(c), header->fontMetrics().horizontalAdvance(name) + 4);
        }
    };
    expectWholeHeaders();
    // Exact widths before any load: Payee keeps 143 and the split categories 130, the design
    // widths that gridColumns gives.
    EXPECT_EQ(header->sectionSize(ColumnNumber(ParsedColumn::Payee)), 143);
    EXPECT_EQ(header->sectionSize(ColumnNumber(ParsedColumn::SplitCategory3)), 130);
    EXPECT_EQ(model->rowCount(), 0);

    browse({statement()});
    expectWholeHeaders();
    const QFontMetrics cells(window->grTransactions->font());
    const auto fits = [&](ParsedColumn column, const QString &text) {
        return header->sectionSize(ColumnNumber(column)) > cells.horizontalAdvance(text);
    };
    EXPECT_TRUE(fits(ParsedColumn::Date, u"03/15/2023"_s));
    EXPECT_TRUE(fits(ParsedColumn::Balance, u"95.50"_s));
    int narrow = 0;
    for (const ParsedColumn column : {ParsedColumn::RowNumber, ParsedColumn::Date, ParsedColumn::Amount,
                                      ParsedColumn::Deposit, ParsedColumn::Withdrawal})
        narrow += header->sectionSize(ColumnNumber(column));
    // 65 + 4 * 91 - 80 is 349. The five narrow columns together must stay below it, at least 80
    // pixels short of one 65 and four 91 widths.
    EXPECT_LT(narrow, 65 + 4 * 91 - 80) << "the narrow columns are narrower than their design widths";

    // In a window as wide as a first start on a 1280x900 screen gives, the memo is in view.
    window->resize(1152, 765);
    window->show();
    QApplication::processEvents();
    const int memo = ColumnNumber(ParsedColumn::Memo);
    // The middle of the memo column, measured from its left edge in the viewport, must fall inside
    // the viewport width.
    EXPECT_LE(window->grTransactions->columnViewportPosition(memo) + header->sectionSize(memo) / 2,
              window->grTransactions->viewport()->width());
}

TEST_F(MainWindowGrid, MappingRowsBeforeAndAfterALoad)
{
    createWindow();
    QList<QComboBox *> combos = window->Scrollbox1->findChildren<QComboBox *>();
    // Untagged combo boxes in the scroll box are not mapping rows and are dropped.
    combos.removeIf([](const QComboBox *c) { return !c->property("Tag").isValid(); });
    ASSERT_EQ(combos.size(), 31);
    for (QComboBox *combo : combos) {
        const int tag = combo->property("Tag").toInt();
        EXPECT_GE(tag, 1);
        EXPECT_LE(tag, 31);
        // Before a load each combo holds only the Do not use item.
        EXPECT_EQ(combo->count(), 1);
        EXPECT_EQ(combo->currentText(), u"Do not use"_s);
        EXPECT_EQ(combo->maxVisibleItems(), 20);
        const QLabel *label = combo->parentWidget()->findChild<QLabel *>();
        ASSERT_NE(label, nullptr);
        // Each row's label is the column name at the combo's tag index.
        EXPECT_EQ(label->text(), window->ColumnNames[tag]);
    }
    // Before the first load the combos have no change handler.
    mappingCombo(ParsedColumn::Memo)->addItem(u"x"_s);
    mappingCombo(ParsedColumn::Memo)->setCurrentIndex(1);
    // The config's memo field stays empty, so the new selection had no effect.
    EXPECT_EQ(window->conf.MemoField, QString());

    browse({statement()});
    QComboBox *memo = mappingCombo(ParsedColumn::Memo);
    // After the load, the item count follows the loaded CSVHeader.
    EXPECT_EQ(memo->count(), window->CSVHeader.size());
    EXPECT_EQ(memo->itemText(0), u"Do not use"_s);
    EXPECT_EQ(mappingCombo(ParsedColumn::Date)->currentText(), u"Date"_s);
    EXPECT_EQ(mappingCombo(ParsedColumn::Amount)->currentText(), u"Amount"_s);
    // A column tied to no field stays at "Do not use".
    EXPECT_EQ(mappingCombo(ParsedColumn::Balance)->currentIndex(), 0);

    // A mapped name is found without regard to case; an absent one selects nothing.
    window->conf.DateField = u"DATE"_s;
    window->conf.MemoField = u"Nowhere"_s;
    window->UpdateMappingDropDowns();
    EXPECT_EQ(mappingCombo(ParsedColumn::Date)->currentText(), u"Date"_s);
    EXPECT_EQ(mappingCombo(ParsedColumn::Memo)->currentIndex(), -1);
    EXPECT_EQ(window->transactions.size(), 3u); // the refill re-scans nothing
}

TEST_F(MainWindowGrid, DoNotUseEmptiesTheFieldAndRescans)
{
    browse({statement()});
    ASSERT_EQ(window->conf.MemoField, u"Memo"_s);
    // The sign swap changes the transactions in place, so a later -4.50 shows they were rebuilt
    // from the lines.
    window->btChangeAmountSign->click();
    // Index 0 is Do not use.
    mappingCombo(ParsedColumn::Memo)->setCurrentIndex(0);
    EXPECT_EQ(window->conf.MemoField, QString());
    ASSERT_EQ(window->transactions.size(), 3u);
    EXPECT_EQ(cell(0, ParsedColumn::Memo), QString());
    EXPECT_EQ(cell(0, ParsedColumn::Amount), u"-4.50"_s); // rebuilt from the lines: the sign swap is gone
}

TEST_F(MainWindowGrid, UntiedColumnOrNoSelectionRescansWithTheSameLayout)
{
    browse({statement()});
    const TCSVConfig before = window->conf;
    window->btChangeAmountSign->click();
    // Points the untied Balance combo at the Memo header. The config fields stay as they were, yet
    // the amount is back at -4.50, so a re-scan ran with the old layout.
    mappingCombo(ParsedColumn::Balance)->setCurrentIndex(mappingCombo(ParsedColumn::Balance)->findText(u"Memo"_s));
    EXPECT_EQ(window->conf.MemoField, before.MemoField);
    EXPECT_EQ(window->conf.BalanceField, before.BalanceField);
    EXPECT_EQ(cell(0, ParsedColumn::Amount), u"-4.50"_s);

    window->btChangeAmountSign->click();
    // Index -1 clears the selection. The payee field keeps its name, and again the lines are read
    // anew.
    mappingCombo(ParsedColumn::Payee)->setCurrentIndex(-1);
    EXPECT_EQ(window->conf.NameField, before.NameField);
    EXPECT_EQ(cell(0, ParsedColumn::Amount), u"-4.50"_s);
}

TEST_F(MainWindowGrid, YearChangeReDatesAndMovesLeapDays)
{
    createWindow();
    const int startYear = window->statementYear();
    window->edYear->setValue(2010);
    EXPECT_EQ(window->statementYear(), startYear); // nothing listed: nothing changes

    browse({statement()});
    // Row 1 is the leap day 02/29/2024.
    ASSERT_EQ(dateAt(1), at13(2024, 2, 29));
    // 2019 has no 29 February, so that date moves to the 28th. The other rows keep their month and
    // day.
    window->edYear->setValue(2019);
    EXPECT_EQ(dateAt(0), at13(2019, 3, 15));
    EXPECT_EQ(dateAt(1), at13(2019, 2, 28));
    EXPECT_EQ(dateAt(2), at13(2019, 3, 1));
    EXPECT_EQ(window->statementYear(), 2019);
    EXPECT_EQ(cell(1, ParsedColumn::Date), u"02/28/2019"_s);
    const TParsedAccount *account = window->transactions[0]->Account();
    ASSERT_NE(account, nullptr);
    // The account's latest date follows the re-dated rows: of 15 March, 28 February and 1 March
    // 2019, the latest is 15 March.
    EXPECT_EQ(account->MaxDate(), at13(2019, 3, 15));
}

TEST_F(MainWindowGrid, DatesWithoutYearTakeTheChosenYear)
{
    browse({statement()});
    // A statement is listed, so this year change takes effect. The next file's dates, which have
    // no year, then take 2012.
    window->edYear->setValue(2012);
    browse({writeStatement(u"noyear.csv"_s, "Date,Description,Amount\n"
                                            "15 Mar,Coffee Shop,-4.50\n"
                                            "16 Mar,Book Store,-5.00\n")});
    ASSERT_EQ(window->transactions.size(), 2u);
    EXPECT_EQ(dateAt(0), at13(2012, 3, 15));
}

TEST_F(MainWindowGrid, AmountSignSwapsInAndOut)
{
    browse({statement()});
    EXPECT_EQ(cell(1, ParsedColumn::Amount), u"-25.00"_s);
    EXPECT_EQ(cell(1, ParsedColumn::Deposit), QString());
    // A negative amount shows as a withdrawal of its absolute value with an empty deposit, and the
    // swap moves it to the deposit side.
    EXPECT_EQ(cell(1, ParsedColumn::Withdrawal), u"25.00"_s);
    window->btChangeAmountSign->click();
    EXPECT_EQ(cell(1, ParsedColumn::Amount), u"25.00"_s);
    EXPECT_EQ(cell(1, ParsedColumn::Deposit), u"25.00"_s);
    EXPECT_EQ(cell(1, ParsedColumn::Withdrawal), QString());
    // The grid's updates are enabled again once the swap is done.
    EXPECT_TRUE(window->grTransactions->updatesEnabled());
    window->btChangeAmountSign->click();
    // A second swap brings back the amounts as they were read.
    EXPECT_EQ(columnTexts(ParsedColumn::Amount), (QStringList{u"-4.50"_s, u"-25.00"_s, u"10.00"_s}));

    // Split parts change sign with their transaction.
    TParsedTransaction &T = *window->transactions[0];
    // A split part of -1.5 added by hand shows as 1.50 in the Split1 cell after the swap.
    auto part = std::make_unique<TParsedTransaction>();
    part->SetSplitPart(true);
    part->SetSplitAmount(-1.5);
    T.AddSplitTransaction(std::move(part));
    window->btChangeAmountSign->click();
    EXPECT_EQ(cell(0, ParsedColumn::Split1), u"1.50"_s);
}

TEST_F(MainWindowGrid, ShowDatesReformatsWithoutRescan)
{
    browse({statement()});
    // The swap comes first so that a re-scan would show: the amount still reads 4.50 at the end.
    window->btChangeAmountSign->click();
    window->ShowDates->setCurrentIndex(window->ShowDates->findText(u"YYYY-MM-DD"_s));
    // 15 March 2023 in the new pattern, taken from the stored date without parsing again.
    EXPECT_EQ(cell(0, ParsedColumn::Date), u"2023-03-15"_s);
    window->ShowDates->setCurrentIndex(window->ShowDates->findText(u"DD-MM-YYYY"_s));
    EXPECT_EQ(cell(0, ParsedColumn::Date), u"15-03-2023"_s);
    EXPECT_EQ(cell(0, ParsedColumn::Amount), u"4.50"_s);
}

TEST_F(MainWindowGrid, PayeeFromMemoAndMemoFromPayee)
{
    browse({statement()});
    // Row 2's empty payee was filled from its memo text.
    EXPECT_EQ(cell(2, ParsedColumn::Payee), u"WALMART"_s);
    EXPECT_EQ(cell(1, ParsedColumn::Memo), QString());
    // With the box checked, an empty memo takes the payee. Unchecking it restores the empty memo.
    window->DuplicateMemoPayee->setChecked(true);
    EXPECT_EQ(cell(1, ParsedColumn::Memo), u"Book Store"_s);
    window->DuplicateMemoPayee->setChecked(false);
    EXPECT_EQ(cell(1, ParsedColumn::Memo), QString());
}

TEST_F(MainWindowGrid, WheelOverOptionsScrollsInsteadOfChangingThem)
{
    showWindow();
    browse({statement()});
    ASSERT_EQ(gridRows(), 3);
    window->setFocus();
    QComboBox *memo = mappingCombo(ParsedColumn::Memo);
    ASSERT_NE(memo, nullptr);
    QComboBox *accountType = control<QComboBox>(u"cbAccountType0"_s);
    ASSERT_NE(accountType, nullptr);
    const QStringList memos = columnTexts(ParsedColumn::Memo);
    const int year = window->edYear->value();
    const int type = accountType->currentIndex();
    QScrollBar *bar = window->Scrollbox1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the option rows should need scrolling";
    // Starts at the top, so a downward wheel turn has room to move the bar.
    bar->setValue(0);

    // A re-scan would rebuild the account rows: the pointers are checked before each turn.
    const QList<QPointer<QWidget>> fields = {memo, window->edYear, window->InputDateFormat, accountType};
    for (const QPointer<QWidget> &field : fields) {
        ASSERT_FALSE(field.isNull()) << "the options were re-scanned";
        // The wheel reaches each field while it is unfocused, and the expectations below hold for
        // that case.
        ASSERT_FALSE(field->hasFocus());
        const QPointF at(field->width() / 2.0, field->height() / 2.0);
        // An angle delta of -120 is one notch toward the user, which scrolls down.
        QWheelEvent wheel(at, field->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(field, &wheel);
    }
    EXPECT_EQ(memo->currentText(), u"Memo"_s);
    EXPECT_EQ(columnTexts(ParsedColumn::Memo), memos);
    EXPECT_EQ(window->edYear->value(), year);
    // The input date format is expected still at its first item.
    EXPECT_EQ(window->InputDateFormat->currentIndex(), 0);
    EXPECT_EQ(accountType->currentIndex(), type);
    EXPECT_GT(bar->value(), 0) << "the wheel scrolls the option rows";
}

// Tab reaches the column roles before Convert, and leaves the grid at its last cell, or at once with Ctrl+Tab.
TEST_F(MainWindowGrid, TabReachesEveryControlAndLeavesTheGrid)
{
    browse({statement()});
    QList<QWidget *> chain;
    // Walks the focus chain from the file name until it returns to a widget already seen, giving
    // one full cycle.
    for (QWidget *w = window->edFileName; !chain.contains(w); w = w->nextInFocusChain())
        chain << w;
    const qsizetype convert = chain.indexOf(window->btSave);
    ASSERT_GE(convert, 0);
    for (const ParsedColumn column : {ParsedColumn::Date, ParsedColumn::Memo, ParsedColumn::SplitCategory8}) {
        SCOPED_TRACE(int(column));
        const qsizetype combo = chain.indexOf(mappingCombo(column));
        EXPECT_GE(combo, 0);
        // Each mapping combo comes before btSave, the Convert button.
        EXPECT_LT(combo, convert);
    }
    EXPECT_LT(chain.indexOf(window->grTransactions), convert);

    showWindow();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTableView *grid = window->grTransactions;
    const QAbstractItemModel *model = grid->model();
    const struct
    {
        const char *what;
        int row;
        int column;
        Qt::KeyboardModifiers modifiers;
        bool leaves;
    } cases[] = {
        {"first cell", 0, 0, Qt::NoModifier, false},
        {"last cell", model->rowCount() - 1, model->columnCount() - 1, Qt::NoModifier, true},
        {"Ctrl+Tab", 0, 0, Qt::ControlModifier, true},
    };
    // Tab at the first cell moves to column 1 of row 0 and keeps focus in the grid. At the last
    // cell, or with Ctrl held, it leaves the grid.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        grid->setFocus();
        grid->setCurrentIndex(model->index(c.row, c.column));
        ASSERT_EQ(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_Tab, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget() != grid, c.leaves);
        if (!c.leaves) {
            EXPECT_EQ(grid->currentIndex(), model->index(0, 1));
        }
    }
}

// At its least size, with two statements shown, the window needs no scrolling of its own, fits a 1280x800 screen at
// scale 2 (640x400), and every label and every row in view is whole.
TEST_F(MainWindowGrid, AtTheLeastSizeEveryControlIsWhole)
{
    browse({statement(), writeStatement(u"t.csv"_s, "Date,Payee,Amount\n03/16/2023,Bakery,-2.10\n")});
    showWindow();
    // Asking for 1x1 makes the window settle at its minimum size.
    window->resize(1, 1);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), window->minimumSize());
    // Both bounds are a little under the 640x400 named in the comment above.
    EXPECT_LE(window->width(), 632);
    EXPECT_LE(window->height(), 372);
    const auto *client = control<QScrollArea>(u"fmMainClientScroll"_s);
    // A maximum of 0 on both bars means the client area needs no scrolling.
    EXPECT_EQ(client->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(client->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(
        window->rect().contains(QRect(window->btSave->mapTo(window.get(), QPoint(0, 0)), window->btSave->size())));

    const QList<QScrollArea *> areas{window->Scrollbox1, window->ScrollboxMap, control<QScrollArea>(u"paOUTOptions"_s)};
    for (const QScrollArea *area : areas) {
        SCOPED_TRACE(area->objectName().toStdString());
        ASSERT_NE(area, nullptr);
        EXPECT_LE(area->widget()->width(), area->viewport()->width()) << "nothing scrolls sideways";
        const QRect view = area->viewport()->rect();
        for (const QWidget *row : area->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!row->isVisible())
                continue;
            const QRect at(row->mapTo(area->viewport(), QPoint(0, 0)), row->size());
            // A visible row is either wholly inside the viewport or wholly outside it. A row cut
            // at the edge fails.
            EXPECT_TRUE(view.contains(at) || !view.intersects(at)) << row->objectName().toStdString();
        }
        for (const QLabel *label : area->widget()->findChildren<QLabel *>()) {
            // Word-wrapped labels are skipped, since they may be narrower than their one-line size
            // hint.
            if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
        }
    }
}
