#include "fm_form_main.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "MainWindowLoadFixture.h"
#include "model/StringConstantsFNC.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class MainWindowLoad : public windowtest::LoadFixture
{
protected:
    // Signed amounts.
    QString aCsv()
    {
        return writeStatement(u"a.csv"_s, "Date,Description,Amount\r\n"
                                          "01/05/2024,Coffee Shop,-4.50\r\n"
                                          "01/06/2024,Salary ACME,1000.00\r\n");
    }
    // Only credits are marked: the scan books the unmarked rows as money out.
    QString bCsv()
    {
        return writeStatement(u"b.csv"_s, "Date,Description,Amount,Type\n"
                                          "02/01/2024,Refund Store,20.00,CR\n"
                                          "02/02/2024,Book Store,15.00,\n"
                                          "02/03/2024,Fuel Station,30.00,\n");
    }
};

} // namespace

TEST_F(MainWindowLoad, TextFilesOfOneSelectionAppendNumberedOnEachWithItsOwnSigns)
{
    const QString a = aCsv();
    const QString b = bCsv();
    browse({a, b});

    ASSERT_EQ(window->transactions.size(), 5u);
    EXPECT_EQ(gridRows(), 5);
    EXPECT_EQ(columnTexts(ParsedColumn::RowNumber), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    EXPECT_EQ(columnTexts(ParsedColumn::Amount),
              (QStringList{u"-4.50"_s, u"1,000.00"_s, u"20.00"_s, u"-15.00"_s, u"-30.00"_s}));
    EXPECT_EQ(cell(0, ParsedColumn::Date), u"01/05/2024"_s);
    EXPECT_EQ(window->edFileName->text(), b);
    // The kept lines, header and source text are the last file's.
    EXPECT_EQ(window->lines.size(), 4);
    EXPECT_EQ(window->CSVHeader, (QStringList{u"Do not use"_s, u"Date"_s, u"Description"_s, u"Amount"_s, u"Type"_s}));
    EXPECT_TRUE(window->meSource->toPlainText().startsWith(u"Date,Description,Amount,Type\n"_s));
    EXPECT_EQ(mappingCombo(ParsedColumn::Amount)->currentText(), u"Amount"_s);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(window->laProgress->text(), QString());
    EXPECT_FALSE(window->mappedAccounts.isEmpty());
}

TEST_F(MainWindowLoad, MappingChangeRescansOnlyTheLastFile)
{
    browse({aCsv(), bCsv()});
    ASSERT_EQ(window->transactions.size(), 5u);
    QComboBox *type = mappingCombo(ParsedColumn::DebitCredit);
    ASSERT_GE(type->findText(u"Type"_s), 1);

    // Type words no longer read: b's amounts keep the signs the file gave them.
    EXPECT_EQ(type->currentText(), u"Type"_s);
    EXPECT_EQ(window->conf.ColumnTypeField, u"Type"_s);
    type->setCurrentIndex(0);
    EXPECT_EQ(window->conf.ColumnTypeField, QString());
    EXPECT_EQ(columnTexts(ParsedColumn::Amount), (QStringList{u"20.00"_s, u"15.00"_s, u"30.00"_s}));
    EXPECT_EQ(columnTexts(ParsedColumn::RowNumber), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    // The combos keep their items; the scan's header has no "Do not use" now.
    EXPECT_EQ(type->count(), 5);
    EXPECT_EQ(window->CSVHeader.first(), u"Date"_s);
}

TEST_F(MainWindowLoad, OutputEncodingChangeKeepsYearSignsAndEveryFile)
{
    browse({aCsv(), bCsv()});
    window->edYear->setValue(2020);
    window->btChangeAmountSign->click();
    window->cbOFXEncoding->setCurrentIndex(1);
    ASSERT_EQ(window->transactions.size(), 5u);
    EXPECT_EQ(cell(0, ParsedColumn::Date), u"01/05/2020"_s);
    EXPECT_EQ(columnTexts(ParsedColumn::Amount),
              (QStringList{u"4.50"_s, u"-1,000.00"_s, u"-20.00"_s, u"15.00"_s, u"30.00"_s}));
}

TEST_F(MainWindowLoad, InputEncodingChangeRescansTheKeptLinesOfTheLastFile)
{
    browse({aCsv(), bCsv()});
    window->cbEncoding->setCurrentIndex(1);
    EXPECT_EQ(window->transactions.size(), 3u);
    EXPECT_EQ(gridRows(), 3);
    EXPECT_EQ(columnTexts(ParsedColumn::Amount), (QStringList{u"20.00"_s, u"-15.00"_s, u"-30.00"_s}));
}

TEST_F(MainWindowLoad, RestoredProcessAsIsAppliesToTheFirstLoad)
{
    const QByteArray preamble = "Account statement\n"
                                "Account: 1234\n"
                                "\n"
                                "Date,Description,Amount\n"
                                "01/05/2024,Coffee Shop,-4.50\n"
                                "01/06/2024,Salary ACME,1000.00\n";
    const QString path = writeStatement(u"preamble.csv"_s, preamble);
    QStringList prepared = QString::fromUtf8(preamble).split(u'\n');
    prepared.removeLast();

    auto detected = [&](bool asIs) {
        SetNoBodyDetection(asIs);
        TCSVConfig c;
        DetectCSVConfig(prepared, u"m/d/y"_s, c);
        SetNoBodyDetection(false);
        return c;
    };
    const TCSVConfig asIs = detected(true);
    const TCSVConfig searched = detected(false);
    ASSERT_NE(asIs.StartLine, searched.StartLine);

    seedSettings("[main]\ninstalled=45000\nnobodydetection=1\n");
    createWindow();
    ASSERT_TRUE(window->ckProcessAsIs->isChecked());
    browse({path});
    EXPECT_EQ(window->conf.StartLine, asIs.StartLine);
    EXPECT_TRUE(NoBodyDetection());
}

TEST_F(MainWindowLoad, TxtFilesGetTabsWhereColumnsAlign)
{
    const QByteArray aligned = "Date        Description     Amount\n"
                               "01/05/2024  Coffee Shop $4.50\n"
                               "01/06/2024  Book Store  $12.00\n";
    browse({writeStatement(u"aligned.txt"_s, aligned)});
    ASSERT_EQ(window->lines.size(), 3);
    EXPECT_EQ(window->lines[1], u"01/05/2024\t Coffee Shop\t$4.50"_s);
    EXPECT_EQ(window->lines[2], u"01/06/2024\t Book Store\t $12.00"_s);
    EXPECT_EQ(window->conf.CFieldSeparator, u'\t');
    EXPECT_EQ(window->transactions.size(), 2u);
    EXPECT_TRUE(window->meSource->toPlainText().contains(u"Coffee Shop\t$4.50"_s));

    // The same text named .csv is never rewritten.
    browse({writeStatement(u"aligned.csv"_s, aligned)});
    EXPECT_EQ(window->lines[1], u"01/05/2024  Coffee Shop $4.50"_s);
}

TEST_F(MainWindowLoad, ByteOrderMarkDecidesWhateverEncodingIsChosen)
{
    const QString path = writeStatement(u"bom.csv"_s, "\xEF\xBB\xBF"
                                                      "Payee,Date,Amount\r\n"
                                                      "Caf\xC3\xA9 M\xC3\xBCller,03/15/2024,-12.00\r\n");
    QStringList headers;
    QStringList payees;
    for (const QString &encoding : {u"UTF8"_s, u"Western (ANSI)"_s}) {
        SCOPED_TRACE(encoding.toStdString());
        createWindow();
        window->cbEncoding->setCurrentIndex(window->cbEncoding->findText(encoding));
        ASSERT_EQ(window->cbEncoding->currentText(), encoding);
        browse({path});
        ASSERT_EQ(window->transactions.size(), 1u);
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
    window->cbEncoding->setCurrentIndex(window->cbEncoding->findText(u"UTF8"_s));
    const QStringList keptLines = window->lines;
    const QString bad = writeStatement(u"latin.csv"_s, "Date,Description,Amount\n01/07/2024,Caf\xE9,-3.00\n");
    dialogs.openAnswers.push_back({bad});
    window->btBrowseClick();
    EXPECT_EQ(messageTexts(), QStringList{MsgCannotOpen.toString()});
    // Browse emptied the list; the file added nothing and the kept lines are those of the file before.
    EXPECT_TRUE(window->transactions.empty());
    EXPECT_EQ(window->lines, keptLines);

    // Read in its own code page, it loads.
    window->cbEncoding->setCurrentIndex(window->cbEncoding->findText(u"Western (ANSI)"_s));
    browse({bad});
    ASSERT_EQ(window->transactions.size(), 1u);
    EXPECT_EQ(cell(0, ParsedColumn::Memo), u"Caf\u00e9"_s);
}

TEST_F(MainWindowLoad, TextNamedAsWorkbookTakesTheTextRoad)
{
    browse({copyData(u"spreadsheet/text-named.xls"_s, u"export.xls"_s)});
    EXPECT_TRUE(dialogs.messages.empty()) << messageTexts().join(u'\n').toStdString();
    ASSERT_EQ(window->transactions.size(), 1u);
    EXPECT_EQ(cell(0, ParsedColumn::Amount), u"-4.50"_s);
    EXPECT_EQ(cell(0, ParsedColumn::Payee), u"Coffee"_s);
}

TEST_F(MainWindowLoad, WorkbookReplacesEarlierTextFiles)
{
    browse({aCsv(), bCsv(), copyData(u"spreadsheet/xls/statement.xls"_s, u"statement.xls"_s)});
    EXPECT_TRUE(dialogs.messages.empty()) << messageTexts().join(u'\n').toStdString();
    ASSERT_EQ(window->transactions.size(), 3u);
    EXPECT_EQ(gridRows(), 3);
    EXPECT_EQ(columnTexts(ParsedColumn::RowNumber), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(cell(0, ParsedColumn::Payee), u"Smith, John"_s);
    EXPECT_EQ(cell(0, ParsedColumn::Amount), u"-1,234.50"_s);
    EXPECT_EQ(window->CSVHeader.mid(0, 4), (QStringList{u"Do not use"_s, u"Date"_s, u"Payee"_s, u"Amount"_s}));
    EXPECT_EQ(mappingCombo(ParsedColumn::Payee)->currentText(), u"Payee"_s);
}

TEST_F(MainWindowLoad, DamagedOrEmptyWorkbookShowsCannotOpenAndKeepsTheList)
{
    const QString a = aCsv();
    const QString damaged = copyData(u"spreadsheet/xls/truncated.xls"_s, u"damaged.xls"_s);
    const QString empty = writeStatement(u"empty.xlsx"_s, QByteArray());
    const QString binary = writeStatement(u"binary.xls"_s, QByteArray("\x01\x02\x03\x00\xFF junk", 10));
    for (const QString &bad : {damaged, empty, binary}) {
        SCOPED_TRACE(bad.toStdString());
        dialogs.messages.clear();
        browse({a, bad});
        EXPECT_EQ(messageTexts(), QStringList{MsgCannotOpen.toString()});
        EXPECT_EQ(window->transactions.size(), 2u);
        EXPECT_EQ(gridRows(), 2);
        EXPECT_EQ(window->edFileName->text(), bad);
    }
}

TEST_F(MainWindowLoad, FailedTextScanShowsCannotOpenAndWhatItAdded)
{
    int ticks = 0;
    setTickSource([&ticks]() -> quint32 {
        if (++ticks == 3)
            throw std::runtime_error("tick");
        return 5000u * quint32(ticks);
    });
    browse({bCsv()});
    EXPECT_EQ(messageTexts(), QStringList{MsgCannotOpen.toString()});
    ASSERT_EQ(window->transactions.size(), 2u);
    EXPECT_EQ(gridRows(), 2);
    EXPECT_EQ(window->CSVHeader.first(), u"Do not use"_s);
}

TEST_F(MainWindowLoad, ProgressShowsAtMostOnceASecondAndClearsAtTheEnd)
{
    QStringList seen;
    quint32 now = 2000;
    setTickSource([&]() {
        seen << window->laProgress->text();
        return now;
    });
    browse({bCsv()});
    // The first row shows (the tick is past 1000); the next rows fall in the same second.
    EXPECT_EQ(seen, (QStringList{u"    "_s, u"Loading row: 1"_s, u"Loading row: 1"_s}));
    EXPECT_EQ(window->lasttick, 2000u);
    EXPECT_EQ(window->laProgress->text(), QString());

    // The tick wraps: the unsigned difference still counts.
    window->lasttick = 0xFFFFFF00u;
    now = 0x00000400u;
    seen.clear();
    browse({aCsv()});
    EXPECT_EQ(seen.mid(1), (QStringList{u"Loading row: 1"_s}));
    EXPECT_EQ(window->lasttick, 0x400u);
}

TEST_F(MainWindowLoad, CancelOrFilesOfOtherTypes)
{
    browse({aCsv()});
    window->laProgress->setText(u"busy"_s);
    browse({});
    EXPECT_EQ(window->transactions.size(), 2u);
    EXPECT_EQ(window->laProgress->text(), QString());

    const QString pdf = writeStatement(u"statement.pdf"_s, "%PDF-1.4");
    const QString bak = writeStatement(u"data.csv.bak"_s, "Date,Amount\n01/05/2024,1.00\n");
    browse({pdf, bak});
    EXPECT_TRUE(window->transactions.empty());
    EXPECT_TRUE(window->mappedAccounts.isEmpty());
    EXPECT_EQ(gridRows(), 0);
    EXPECT_EQ(window->edFileName->text(), bak);
    window->InputDateFormat->setCurrentIndex(1);
    EXPECT_TRUE(window->transactions.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MainWindowLoad, OptionChangesBeforeAnyFileDoNothing)
{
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
    const QString target = workFolder() + u"/book.IIF"_s;

    dialogs.openAnswers.push_back({book});
    window->miExcelToIIFClick();
    EXPECT_EQ(messageTexts(), QStringList{target + u" is created."_s});
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    written.close();
    EXPECT_TRUE(bytes.startsWith("Date\tPayee\tAmount\tNote\t\t\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("Caf\xE9 \x80\t")) << bytes.toStdString();

    // An existing target: No keeps it, Yes replaces it.
    writeStatement(u"book.IIF"_s, "old");
    dialogs.messages.clear();
    dialogs.openAnswers.push_back({book});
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
    EXPECT_EQ(replaced.readAll(), bytes);

    dialogs.messages.clear();
    dialogs.openAnswers.push_back({copyData(u"spreadsheet/xls/truncated.xls"_s, u"broken.xls"_s)});
    window->miExcelToIIFClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(u"It looks like I cannot open this excel file."_s));
    EXPECT_FALSE(QFile::exists(workFolder() + u"/broken.IIF"_s));
}

TEST_F(MainWindowLoad, CommandsRunningInTheMiddleOfAScanLeaveTheListAlone)
{
    createWindow();
    const QString a = aCsv();
    size_t listedWhenFired = 99;
    bool scheduled = false;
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
    EXPECT_EQ(listedWhenFired, 0u);
    EXPECT_EQ(columnTexts(ParsedColumn::Amount), (QStringList{u"20.00"_s, u"-15.00"_s, u"-30.00"_s}));
    EXPECT_EQ(window->edFileName->text(), workFolder() + u"/b.csv"_s);
}
