/*
 * Exercises loading bank statements into the main window, from the file dialog through to the
 * grid, the kept source lines, the column header, the mapping combos, the progress label and the
 * messages. Each test writes small statements into the fixture's work folder and loads them with
 * browse. It then checks what the window shows and holds afterwards, often after changing an
 * option that rescans. The fixture's dialogs object records every message and save request, and it
 * answers open and yes/no prompts from queues the tests fill beforehand. setTickSource feeds the
 * window's clock, which lets tests pace the progress label or throw in the middle of a load or
 * rescan. Looping tests reset the window for each case, so no state carries from one case to the
 * next.
 */
#include "fm_form_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "../spreadsheet/XlsxFixture.h"
#include "MainWindowLoadFixture.h"
#include "model/StringConstantsFNC.h"
#include "window_messages.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds two text statements that most tests load together: one with signed amounts and one whose
// sign comes from a Type column. Each call writes the file into the work folder again and returns
// its path, which the tests compare with the file name field.
class MainWindowLoad : public windowtest::LoadFixture
{
protected:
    // Signed amounts.
    QString aCsv()
    {
        // The file has CRLF line ends and two rows, shown in the grid as -4.50 and 1,000.00, with
        // a thousands separator added to the larger amount.
        return writeStatement(u"a.csv"_s, "Date,Description,Amount\r\n"
                                          "01/05/2024,Coffee Shop,-4.50\r\n"
                                          "01/06/2024,Salary ACME,1000.00\r\n");
    }
    // Only credits are marked: the scan books the unmarked rows as money out.
    QString bCsv()
    {
        // The file has LF line ends and a Type column set only on the first row. The grid shows
        // its amounts as 20.00, -15.00 and -30.00.
        return writeStatement(u"b.csv"_s, "Date,Description,Amount,Type\n"
                                          "02/01/2024,Refund Store,20.00,CR\n"
                                          "02/02/2024,Book Store,15.00,\n"
                                          "02/03/2024,Fuel Station,30.00,\n");
    }
};

} // namespace

// Both files come from one dialog selection, so their rows are appended rather than replacing each
// other, and each file's amounts keep the sign rule of its own layout.
TEST_F(MainWindowLoad, TextFilesOfOneSelectionAppendNumberedOnEachWithItsOwnSigns)
{
    const QString a = aCsv();
    const QString b = bCsv();
    browse({a, b});

    // a gives two rows and b gives three, so the list holds five rows.
    ASSERT_EQ(window->transactions.size(), 5u);
    EXPECT_EQ(gridRows(), 5);
    // Numbering runs on across files, so b's rows are 3 to 5 and do not restart at 1.
    EXPECT_EQ(columnTexts(ParsedColumn::RowNumber), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    EXPECT_EQ(columnTexts(ParsedColumn::Amount),
              (QStringList{u"-4.50"_s, u"1,000.00"_s, u"20.00"_s, u"-15.00"_s, u"-30.00"_s}));
    EXPECT_EQ(cell(0, ParsedColumn::Date), u"01/05/2024"_s);
    // The path field shows the last file of the selection, not the first.
    EXPECT_EQ(window->edFileName->text(), b);
    // The kept lines, header and source text are the last file's.
    EXPECT_EQ(window->lines.size(), 4);
    // The header starts with a "Do not use" entry, the combo item at index 0 that other tests
    // select to unmap a column. b's four column names follow it.
    EXPECT_EQ(window->CSVHeader, (QStringList{u"Do not use"_s, u"Date"_s, u"Description"_s, u"Amount"_s, u"Type"_s}));
    EXPECT_EQ(sourceLines().value(0), u"Date,Description,Amount,Type"_s);
    EXPECT_EQ(sourceLines(), window->lines);
    EXPECT_EQ(mappingCombo(ParsedColumn::Amount)->currentText(), u"Amount"_s);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(window->laProgress->text(), u"5 transactions"_s);
    // The loaded files get at least one account mapping row. The rescan test below counts exactly
    // one row per file.
    EXPECT_FALSE(window->mappedAccounts.isEmpty());
}

// Every re-scan covers every statement shown, each with its own lines, layout and account row; a column role
// changes the statement the mapping shows.
TEST_F(MainWindowLoad, EveryRescanKeepsEveryStatement)
{
    // These amounts are expected whenever the change leaves the sign columns alone, so they equal
    // the amounts right after loading.
    const QStringList bothAmounts{u"-4.50"_s, u"1,000.00"_s, u"20.00"_s, u"-15.00"_s, u"-30.00"_s};
    // Each case names a change, applies it to the window, and gives the amounts expected
    // afterwards. In the column role case, DebitCredit is set to "Do not use". Only b has a Type
    // column, so its unmarked -15.00 and -30.00 become 15.00 and 30.00, while a's signed amounts
    // and the CR row stay as they were.
    const struct
    {
        const char *change;
        std::function<void(TfmMain &)> act;
        QStringList amounts;
    } cases[] = {
        {"column role",
         [this](TfmMain &) { mappingCombo(ParsedColumn::DebitCredit)->setCurrentIndex(0); },
         {u"-4.50"_s, u"1,000.00"_s, u"20.00"_s, u"15.00"_s, u"30.00"_s}},
        {"input date order", [](TfmMain &w) { w.InputDateFormat->setCurrentIndex(1); }, bothAmounts},
        {"process as is", [](TfmMain &w) { w.ckProcessAsIs->click(); }, bothAmounts},
        {"year", [](TfmMain &w) { w.edYear->setValue(2020); }, bothAmounts},
    };
    for (const auto &c : cases) {
        // Names the case in any failure report, since all four cases share the same assertions.
        SCOPED_TRACE(c.change);
        // Drops the window left by the previous case, so a year or a format chosen there cannot
        // reach this case's load.
        window.reset();
        browse({aCsv(), bCsv()});
        ASSERT_EQ(window->transactions.size(), 5u);
        // The change runs on the loaded window and must trigger a rescan that covers both
        // statements, not only the one the mapping shows.
        c.act(*window);
        EXPECT_EQ(columnTexts(ParsedColumn::Amount), c.amounts);
        EXPECT_EQ(columnTexts(ParsedColumn::Payee).first(), u"Coffee Shop"_s);
        EXPECT_EQ(window->statements().size(), 2u);
        // one account row each, named by its file
        ASSERT_EQ(window->mappedAccounts.size(), 2);
        EXPECT_NE(window->mappedAccounts[0], window->mappedAccounts[1]);
        QStringList labels;
        // Collects the visible labels of the account mapping area, skipping its heading label.
        // Each remaining label must read "Default", a newline, and one file's name, in load order.
        for (const QLabel *label : window->ScrollboxMap->findChildren<QLabel *>()) {
            if (label != window->AccountMappingLabel && label->isVisibleTo(window->ScrollboxMap))
                labels << label->text();
        }
        EXPECT_EQ(labels, (QStringList{u"Default\na.csv"_s, u"Default\nb.csv"_s}));
    }
}

// Statements of the same columns (two months of one account) take a role change alike; others keep their layout.
TEST_F(MainWindowLoad, AColumnRoleChangesTheStatementsOfTheSameColumns)
{
    // march and april share one layout that includes a Check column, which a lacks. A role change
    // should therefore reach both of them and leave a alone.
    const QString march = writeStatement(u"march.csv"_s,
                                         "Date,Description,Amount,Check\n03/05/2024,Books,-20.00,101\n");
    const QString april = writeStatement(u"april.csv"_s,
                                         "Date,Description,Amount,Check\n04/05/2024,Rent,-750.00,102\n");
    browse({aCsv(), march, april});
    // a's two rows have no check number. march gives 101 and april gives 102.
    ASSERT_EQ(columnTexts(ParsedColumn::CheckNumber), (QStringList{QString(), QString(), u"101"_s, u"102"_s}));
    // The combos show the last statement's layout. Unmapping Check there also clears it for march,
    // which has the same columns, so all four cells become empty.
    mappingCombo(ParsedColumn::CheckNumber)->setCurrentIndex(0);
    EXPECT_EQ(columnTexts(ParsedColumn::CheckNumber), QStringList(4, QString()));
    // a never had a Check column, so its config still has no check field.
    EXPECT_EQ(window->statements()[0].conf.CheckField, QString());
    // Memo is unmapped on april's layout. a keeps its own layout, so its first row still shows the
    // description as memo, while april's last row loses it.
    mappingCombo(ParsedColumn::Memo)->setCurrentIndex(0);
    EXPECT_EQ(columnTexts(ParsedColumn::Memo).first(), u"Coffee Shop"_s) << "a.csv has other columns";
    EXPECT_EQ(columnTexts(ParsedColumn::Memo).last(), QString());
}

TEST_F(MainWindowLoad, MappingChangeKeepsTheItemsAndRescansWithoutDoNotUse)
{
    browse({aCsv(), bCsv()});
    QComboBox *type = mappingCombo(ParsedColumn::DebitCredit);
    EXPECT_EQ(type->currentText(), u"Type"_s);
    EXPECT_EQ(window->conf.ColumnTypeField, u"Type"_s);
    // Index 0 is "Do not use". Choosing it clears the type field both in the window's config and
    // in the config of the last statement.
    type->setCurrentIndex(0);
    EXPECT_EQ(window->conf.ColumnTypeField, QString());
    EXPECT_EQ(window->statements().back().conf.ColumnTypeField, QString());
    // The combos keep their items; the scan's header has no "Do not use" now.
    EXPECT_EQ(type->count(), 5);
    // The header made by the rescan starts with b's first column, so the "Do not use" entry exists
    // only in the header of a fresh load.
    EXPECT_EQ(window->CSVHeader.first(), u"Date"_s);
}

// Dotted dates none of which proves the order are day first under the chosen M/D/Y, also after a mapping change;
// an order the user then chooses reads them as chosen.
TEST_F(MainWindowLoad, DottedDatesAreDayFirstUntilTheUserChoosesAnOrder)
{
    // In both dates the first two parts are 12 or less, so neither proves an order. The box stays
    // M/D/Y, yet the config reads them day first. For example, 01.02.2024 is read as February 1
    // and shown as 02/01/2024.
    browse({writeStatement(u"dotted.csv"_s, "Date,Description,Amount\n"
                                            "01.02.2024,Rent,-750.00\n"
                                            "05.02.2024,Salary,2000.00\n")});
    ASSERT_EQ(window->transactions.size(), 2u);
    EXPECT_EQ(window->InputDateFormat->currentText(), u"M/D/Y"_s);
    EXPECT_EQ(window->conf.CDateFormat, u"d/m/y"_s);
    const QStringList dayFirst{u"02/01/2024"_s, u"02/05/2024"_s}; // shown MM/DD/YYYY
    EXPECT_EQ(columnTexts(ParsedColumn::Date), dayFirst);

    // Switching Memo away and back causes two rescans. The dates must still be read day first
    // afterwards, so a mapping change does not count as the user choosing an order.
    QComboBox *memo = mappingCombo(ParsedColumn::Memo);
    const int kept = memo->currentIndex();
    memo->setCurrentIndex(0);
    memo->setCurrentIndex(kept);
    EXPECT_EQ(columnTexts(ParsedColumn::Date), dayFirst);
    // Picking index 1 still gives day-first dates. Coming back to index 0 is now an explicit
    // choice, and the same dotted dates are then read month first, so 01.02.2024 is shown as
    // 01/02/2024.
    window->InputDateFormat->setCurrentIndex(1);
    EXPECT_EQ(columnTexts(ParsedColumn::Date), dayFirst);
    window->InputDateFormat->setCurrentIndex(0);
    EXPECT_EQ(columnTexts(ParsedColumn::Date), (QStringList{u"01/02/2024"_s, u"05/02/2024"_s}));
}

// The box keeps the order chosen; the label beside it says when a statement's dates proved another.
TEST_F(MainWindowLoad, TheOrderDatesProveIsShownBesideTheBox)
{
    // Day 30 cannot be a month, so 30/01/2016 proves this file is D/M/Y.
    const QString dayFirst = writeStatement(u"day.csv"_s, "Date,Description,Amount\n"
                                                          "30/01/2016,Rent,-750.00\n"
                                                          "02/02/2016,Salary,2000.00\n");
    browse({dayFirst});
    EXPECT_EQ(window->InputDateFormat->currentText(), u"M/D/Y"_s);
    // The box keeps the chosen M/D/Y, and the label beside it reports the order the dates proved.
    // The grid shows the date month first, as 01/30/2016.
    EXPECT_EQ(window->laInputDatesRead->text(), u"read as D/M/Y"_s);
    EXPECT_EQ(cell(0, ParsedColumn::Date), u"01/30/2016"_s);

    browse({dayFirst, aCsv()});
    // With more than one statement loaded, the label names the file whose dates proved the order.
    EXPECT_EQ(window->laInputDatesRead->text(), u"day.csv read as D/M/Y"_s);

    // a's dates prove no order: they are read as chosen
    window->InputDateFormat->setCurrentIndex(1);
    // Once the user picks another order, the label is cleared and both statements stay loaded.
    EXPECT_EQ(window->laInputDatesRead->text(), QString());
    EXPECT_EQ(window->statements().size(), 2u);

    // In 01/30/2016 the second part, 30, proves M/D/Y. The box still shows the D/M/Y chosen above,
    // so the label reports the other order.
    browse({writeStatement(u"month.csv"_s, "Date,Description,Amount\n01/30/2016,Rent,-750.00\n")});
    EXPECT_EQ(window->InputDateFormat->currentText(), u"D/M/Y"_s);
    EXPECT_EQ(window->laInputDatesRead->text(), u"read as M/D/Y"_s);
}

TEST_F(MainWindowLoad, OutputEncodingChangeKeepsYearSignsAndEveryFile)
{
    browse({aCsv(), bCsv()});
    // The year and the sign flip are set first. The output encoding change that follows must
    // rescan without undoing them.
    window->edYear->setValue(2020);
    window->btChangeAmountSign->click();
    window->cbOFXEncoding->setCurrentIndex(1);
    ASSERT_EQ(window->transactions.size(), 5u);
    // The year 2020 replaces 2024, and every amount's sign is inverted, including b's Type-derived
    // ones.
    EXPECT_EQ(cell(0, ParsedColumn::Date), u"01/05/2020"_s);
    EXPECT_EQ(columnTexts(ParsedColumn::Amount),
              (QStringList{u"4.50"_s, u"-1,000.00"_s, u"-20.00"_s, u"15.00"_s, u"30.00"_s}));
}

TEST_F(MainWindowLoad, InputEncodingChangeReadsTheShownStatementsAgain)
{
    const QString a = aCsv();
    // The byte 0xE9 on its own is not valid UTF-8, so this file decodes only in a single-byte code
    // page.
    const QString b = writeStatement(u"b.csv"_s, "Date,Description,Amount\n02/01/2024,Caf\xE9 Noir,-3.00\n");
    browse({a, b});
    // A new window starts with Western (ANSI), which reads b without complaint.
    ASSERT_EQ(window->cbEncoding->currentText(), u"Western (ANSI)"_s);
    EXPECT_EQ(cell(2, ParsedColumn::Payee), u"Caf\u00e9 Noir"_s);

    // b is no UTF-8: nothing changes but the message.
    window->cbEncoding->setCurrentIndex(window->cbEncoding->findText(u"UTF8"_s));
    EXPECT_EQ(messageTexts(), QStringList{MsgCannotDecode.toString()});
    EXPECT_EQ(gridRows(), 3);

    // Both files again, in the code page that suits b better.
    dialogs.messages.clear();
    // Polish rereads both files from the start with no message. The numbering restarts at 1, b is
    // again the named file, and the fresh load's header has "Do not use" once more.
    window->cbEncoding->setCurrentIndex(window->cbEncoding->findText(u"Polish"_s));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(columnTexts(ParsedColumn::RowNumber), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(cell(2, ParsedColumn::Payee), u"Caf\u00e9 Noir"_s); // 0xE9 is é in both
    EXPECT_EQ(window->edFileName->text(), b);
    EXPECT_EQ(window->CSVHeader.first(), u"Do not use"_s);
}

TEST_F(MainWindowLoad, RestoredProcessAsIsAppliesToTheFirstLoad)
{
    // The statement opens with three preamble lines, so the header sits on the fourth line. The
    // StartLine found depends on whether body detection is skipped.
    const QByteArray preamble = "Account statement\n"
                                "Account: 1234\n"
                                "\n"
                                "Date,Description,Amount\n"
                                "01/05/2024,Coffee Shop,-4.50\n"
                                "01/06/2024,Salary ACME,1000.00\n";
    const QString path = writeStatement(u"preamble.csv"_s, preamble);
    // The text ends with a newline, so splitting it leaves an empty last element. removeLast drops
    // that element so the lines match what a loaded file would give.
    QStringList prepared = QString::fromUtf8(preamble).split(u'\n');
    prepared.removeLast();

    // Runs detection once with the no-body-detection flag set as given. The flag is turned off
    // again right away, so later detections in this test start from off.
    auto detected = [&](bool asIs) {
        SetNoBodyDetection(asIs);
        TCSVConfig c;
        DetectCSVConfig(prepared, u"m/d/y"_s, c);
        SetNoBodyDetection(false);
        return c;
    };
    const TCSVConfig asIs = detected(true);
    const TCSVConfig searched = detected(false);
    // This test only has meaning if the two modes find different start lines. Otherwise the load
    // below could not show which mode it used.
    ASSERT_NE(asIs.StartLine, searched.StartLine);

    // The settings are seeded with nobodydetection=1 before the window is created. The restored
    // checkbox must then already govern the very first load.
    seedSettings("[main]\ninstalled=45000\nnobodydetection=1\n");
    createWindow();
    ASSERT_TRUE(window->ckProcessAsIs->isChecked());
    browse({path});
    EXPECT_EQ(window->conf.StartLine, asIs.StartLine);
    EXPECT_TRUE(window->statements().back().load.noBodyDetection);
}

TEST_F(MainWindowLoad, TxtFilesGetTabsWhereColumnsAlign)
{
    // The columns are separated only by runs of spaces aligned under the header.
    const QByteArray aligned = "Date        Description     Amount\n"
                               "01/05/2024  Coffee Shop $4.50\n"
                               "01/06/2024  Book Store  $12.00\n";
    browse({writeStatement(u"aligned.txt"_s, aligned)});
    ASSERT_EQ(window->lines.size(), 3);
    // Tabs replace the gaps at the aligned column starts, and any extra spaces stay inside the
    // fields. For example, row 2's amount becomes " $12.00" because it started one column later
    // than row 1's.
    EXPECT_EQ(window->lines[1], u"01/05/2024\t Coffee Shop\t$4.50"_s);
    EXPECT_EQ(window->lines[2], u"01/06/2024\t Book Store\t $12.00"_s);
    EXPECT_EQ(window->conf.CFieldSeparator, u'\t');
    EXPECT_EQ(window->transactions.size(), 2u);
    EXPECT_TRUE(sourceLines().join(u'\n').contains(u"Coffee Shop\t$4.50"_s));

    // The same text named .csv is never rewritten.
    browse({writeStatement(u"aligned.csv"_s, aligned)});
    EXPECT_EQ(window->lines[1], u"01/05/2024  Coffee Shop $4.50"_s);
}

TEST_F(MainWindowLoad, ByteOrderMarkDecidesWhateverEncodingIsChosen)
{
    // The file opens with the UTF-8 byte order mark, and the payee's accented letters are encoded
    // as UTF-8 after it.
    const QString path = writeStatement(u"bom.csv"_s, "\xEF\xBB\xBF"
                                                      "Payee,Date,Amount\r\n"
                                                      "Caf\xC3\xA9 M\xC3\xBCller,03/15/2024,-12.00\r\n");
    QStringList headers;
    QStringList payees;
    // The same file is loaded under two code pages. Both must give identical headers and payees,
    // so the mark overrides the choice in the box.
    for (const QString &encoding : {u"UTF8"_s, u"Western (ANSI)"_s}) {
        SCOPED_TRACE(encoding.toStdString());
        createWindow();
        window->cbEncoding->setCurrentIndex(window->cbEncoding->findText(encoding));
        ASSERT_EQ(window->cbEncoding->currentText(), encoding);
        browse({path});
        ASSERT_EQ(window->transactions.size(), 1u);
        // The header is joined with "|" so the two runs can be compared as single strings.
        headers << window->CSVHeader.join(u'|');
        payees << cell(0, ParsedColumn::Payee);
    }
    EXPECT_EQ(headers[0], u"Do not use|Payee|Date|Amount"_s);
    EXPECT_EQ(headers[1], headers[0]);
    EXPECT_EQ(payees[0], u"Caf\u00e9 M\u00fcller"_s);
    EXPECT_EQ(payees[1], payees[0]);
}

TEST_F(MainWindowLoad, AnUndecodableFileChangesNothing)
{
    browse({aCsv()});
    // a is plain ASCII, so choosing UTF8 rereads it without trouble, and its lines serve as the
    // baseline kept below.
    window->cbEncoding->setCurrentIndex(window->cbEncoding->findText(u"UTF8"_s));
    const QStringList keptLines = window->lines;
    const QString bad = writeStatement(u"latin.csv"_s, "Date,Description,Amount\n01/07/2024,Caf\xE9,-3.00\n");
    // The open dialog is answered from this queue, so btBrowseClick receives the file without
    // showing any dialog.
    dialogs.openAnswers.push_back({bad});
    window->btBrowseClick();
    EXPECT_EQ(messageTexts(), QStringList{MsgCannotDecode.toString()});
    // The window still shows the file before, under its own name.
    EXPECT_EQ(window->transactions.size(), 2u);
    EXPECT_EQ(window->lines, keptLines);
    // The path field still names a, even though the user picked latin.csv.
    EXPECT_TRUE(window->edFileName->text().endsWith(u"/a.csv"_s));

    // Read in its own code page, it loads.
    window->cbEncoding->setCurrentIndex(window->cbEncoding->findText(u"Western (ANSI)"_s));
    browse({bad});
    ASSERT_EQ(window->transactions.size(), 1u);
    EXPECT_EQ(cell(0, ParsedColumn::Memo), u"Caf\u00e9"_s);
}

TEST_F(MainWindowLoad, TextNamedAsWorkbookTakesTheTextRoad)
{
    // The .xls name notwithstanding, the content is text. It must load as delimited text with no
    // workbook error.
    browse({copyData(u"spreadsheet/text-named.xls"_s, u"export.xls"_s)});
    EXPECT_TRUE(dialogs.messages.empty()) << messageTexts().join(u'\n').toStdString();
    ASSERT_EQ(window->transactions.size(), 1u);
    EXPECT_EQ(cell(0, ParsedColumn::Amount), u"-4.50"_s);
    EXPECT_EQ(cell(0, ParsedColumn::Payee), u"Coffee"_s);
}

TEST_F(MainWindowLoad, WorkbookReplacesEarlierTextFiles)
{
    // A workbook in the same selection replaces the two text files, so only its three rows remain
    // and the numbering starts again at 1.
    browse({aCsv(), bCsv(), copyData(u"spreadsheet/xls/statement.xls"_s, u"statement.xls"_s)});
    EXPECT_TRUE(dialogs.messages.empty()) << messageTexts().join(u'\n').toStdString();
    ASSERT_EQ(window->transactions.size(), 3u);
    EXPECT_EQ(gridRows(), 3);
    EXPECT_EQ(columnTexts(ParsedColumn::RowNumber), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(cell(0, ParsedColumn::Payee), u"Smith, John"_s);
    EXPECT_EQ(cell(0, ParsedColumn::Amount), u"-1,234.50"_s);
    // Only the first four entries are checked: "Do not use" followed by the workbook's first three
    // column names.
    EXPECT_EQ(window->CSVHeader.mid(0, 4), (QStringList{u"Do not use"_s, u"Date"_s, u"Payee"_s, u"Amount"_s}));
    EXPECT_EQ(mappingCombo(ParsedColumn::Payee)->currentText(), u"Payee"_s);
}

// A summary sheet in front: the transactions come from the first sheet that holds dates and amounts, named in the
// progress label; a workbook without one says so.
TEST_F(MainWindowLoad, WorkbookSheetWithTransactionsIsFound)
{
    // Builds one worksheet cell as XML: text goes in as an inline string, and numbers go in as a
    // plain value.
    const auto text = [](const char *ref, const char *value) {
        return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
    };
    const auto number = [](const char *ref, const char *value) {
        return QByteArray("<c r=\"") + ref + "\"><v>" + value + "</v></c>";
    };
    // The summary sheet has labels and a number but no dates, so it holds no transaction body.
    const QByteArray summary = xlsxfixture::worksheet("<row r=\"1\">" + text("A1", "Account") + number("B1", "0")
                                                      + "</row><row r=\"2\">" + text("A2", "Owner")
                                                      + text("B2", "J. Smith") + "</row>");
    const QByteArray rows = xlsxfixture::worksheet(
        "<row r=\"1\">" + text("A1", "Date") + text("B1", "Payee") + text("C1", "Amount") + "</row><row r=\"2\">"
        + text("A2", "01/05/2024") + text("B2", "Bakery") + number("C2", "-2.1") + "</row><row r=\"3\">"
        + text("A3", "01/06/2024") + text("B3", "Salary") + number("C3", "1500") + "</row>");

    xlsxfixture::Workbook found;
    // The body sits on the third sheet behind two summaries. The label names it "Sheet3" and
    // counts its two rows.
    found.sheets = {summary, summary, rows};
    browse({writeStatement(u"found.xlsx"_s, found.bytes())});
    EXPECT_TRUE(dialogs.messages.empty()) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(columnTexts(ParsedColumn::Payee), (QStringList{u"Bakery"_s, u"Salary"_s}));
    EXPECT_EQ(window->laProgress->text(), u"Sheet \"Sheet3\": 2 transactions"_s);

    // the active sheet first, when it holds a body
    xlsxfixture::Workbook active;
    // The body sheet is placed first, and the label reports it as "Sheet1".
    active.sheets = {rows, summary};
    browse({writeStatement(u"active.xlsx"_s, active.bytes())});
    EXPECT_EQ(window->laProgress->text(), u"Sheet \"Sheet1\": 2 transactions"_s);

    xlsxfixture::Workbook none;
    none.sheets = {summary, summary};
    const QString nonePath = writeStatement(u"none.xlsx"_s, none.bytes());
    browse({nonePath});
    // No sheet holds a body, so the message names the file. The grid keeps the two rows of the
    // previous workbook.
    EXPECT_EQ(messageTexts(), QStringList{MsgNoSheetOfTransactions.toString() + u'\n' + nonePath});
    EXPECT_EQ(gridRows(), 2);
}

TEST_F(MainWindowLoad, DamagedOrEmptyWorkbookSaysWhatFailedAndKeepsTheList)
{
    const QString a = aCsv();
    // Each case loads a with a broken second file. The shown message must start with the case's
    // message text, and the two rows and file name of a must survive.
    const struct
    {
        QString path;
        QStringView message;
        QString detail; // what the reader found, after the file's name; "*": any words
    } cases[] = {
        {copyData(u"spreadsheet/xls/truncated.xls"_s, u"damaged.xls"_s), MsgWorkbookDamaged, u"*"_s},
        {writeStatement(u"empty.xlsx"_s, QByteArray()), MsgEmptyFile, QString()},
        {writeStatement(u"binary.xls"_s, QByteArray("\x01\x02\x03\x00\xFF junk", 10)), MsgNoWorkbook,
         u"neither an OLE2 container nor a zip"_s},
        {workFolder() + u"/gone.xls"_s, MsgCannotOpen, u"No such file or directory"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        dialogs.messages.clear();
        browse({a, c.path});
        ASSERT_EQ(messageTexts().size(), 1);
        const QString shown = messageTexts().first();
        // With no detail, the message is exactly the constant. Otherwise it is the constant, a
        // newline, the path, ": ", and what the reader found. "*" only requires some text after
        // the colon.
        if (c.detail.isEmpty()) {
            EXPECT_EQ(shown, c.message.toString());
        } else {
            const QString head = c.message.toString() + u'\n' + c.path + u": "_s;
            EXPECT_TRUE(shown.startsWith(head)) << shown.toStdString();
            EXPECT_GT(shown.size(), head.size());
            if (c.detail != u"*"_s) {
                EXPECT_TRUE(shown.endsWith(c.detail)) << shown.toStdString();
            }
        }
        // Every case leaves a's two rows, the grid and the file name as they were after a loaded.
        EXPECT_EQ(window->transactions.size(), 2u);
        EXPECT_EQ(gridRows(), 2);
        EXPECT_EQ(window->edFileName->text(), a);
    }
}

TEST_F(MainWindowLoad, FailedTextScanShowsCannotOpenAndWhatItAdded)
{
    // The counter is shared with the lambda. Calls 1 to 3 return 5000, 10000 and 15000, and the
    // fourth throws in the middle of the scan.
    int ticks = 0;
    setTickSource([&ticks]() -> quint32 {
        if (++ticks == 4) // the load's start, rows 1 and 2, then row 3
            throw std::runtime_error("tick");
        return 5000u * quint32(ticks);
    });
    const QString b = bCsv();
    browse({b});
    // The exception's text follows the path in the cannot-open message.
    EXPECT_EQ(messageTexts(), QStringList{MsgCannotOpen.toString() + u'\n' + b + u": tick"_s});
    // The two rows scanned before the throw stay in the list and the grid, and the header of that
    // load stays as well.
    ASSERT_EQ(window->transactions.size(), 2u);
    EXPECT_EQ(gridRows(), 2);
    EXPECT_EQ(window->CSVHeader.first(), u"Do not use"_s);
}

// After a load the progress line says what Convert writes, what it leaves out and where the balance does not run.
TEST_F(MainWindowLoad, TheProgressLineSaysWhatConvertWrites)
{
    // Each row's balance should be the previous balance plus the amount. Row 4 expects 80 - 10 =
    // 70 but reads 50, so it breaks the run. Row 5 runs again from 50 to 40. Row 2's zero amount
    // is left out, which leaves 4 transactions.
    browse({writeStatement(u"balance.csv"_s, "Date,Description,Amount,Balance\n"
                                             "01/05/2024,Shop,-10.00,90.00\n"
                                             "01/06/2024,Fee waived,0.00,90.00\n"
                                             "01/07/2024,Bakery,-10.00,80.00\n"
                                             "01/08/2024,Rent,-10.00,50.00\n"
                                             "01/09/2024,Books,-10.00,40.00\n")});
    EXPECT_EQ(gridRows(), 5);
    EXPECT_EQ(window->laProgress->text(),
              u"4 transactions; 1 row left out: 1 zero amount; 1 row where the balance does not run: 4"_s);
    // Only the first ten row numbers are listed, followed by "...", while the count gives all
    // eleven.
    EXPECT_EQ(balanceBreaksText(QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
              u"; 11 rows where the balance does not run: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ..."_s);
}

TEST_F(MainWindowLoad, AFailedRescanSaysSoAndKeepsTheRows)
{
    browse({aCsv(), bCsv()});
    const QStringList amounts = columnTexts(ParsedColumn::Amount);
    ASSERT_EQ(amounts.size(), 5);
    // Every tick now throws, so the rescan triggered by the role change fails on its first tick.
    setTickSource([]() -> quint32 { throw std::runtime_error("tick"); });
    mappingCombo(ParsedColumn::DebitCredit)->setCurrentIndex(0);
    // The rescan failure message is followed by a newline and the exception's text.
    EXPECT_EQ(messageTexts(), QStringList{MsgRescanFailed.toString() + u"\ntick"_s});
    // The rows, the amounts and both account rows stay as they were before the failed rescan, and
    // only the progress label is cleared.
    EXPECT_EQ(columnTexts(ParsedColumn::Amount), amounts);
    EXPECT_EQ(window->mappedAccounts.size(), 2);
    EXPECT_EQ(window->laProgress->text(), QString());
}

TEST_F(MainWindowLoad, ProgressShowsAtMostOnceASecondAndTheCountAtTheEnd)
{
    QStringList seen;
    quint32 now = 2000;
    // Every tick returns the same time and first records the label shown at that moment, so seen
    // traces each update.
    setTickSource([&]() {
        seen << window->laProgress->text();
        return now;
    });
    browse({bCsv()});
    // The lines read show (the tick is past 1000); the rows fall in the same second.
    EXPECT_EQ(seen, (QStringList{u"    "_s, u"Reading line: 4"_s, u"Reading line: 4"_s, u"Reading line: 4"_s}));
    EXPECT_EQ(window->lasttick, 2000u);
    EXPECT_EQ(window->laProgress->text(), u"3 transactions"_s);

    // The tick wraps: the unsigned difference still counts.
    window->lasttick = 0xFFFFFF00u;
    now = 0x00000400u;
    seen.clear();
    browse({aCsv()});
    // The first entry is skipped because it holds whatever label was shown before this load
    // started.
    EXPECT_EQ(seen.mid(1), (QStringList{u"Reading line: 3"_s, u"Reading line: 3"_s}));
    EXPECT_EQ(window->lasttick, 0x400u);
}

TEST_F(MainWindowLoad, CancelChangesNothing)
{
    browse({aCsv()});
    window->laProgress->setText(u"busy"_s);
    // An empty selection behaves like a cancelled dialog. The rows stay, the progress label is
    // cleared, and no message appears.
    browse({});
    EXPECT_EQ(window->transactions.size(), 2u);
    EXPECT_EQ(window->laProgress->text(), QString());
    EXPECT_TRUE(dialogs.messages.empty());
}

// Any name: text is read as delimited text, anything else is refused with the reason.
TEST_F(MainWindowLoad, FilesOfOtherTypesAreReadWhenTheyAreText)
{
    const QString a = aCsv();
    const QByteArray tabs = "Date\tDescription\tAmount\n01/05/2024\tBakery\t-2.10\n";
    const QByteArray picture("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);
    const struct
    {
        QString name;
        QByteArray bytes;
        int rows;        // the rows shown after it
        QString message; // the one message shown, if any
    } cases[] = {
        {u"export.tsv"_s, tabs, 1, {}},
        {u"export.ssv"_s, "Date;Description;Amount\n01/05/2024;Bakery;-2,10\n", 1, {}},
        {u"data.csv.bak"_s, "Date,Description,Amount\n01/05/2024,Bakery,-2.10\n", 1, {}},
        {u"EXPORT"_s, tabs, 1, {}},
        {u"scan.png"_s, picture, 2, MsgNotText.toString()},
        {u"empty.prn"_s, {}, 2, MsgEmptyFile.toString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each case reloads a into a fresh window, so the refused cases can check that it
        // survived.
        window.reset();
        browse({a});
        dialogs.messages.clear();
        const QString path = writeStatement(c.name, c.bytes);
        browse({path});
        EXPECT_EQ(gridRows(), c.rows);
        EXPECT_EQ(messageTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // Only a file that loaded takes over the path field. A refused one leaves a's path there.
        EXPECT_EQ(window->edFileName->text(), c.rows == 1 ? path : a);
        if (c.rows == 1) {
            EXPECT_EQ(cell(0, ParsedColumn::Payee), u"Bakery"_s);
        }
    }
}

// Return in the path field opens the file named there; Convert names its file after the rows' statement.
TEST_F(MainWindowLoad, ReturnInThePathFieldOpensTheFileTyped)
{
    const QString a = aCsv();
    const QString b = bCsv();
    browse({a});
    QLineEdit *path = window->edFileName;

    path->setText(b);
    // Return in the path field loads b in place of a, which shows up in the payees and in the kept
    // first line.
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_TRUE(dialogs.saveRequests.empty()) << "Return in the path field is no Convert";
    EXPECT_EQ(columnTexts(ParsedColumn::Payee), (QStringList{u"Refund Store"_s, u"Book Store"_s, u"Fuel Station"_s}));
    EXPECT_EQ(window->lines.value(0), u"Date,Description,Amount,Type"_s);

    // A path that names no file says why and changes nothing.
    const QString gone = workFolder() + u"/gone.csv"_s;
    path->setText(gone);
    QTest::keyClick(path, Qt::Key_Return);
    // The missing file's message ends with the system's reason. The grid keeps b's three rows.
    EXPECT_EQ(messageTexts(), QStringList{MsgCannotOpen.toString() + u'\n' + gone + u": No such file or directory"_s});
    EXPECT_EQ(gridRows(), 3);

    // Convert with a path typed but not opened: the name is still the statement's.
    path->setText(a);
    window->btSave->click(); // the save dialog is cancelled
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests.back().fileName, u"b.OFX"_s);
}

TEST_F(MainWindowLoad, OptionChangesBeforeAnyFileDoNothing)
{
    // With no file loaded yet, each of these option changes must neither scan nor show any
    // message.
    createWindow();
    window->InputDateFormat->setCurrentIndex(2);
    window->cbEncoding->setCurrentIndex(3);
    window->PDFLibrary->setCurrentIndex(0);
    EXPECT_TRUE(window->transactions.empty());
    EXPECT_EQ(gridRows(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MainWindowLoad, FileWithoutTransactionsKeepsGridAndCombos)
{
    browse({aCsv()});
    // Takes a snapshot of the Memo combo's items after a's load, so the empty load below can be
    // compared with it.
    const QStringList items = [&] {
        QStringList l;
        QComboBox *c = mappingCombo(ParsedColumn::Memo);
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }();
    // Confirming the dialog empties the list; a header-only file adds nothing and says nothing.
    browse({writeStatement(u"header.csv"_s, "\n\nDate,Payee,Amount\n")});
    EXPECT_TRUE(window->transactions.empty());
    EXPECT_EQ(gridRows(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(mappingCombo(ParsedColumn::Memo)->count(), items.size());
    EXPECT_EQ(mappingCombo(ParsedColumn::Memo)->itemText(1), items[1]);
}

TEST_F(MainWindowLoad, HiddenIifCommandWritesTheActiveSheetWithTabs)
{
    createWindow();
    const QString book = copyData(u"spreadsheet/xls/statement.xls"_s, u"book.xls"_s);
    // The target takes the workbook's name with an .IIF extension and sits in the same folder.
    const QString target = workFolder() + u"/book.IIF"_s;

    dialogs.openAnswers.push_back({book});
    window->miExcelToIIFClick();
    EXPECT_EQ(messageTexts(), QStringList{target + u" is created."_s});
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    written.close();
    // The active sheet's cells are written tab-separated, and the first row is the header.
    EXPECT_TRUE(bytes.startsWith("Date\tPayee\tAmount\tNote\t\t\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("Caf\xE9 \x80\t")) << bytes.toStdString();

    // An existing target: No keeps it, Yes replaces it.
    writeStatement(u"book.IIF"_s, "old");
    dialogs.messages.clear();
    dialogs.openAnswers.push_back({book});
    // The overwrite prompt takes its answer from this queue. No leaves the old content in place.
    dialogs.messageAnswers.push_back(MesBoxAnswer::No);
    window->miExcelToIIFClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, u"File "_s + target + u" exists. Overwrite?"_s);
    EXPECT_EQ(dialogs.messages[0].buttons, MesBoxButtons::YesNo);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    kept.close();

    dialogs.messages.clear();
    dialogs.openAnswers.push_back({book});
    dialogs.messageAnswers.push_back(MesBoxAnswer::Yes);
    window->miExcelToIIFClick();
    EXPECT_EQ(messageTexts().last(), target + u" is created."_s);
    QFile replaced(target);
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    // Yes overwrites the file with exactly the bytes the first run wrote.
    EXPECT_EQ(replaced.readAll(), bytes);

    dialogs.messages.clear();
    dialogs.openAnswers.push_back({copyData(u"spreadsheet/xls/truncated.xls"_s, u"broken.xls"_s)});
    window->miExcelToIIFClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(u"It looks like I cannot open this excel file."_s));
    // A damaged workbook gives only the cannot-open message and creates no target file.
    EXPECT_FALSE(QFile::exists(workFolder() + u"/broken.IIF"_s));
}

TEST_F(MainWindowLoad, CommandsRunningInTheMiddleOfAScanLeaveTheListAlone)
{
    createWindow();
    const QString a = aCsv();
    // 99 cannot be a real count here, so if it stays 99 the timer never fired.
    size_t listedWhenFired = 99;
    bool scheduled = false;
    // Only the first tick schedules the timer. The scan's event pump then runs it while the load
    // of b is still in progress.
    setTickSource([&]() -> quint32 {
        if (!scheduled) {
            scheduled = true;
            // Runs from the scan's event pump.
            QTimer::singleShot(0, window.get(), [&] {
                listedWhenFired = window->transactions.size();
                dialogs.openAnswers.push_back({a});
                window->btBrowseClick();
                window->ckProcessAsIs->click();
                window->btChangeAmountSign->click();
                window->InputDateFormat->setCurrentIndex(1);
            });
        }
        return 5000;
    });
    browse({bCsv()});
    // When the commands ran, the list was still empty: b's rows are added only after its scan.
    EXPECT_EQ(listedWhenFired, 0u);
    // The browse, the sign flip, the date order change and process as is, all issued during the
    // scan, leave b's amounts and file name untouched.
    EXPECT_EQ(columnTexts(ParsedColumn::Amount), (QStringList{u"20.00"_s, u"-15.00"_s, u"-30.00"_s}));
    EXPECT_EQ(window->edFileName->text(), workFolder() + u"/b.csv"_s);
}

TEST_F(MainWindowLoad, AfterAFailedOpenEverythingNamesTheStatementShown)
{
    createWindow();
    // UTF8 reads a, which is ASCII, but cannot decode latin.csv's lone 0xE9.
    window->cbEncoding->setCurrentIndex(window->cbEncoding->findText(u"UTF8"_s));
    const QString a = aCsv();
    browse({a});
    const QString bad = writeStatement(u"latin.csv"_s, "Date,Description,Amount\n01/07/2024,Caf\xE9,-3.00\n");
    browse({bad});
    EXPECT_EQ(messageTexts(), QStringList{MsgCannotDecode.toString()});
    EXPECT_EQ(window->edFileName->text(), a);
    EXPECT_EQ(columnTexts(ParsedColumn::Payee), (QStringList{u"Coffee Shop"_s, u"Salary ACME"_s}));

    // The encoding back: the statement shown is read again, under its own name.
    window->cbEncoding->setCurrentIndex(window->cbEncoding->findText(u"Western (ANSI)"_s));
    EXPECT_EQ(window->edFileName->text(), a);
    EXPECT_EQ(columnTexts(ParsedColumn::Payee), (QStringList{u"Coffee Shop"_s, u"Salary ACME"_s}));

    // Convert proposes the name of the statement it writes.
    window->btSave->click(); // the save dialog is cancelled
    ASSERT_FALSE(dialogs.saveRequests.empty());
    EXPECT_EQ(dialogs.saveRequests.back().fileName, u"a.OFX"_s);
}

TEST_F(MainWindowLoad, UnmarkedTextIsReadAsAReaderWould)
{
    // The statement carries é, ü and the euro sign, none of which is ASCII.
    const QString text = u"Date,Payee,Amount\r\n01/05/2024,Caf\u00e9 M\u00fcller \u20ac,-4.50\r\n"_s;
    QByteArray le;
    QByteArray be;
    // Splits each UTF-16 code unit into its low and high byte, in both orders, which gives
    // little-endian and big-endian text with no byte order mark.
    for (const QChar c : text) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    const struct
    {
        QString file;
        QByteArray bytes;
    } cases[] = {
        {u"utf8.csv"_s, text.toUtf8()},
        {u"utf16le.csv"_s, le},
        {u"utf16be.csv"_s, be},
    };
    // Every code page must read all three unmarked encodings the same way, so the choice in the
    // box never garbles them.
    for (const QString &encoding : {u"Western (ANSI)"_s, u"Polish"_s, u"Hebrew"_s}) {
        for (const auto &c : cases) {
            SCOPED_TRACE((encoding + u' ' + c.file).toStdString());
            window.reset();
            dialogs.messages.clear();
            createWindow();
            window->cbEncoding->setCurrentIndex(window->cbEncoding->findText(encoding));
            browse({writeStatement(c.file, c.bytes)});
            EXPECT_TRUE(dialogs.messages.empty()) << messageTexts().join(u'\n').toStdString();
            EXPECT_EQ(columnTexts(ParsedColumn::Payee), QStringList{u"Caf\u00e9 M\u00fcller \u20ac"_s});
            EXPECT_EQ(columnTexts(ParsedColumn::Amount), QStringList{u"-4.50"_s});
        }
    }
}

TEST_F(MainWindowLoad, ABinaryFileIsNoStatement)
{
    static const char header[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0";
    // sizeof counts the literal's terminating NUL, so subtracting 1 keeps only the listed bytes.
    QByteArray png(header, sizeof header - 1);
    png += QByteArray(200, '\x7F') + QByteArray("\0\x01\x02\x03", 4);
    // A zip archive whose one entry is text, so the file is binary even though its content looks
    // like CSV.
    const QByteArray zip = xlsxfixture::zipBytes({{"readme.txt", "Date,Payee,Amount\n"}});
    const struct
    {
        QString file;
        QByteArray bytes;
        QStringView message;
    } cases[] = {
        {u"picture.csv"_s, png, MsgNotText},    {u"archive.csv"_s, zip, MsgNotText},
        {u"archive.txt"_s, zip, MsgNotText},    {u"archive.xlsx"_s, zip, MsgNoWorkbook},
        {u"picture.xls"_s, png, MsgNoWorkbook},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        window.reset();
        dialogs.messages.clear();
        const QString a = aCsv();
        browse({a});
        // Records each tagged mapping combo's current text and item count, so a refused file can
        // be shown to leave the roles as they were.
        const auto roles = [&] {
            QStringList l;
            for (QComboBox *combo : window->Scrollbox1->findChildren<QComboBox *>()) {
                if (combo->property("Tag").isValid())
                    l << combo->currentText() + u'/' + QString::number(combo->count());
            }
            return l;
        };
        const QStringList before = roles();
        const QString path = writeStatement(c.file, c.bytes);
        browse({path});
        ASSERT_EQ(dialogs.messages.size(), 1u);
        // a workbook's message names the file and what its reader found
        if (c.message == MsgNoWorkbook)
            EXPECT_TRUE(messageTexts()[0].startsWith(c.message.toString() + u'\n' + path + u": "_s));
        else
            EXPECT_EQ(messageTexts()[0], c.message.toString());
        // Each refusal is shown with the error icon.
        EXPECT_EQ(dialogs.messages[0].icon, MesBoxIcon::Error);
        // The window as it was: rows, roles, lines and name.
        EXPECT_EQ(gridRows(), 2);
        EXPECT_EQ(roles(), before);
        EXPECT_EQ(mappingCombo(ParsedColumn::Memo)->currentText(), u"Description"_s);
        EXPECT_EQ(window->lines.value(0), u"Date,Description,Amount"_s);
        EXPECT_EQ(window->edFileName->text(), a);
    }
}

TEST_F(MainWindowLoad, LongLoadsLetTheWindowDrawFromTheDialogOn)
{
    QByteArray text = "Date,Description,Amount\n";
    // Five thousand rows make the load span many ticks, so the progress label has to move during
    // it.
    for (int i = 0; i < 5000; ++i)
        text += "01/05/2024,Shop " + QByteArray::number(i) + ",-1.00\n";
    const QString path = writeStatement(u"long.csv"_s, text);
    createWindow();

    // Each tick is a second and a half on; it notes what the window showed and held then.
    struct Moment
    {
        bool linesTaken;
        QString label;
    };
    std::vector<Moment> moments;
    quint32 now = 0;
    // Each tick moves the clock 1.5 s ahead, so every tick is past the one-second step and may
    // update the label.
    setTickSource([&]() {
        moments.push_back({!window->lines.isEmpty(), window->laProgress->text()});
        now += 1500;
        return now;
    });
    // Queued while the dialog is up: runs at the first moment the window draws again.
    bool readWhenDrawn = true;
    // The timer is queued before browse and runs at the first event pump. The check passes when
    // lines was still empty then, which means the window was handling events while the file was
    // being read.
    QTimer::singleShot(0, window.get(), [&] { readWhenDrawn = !window->lines.isEmpty(); });
    browse({path});
    ASSERT_EQ(gridRows(), 5000);
    EXPECT_FALSE(readWhenDrawn) << "the window drew itself again only once the file was read";

    // The label moved while the file was still being read, before detection and scan.
    const auto whileReading = std::find_if(moments.cbegin(), moments.cend(), [](const Moment &m) {
        return !m.linesTaken && m.label.startsWith(u"Reading line: "_s) && m.label != u"Reading line: 0"_s;
    });
    EXPECT_NE(whileReading, moments.cend());
    EXPECT_EQ(window->laProgress->text(), u"5000 transactions"_s);

    // One run forward: the lines read, then the rows scanned, each count growing.
    QStringList shown;
    // Drops blank labels and repeats, so only the label changes remain.
    for (const Moment &m : moments) {
        if (!m.label.trimmed().isEmpty() && (shown.isEmpty() || shown.last() != m.label))
            shown << m.label;
    }
    ASSERT_FALSE(shown.isEmpty());
    // Labels must go from "Reading line" to "Loading row" and never back. Within each stage the
    // trailing count must strictly grow, and last is reset when the stage changes.
    int stage = 0; // 0 reading, 1 scanning
    qlonglong last = -1;
    for (const QString &label : std::as_const(shown)) {
        SCOPED_TRACE(label.toStdString());
        const int labelStage = label.startsWith(u"Loading row: "_s) ? 1 : 0;
        EXPECT_TRUE(labelStage == 1 || label.startsWith(u"Reading line: "_s));
        EXPECT_GE(labelStage, stage);
        if (labelStage > stage)
            last = -1;
        stage = labelStage;
        // The count is the label's last space-separated word.
        const qlonglong n = label.section(u' ', -1).toLongLong();
        EXPECT_GT(n, last);
        last = n;
    }
    EXPECT_EQ(stage, 1) << "rows were counted too";
}

TEST_F(MainWindowLoad, SourceTabShowsTheKeptLinesAndCopiesTheSelectedOnes)
{
    browse({bCsv()});
    EXPECT_EQ(sourceLines(), window->lines);
    // Any one of three signs of a monospaced font is enough.
    EXPECT_TRUE(window->meSource->font().fixedPitch() || window->meSource->font().styleHint() == QFont::Monospace
                || window->meSource->font() == QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QItemSelectionModel *selection = window->meSource->selectionModel();
    const QAbstractItemModel *model = window->meSource->model();
    // Row 3 is selected before row 1, yet the copy lists them in row order, joined by a newline.
    selection->select(model->index(3, 0), QItemSelectionModel::Select);
    selection->select(model->index(1, 0), QItemSelectionModel::Select);
    window->meSource->setFocus();
    QTest::keySequence(window->meSource, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), window->lines[1] + u'\n' + window->lines[3]);
}
