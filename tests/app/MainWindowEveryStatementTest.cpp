/*
 * Drives the main window through its whole workflow and checks what it shows and writes. Each case
 * resets the window, clears the recorded dialog messages, creates a new window and loads a
 * statement through browse() from a file written into the work folder. The first test changes the
 * column roles, date order, year, date display, amount signs and account boxes, and then converts.
 * Files are saved through queued dialog answers and read back with ofxdump, and in the last test
 * also with onsgmls. After every step the grid must show as many rows as the transaction list
 * holds.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include "../spreadsheet/XlsxFixture.h"
#include "MainWindowLoadFixture.h"
#include "OfxCheck.h"
#include "model/DateHelper.h"
#include "model/StringConstantsFNC.h"
#include "window_messages.h"

using namespace Qt::Literals::StringLiterals;
using testsupport::readFile;

// Every statement and workbook of the test data taken along the whole road through the window: loaded, remapped,
// re-dated, signs swapped, an account number typed, converted; the file read back by ofxdump.
namespace {

// One input for the window: its bytes are written to a file under this name before browse() loads
// it.
struct Statement
{
    QString file; // the name the statement is loaded under
    QByteArray bytes;
    QString encoding; // the input encoding box's item
};

// Maps an encoding name from the layout table to the text of an item in the input encoding box,
// for example "windows-1250" to "Polish"; any name not listed falls back to the UTF8 item.
QString encodingItem(const QString &name)
{
    if (name == u"windows-1252"_s)
        return u"Western (ANSI)"_s;
    if (name == u"windows-1250"_s)
        return u"Polish"_s;
    if (name == u"UTF-16LE"_s)
        return u"Unicode"_s;
    return u"UTF8"_s;
}

std::vector<Statement> everyStatement()
{
    std::vector<Statement> all;
    // SkipEmptyParts drops blank lines such as the one after a final newline; the loop below
    // starts at 1 to pass over the table's header line.
    const QStringList layouts = QString::fromUtf8(testsupport::readData(u"statements/expected-layouts.tsv"_s))
                                    .split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < layouts.size(); ++i) {
        const QStringList fields = layouts[i].split(u'\t');
        // The first field is the file name under statements/ and the second is its encoding name.
        all.push_back({fields[0], testsupport::readData(u"statements/"_s + fields[0]), encodingItem(fields[1])});
    }
    // The .xls files have no row in the layout table, so they are loaded with the UTF8 item.
    for (const char16_t *name : {u"active-second.xls", u"chart-first.xls", u"dates1904.xls", u"formats.xls",
                                 u"formulas.xls", u"freexl-overread.xls", u"merged.xls", u"rk-mulrk.xls",
                                 u"sst-continue.xls", u"statement.xls", u"truncated.xls"})
        all.push_back({QString::fromUtf16(name),
                       testsupport::readData(u"spreadsheet/xls/"_s + QString::fromUtf16(name)), u"UTF8"_s});

    // A header row and data rows held in the shared string table, with one escaped ampersand and a
    // UTF-8 é; the xf at index 1 applies the custom mm/dd/yyyy format 164 to the serial numbers in
    // column A, and the xf at index 2 applies built-in format 4 to column C.
    xlsxfixture::Workbook shared;
    shared.sharedStrings = "<si><t>Date</t></si><si><t>Payee</t></si><si><t>Amount</t></si>"
                           "<si><t>Caf\xC3\xA9 &amp; Bar</t></si><si><t>Salary</t></si>";
    shared.numFmts = R"(<numFmt numFmtId="164" formatCode="mm/dd/yyyy"/>)";
    shared.cellXfs = R"(<xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="4"/>)";
    shared.sheets.push_back(xlsxfixture::worksheet(
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>)"
        R"(<row r="2"><c r="A2" s="1"><v>45000</v></c><c r="B2" t="s"><v>3</v></c><c r="C2" s="2"><v>-4.5</v></c></row>)"
        R"(<row r="3"><c r="A3" s="1"><v>45001</v></c><c r="B3" t="s"><v>4</v></c><c r="C3" s="2"><v>1500</v></c></row>)"
        R"(<row r="4"><c r="A4" s="1"><v>45002</v></c><c r="B4" t="inlineStr"><is><t>Books</t></is></c>)"
        R"(<c r="C4"><v>-20</v></c></row>)"));
    all.push_back({u"shared.xlsx"_s, shared.bytes(), u"UTF8"_s});

    // activeTab="1" makes the second sheet the active one, so the first sheet, holding only "x",
    // is not the statement; the real sheet has separate Debit and Credit columns, and each data
    // row fills only one of them.
    xlsxfixture::Workbook second;
    second.bookViews = R"(activeTab="1")";
    second.sheets.push_back(
        xlsxfixture::worksheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>x</t></is></c></row>)"));
    second.sheets.push_back(xlsxfixture::worksheet(
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Posted</t></is></c><c r="B1" t="inlineStr"><is><t>Memo</t></is></c>)"
        R"(<c r="C1" t="inlineStr"><is><t>Debit</t></is></c><c r="D1" t="inlineStr"><is><t>Credit</t></is></c></row>)"
        R"(<row r="2"><c r="A2" t="inlineStr"><is><t>2024-03-01</t></is></c><c r="B2" t="inlineStr"><is><t>Rent</t></is></c>)"
        R"(<c r="C2"><v>900</v></c></row>)"
        R"(<row r="3"><c r="A3" t="inlineStr"><is><t>2024-03-02</t></is></c><c r="B3" t="inlineStr"><is><t>Refund</t></is></c>)"
        R"(<c r="D3"><v>12.25</v></c></row>)"));
    all.push_back({u"second-sheet.xlsm"_s, second.bytes(), u"UTF8"_s});
    all.push_back({u"bomb.xlsx"_s, testsupport::readData(u"spreadsheet/bomb.xlsx"_s), u"UTF8"_s});
    all.push_back({u"text-named.xls"_s, testsupport::readData(u"spreadsheet/text-named.xls"_s), u"UTF8"_s});
    return all;
}


class MainWindowEveryStatement : public windowtest::LoadFixture
{
protected:
    // The grid shows exactly the list.
    void expectGridMatchesList(const std::string &where)
    {
        EXPECT_EQ(size_t(gridRows()), window->transactions.size()) << where;
    }

    // Every cell of the grid, row by row.
    QStringList gridTexts() const
    {
        QStringList texts;
        const QAbstractItemModel *model = window->grTransactions->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < model->columnCount(); ++c)
                row << model->data(model->index(r, c)).toString();
            texts << row.join(u'|');
        }
        return texts;
    }

    // Labels an expectation with the file and the step so that a failure inside the loop names its
    // input.
    std::string where(const Statement &s, const QString &step) { return (s.file + u": "_s + step).toStdString(); }
};

} // namespace

TEST_F(MainWindowEveryStatement, TheWholeRoadForEveryFixture)
{
    for (const Statement &s : everyStatement()) {
        SCOPED_TRACE(s.file.toStdString());
        // A new window for each statement keeps mappings and settings from carrying over; clearing
        // messages lets the final check see only this statement's messages.
        window.reset();
        dialogs.messages.clear();
        createWindow();
        window->ckOpenAfterSave->setChecked(false);
        // With any output encoding but UTF8 the save asks a choice question (see the last test),
        // which would leave a message and fail the check at the end.
        window->cbOFXEncoding->setCurrentText(u"UTF8"_s);
        window->cbEncoding->setCurrentText(s.encoding);
        browse({writeStatement(s.file, s.bytes)});
        expectGridMatchesList(where(s, u"load"_s));
        // A statement that loads no rows has nothing to remap or convert.
        if (window->transactions.empty())
            continue;
        const size_t loaded = window->transactions.size();
        const QStringList loadedGrid = gridTexts();
        // Every role set to every column and back; the list is scanned again each time.
        for (QComboBox *combo : window->Scrollbox1->findChildren<QComboBox *>()) {
            // Only combo boxes carrying a "Tag" property are treated as role selectors; others in
            // the scroll box are skipped.
            if (!combo->property("Tag").isValid())
                continue;
            const int kept = combo->currentIndex();
            for (int i = 0; i < combo->count(); ++i) {
                combo->setCurrentIndex(i);
                expectGridMatchesList(where(s, u"role "_s + combo->property("Tag").toString()));
            }
            // Putting back the kept index must restore the original mapping, which the two checks
            // below test by row count and by full grid text.
            combo->setCurrentIndex(kept);
        }
        EXPECT_EQ(window->transactions.size(), loaded) << where(s, u"mapping restored"_s);
        EXPECT_EQ(gridTexts(), loadedGrid) << where(s, u"mapping restored"_s);

        // Every order chosen in turn, then the order the statement was read in (detection may have settled
        // another than the one shown) gives the grid as loaded.
        const int readIn = std::max(0, int(TDateHelper::GetDefaultDateFormats().indexOf(window->conf.CDateFormat)));
        for (int i : {1, 2, 0, readIn}) {
            window->InputDateFormat->setCurrentIndex(i);
            expectGridMatchesList(where(s, u"date order"_s));
        }
        EXPECT_EQ(gridTexts(), loadedGrid) << where(s, u"date order restored"_s);
        // From here on the grid is not compared with the loaded text again, because the year has
        // changed; each date display mode only has every cell read, so a failing model call
        // surfaces while the results are discarded.
        window->edYear->setValue(window->edYear->value() - 1);
        for (int i = 0; i < window->ShowDates->count(); ++i) {
            window->ShowDates->setCurrentIndex(i);
            for (int r = 0; r < gridRows(); ++r)
                for (int c = 0; c < window->grTransactions->model()->columnCount(); ++c)
                    window->grTransactions->model()->data(window->grTransactions->model()->index(r, c));
        }
        window->btChangeAmountSign->click();
        expectGridMatchesList(where(s, u"sign"_s));

        // The account widgets are looked up by object name and skipped if absent; editingFinished
        // is emitted by hand because QLineEdit::setText does not emit it.
        if (QLineEdit *edit = window->findChild<QLineEdit *>(u"edAccountNumber0"_s)) {
            edit->setText(u"9001"_s);
            Q_EMIT edit->editingFinished();
        }
        if (QComboBox *type = window->findChild<QComboBox *>(u"cbAccountType0"_s))
            type->setCurrentIndex(type->count() - 1);
        expectGridMatchesList(where(s, u"account"_s));

        const QString out = workFolder() + u"/out.OFX"_s;
        // Removing the old output first makes a save that writes nothing read back as empty rather
        // than as the previous statement's file.
        QFile::remove(out);
        // The queued answer supplies the path to the save dialog that the Save click opens.
        dialogs.saveAnswers.push_back(out);
        window->btSave->click();
        const QByteArray bytes = readFile(out);
        const bool anyAmount = std::any_of(window->transactions.cbegin(), window->transactions.cend(),
                                           [](const auto &T) { return T->AmountIn() != 0 || T->AmountOut() != 0; });
        if (!anyAmount) {
            // yen amounts without decimals: rows without an amount, nothing to write
            EXPECT_TRUE(bytes.isEmpty()) << where(s, u"convert"_s);
            EXPECT_EQ(messageTexts(), QStringList{MsgNothingToConvert.toString()}) << where(s, u"convert"_s);
            continue;
        }
        ASSERT_FALSE(bytes.isEmpty()) << where(s, u"convert"_s);
        const testsupport::OfxdumpRun run = testsupport::runOfxdump(bytes);
        EXPECT_EQ(run.exitCode, 0) << where(s, u"ofxdump"_s) << run.errors.join(u'\n').toStdString();
        EXPECT_TRUE(run.errors.isEmpty()) << where(s, u"ofxdump"_s) << run.errors.join(u'\n').toStdString();
        // A transaction of no amount is left out; one with split amounts goes out as its parts.
        qsizetype expected = 0;
        double total = 0;
        for (const auto &T : window->transactions) {
            if (T->AmountIn() == 0 && T->AmountOut() == 0)
                continue;
            qsizetype parts = 0;
            for (const auto &part : T->Split())
                parts += part->SplitAmount() != 0;
            expected += qMax<qsizetype>(1, parts);
            // Amount() of every written transaction is summed and compared below with the dumped
            // amounts, within 0.005 to allow for rounding to cents.
            total += T->Amount();
        }
        EXPECT_EQ(run.transactions.size(), expected) << where(s, u"ofx transactions"_s);
        double written = 0;
        for (const testsupport::OfxdumpTransaction &t : run.transactions)
            written += t.amount.toDouble();
        EXPECT_NEAR(written, total, 0.005) << where(s, u"ofx amounts"_s);
        EXPECT_TRUE(dialogs.messages.empty()) << where(s, u"messages"_s) << messageTexts().join(u'|').toStdString();
    }
}

// Files a user may pick by mistake: each gives the cannot-open message or an empty list, and the window stays usable.
TEST_F(MainWindowEveryStatement, OddFilesGiveAMessageOrNothing)
{
    // Because 37 is odd, (i * 37) & 0xFF runs through all 256 byte values in each block of 256, so
    // the data holds zeros and control bytes.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 37) & 0xFF));
    // A UTF-16LE byte order mark, then each code unit low byte first, so é is written as E9 00.
    QByteArray utf16 = "\xFF\xFE";
    for (QChar c : u"Date,Payee,Amount\r\n01/05/2025,Caf\u00e9,-4.50\r\n"_s)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    // One payee field of 1024 * 1024 'x' bytes; its full length is checked when the file loads as
    // one row.
    QByteArray huge = "Date,Payee,Amount\n01/05/2025,";
    huge.append(QByteArray(1024 * 1024, 'x')).append(",-4.50\n");
    // hostile shapes, small: more cells than a worksheet has columns, a quote never closed, line breaks alone
    const QByteArray rows = "Date,Payee,Amount\n01/05/2025,Shop,-4.50\n02/05/2025,Bakery,-2.10\n";
    // 3 * 16384 = 49152 commas on a line before the real header.
    const QByteArray commas = QByteArray(3 * 16384, ',') + "\n" + rows;
    // A single opening quote before the rows repeated 1000 times; this case expects no rows.
    const QByteArray openQuote = "\"" + rows.repeated(1000);

    struct Case
    {
        QString file;
        QByteArray bytes;
        QString encoding;
        int rows;                    // -1: any number, the window only has to survive
        QString message = QString(); // the one message shown, if any
    };
    // With no message given, the check below lets only messages with empty text pass; a case that
    // shows no message passes whatever its field holds.
    const Case cases[] = {
        {u"empty.csv"_s, {}, u"UTF8"_s, 0, MsgEmptyFile.toString()},
        {u"binary.csv"_s, binary, u"UTF8"_s, 0, MsgNotText.toString()},
        {u"empty.xlsx"_s, {}, u"UTF8"_s, 0, MsgEmptyFile.toString()},
        {u"header.csv"_s, "Date,Payee,Amount\n", u"UTF8"_s, 0},
        {u"huge-line.csv"_s, huge, u"UTF8"_s, 1},
        {u"utf16.csv"_s, utf16, u"Unicode"_s, 1},
        {u"utf16-read-as-utf8.csv"_s, utf16, u"UTF8"_s, 1},
        {u"blank-lines.txt"_s, "\n\n   \n\t\n", u"UTF8"_s, 0, MsgEmptyFile.toString()},
        // a mark names the encoding, not whether the rest is text; any encoding chosen reads no binary file
        {u"binary-after-mark.csv"_s, "\xEF\xBB\xBF" + binary, u"UTF8"_s, 0, MsgNotText.toString()},
        {u"binary-as-western.csv"_s, binary, u"Western (ANSI)"_s, 0, MsgNotText.toString()},
        {u"binary-as-unicode.csv"_s, binary, u"Unicode"_s, 0, MsgNotText.toString()},
        {u"commas.csv"_s, commas, u"UTF8"_s, 2},
        {u"open-quote.csv"_s, openQuote, u"UTF8"_s, 0},
        {u"line-breaks.csv"_s, QByteArray(100000, '\n'), u"UTF8"_s, 0, MsgEmptyFile.toString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        window.reset();
        dialogs.messages.clear();
        createWindow();
        window->cbEncoding->setCurrentText(c.encoding);
        browse({writeStatement(c.file, c.bytes)});
        expectGridMatchesList(c.file.toStdString());
        if (c.rows >= 0) {
            EXPECT_EQ(gridRows(), c.rows);
        }
        for (const QString &text : messageTexts())
            EXPECT_EQ(text, c.message);
        // Applies to both UTF-16 inputs, read with the Unicode item and with the UTF8 item,
        // whenever they load as one row.
        if (c.bytes == utf16 && gridRows() == 1) {
            EXPECT_EQ(cell(0, ParsedColumn::Payee), u"Caf\u00e9"_s);
            EXPECT_EQ(cell(0, ParsedColumn::Amount), u"-4.50"_s);
        }
        if (c.file == u"huge-line.csv"_s && gridRows() == 1) {
            EXPECT_EQ(cell(0, ParsedColumn::Payee).size(), 1024 * 1024);
        }
    }

    // The file goes between the dialog and the load.
    window.reset();
    dialogs.messages.clear();
    createWindow();
    // These paths are never written in the work folder; the message must join MsgCannotOpen, a
    // newline, the path and the system's error text.
    for (const QString &gone : {workFolder() + u"/gone.csv"_s, workFolder() + u"/gone.xlsx"_s}) {
        // Cleared for each path so that each message list is compared on its own.
        dialogs.messages.clear();
        browse({gone});
        EXPECT_EQ(gridRows(), 0);
        EXPECT_EQ(messageTexts(),
                  QStringList{MsgCannotOpen.toString() + u'\n' + gone + u": No such file or directory"_s});
    }
}

// Every OFX target and output encoding, with what a user may type into the account and bank boxes.
TEST_F(MainWindowEveryStatement, EveryTargetAndEncodingGivesAValidFile)
{
    // One load serves every target and encoding; the typed text uses &, < and >, a quoted comma
    // with doubled quotes, and letters from several scripts, so escaping and encoding are both
    // exercised.
    createWindow();
    window->ckOpenAfterSave->setChecked(false);
    window->cbEncoding->setCurrentText(u"UTF8"_s);
    browse({writeStatement(u"typed.csv"_s, "Date,Description,Amount,Check\n"
                                           "01/05/2025,Smith & Sons <Ltd>,-4.50,101\n"
                                           "01/06/2025,\"Salary, \"\"June\"\"\",1500.00,\n"
                                           "01/07/2025,Caf\xC3\xA9 \xE2\x82\xAC \xD7\xA9 \xE3\x81\x82,-20.00,\n")});
    ASSERT_EQ(gridRows(), 3);
    QLineEdit *number = window->findChild<QLineEdit *>(u"edAccountNumber0"_s);
    ASSERT_NE(number, nullptr);
    number->setText(u"12&34<5>"_s);
    Q_EMIT number->editingFinished();
    window->edOFXBankID->setText(u"A&B"_s);
    window->OFXBranchID->setText(u"<7>"_s);
    window->edOFXBalance->setText(u"12.5"_s);

    const QString out = workFolder() + u"/typed.OFX"_s;
    for (int target = 0; target < window->cbOFXVersion->count(); ++target) {
        for (int encoding = 0; encoding < window->cbOFXEncoding->count(); ++encoding) {
            // Both boxes are set again on each pass, covering every version paired with every
            // output encoding.
            window->cbOFXVersion->setCurrentIndex(target);
            window->cbOFXEncoding->setCurrentIndex(encoding);
            const std::string where =
                (window->cbOFXVersion->currentText() + u" / "_s + window->cbOFXEncoding->currentText()).toStdString();
            ASSERT_EQ(gridRows(), 3) << where;
            QFile::remove(out);
            dialogs.saveAnswers.push_back(out);
            dialogs.choiceAnswers = {1}; // letters a code page lacks are written as "?"
            window->btSave->click();
            // Only a message with choices counts as the encoding question; it must appear exactly
            // when the output encoding is not UTF8.
            const bool asked = !dialogs.messages.empty() && !dialogs.messages.front().choices.isEmpty();
            EXPECT_EQ(asked, window->cbOFXEncoding->currentText() != u"UTF8"_s) << where;
            if (asked)
                dialogs.messages.erase(dialogs.messages.begin());
            const QByteArray bytes = readFile(out);
            ASSERT_FALSE(bytes.isEmpty()) << where;
            const testsupport::OfxdumpRun run = testsupport::runOfxdump(bytes);
            EXPECT_EQ(run.exitCode, 0) << where << run.errors.join(u'\n').toStdString();
            EXPECT_TRUE(run.errors.isEmpty()) << where << run.errors.join(u'\n').toStdString();
            EXPECT_EQ(run.transactions.size(), 3) << where;
            // onsgmls parses the same bytes as a second reader, and it must find the same three
            // transactions.
            const testsupport::OnsgmlsRun sgml = testsupport::runOnsgmls(bytes);
            EXPECT_TRUE(sgml.errors.isEmpty()) << where << sgml.errors.join(u'\n').toStdString();
            EXPECT_EQ(sgml.transactionCount, 3) << where;
            EXPECT_TRUE(dialogs.messages.empty()) << where << messageTexts().join(u'|').toStdString();
            // The payee name is checked only for the first target in the box.
            if (target == 0 && !run.transactions.isEmpty()) {
                EXPECT_TRUE(run.transactions[0].name.startsWith(u"Smith & Sons"_s)) << where;
            }
            // The account number must come back exactly as typed, with its &, < and > restored.
            EXPECT_EQ(run.accountIds, QStringList{u"12&34<5>"_s}) << where;
        }
    }
}
