/*
 * Drives the main window's Convert path end to end on CSV statements. The steps are: browse a file
 * through scripted dialogs, map columns, type account numbers and types, and convert. The checks
 * cover the written OFX bytes, the settings file, the progress line, the messages shown and what
 * the desktop was asked to open. The MainWindowConvert fixture, built on WindowFixture, queues
 * answers in dialogs before each action and reads back the requests and messages it recorded. A
 * file URL handler installed in SetUp stands in for the desktop, so no program starts.
 */
#include "fm_form_main.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QUrl>

#include <unistd.h>

#include "OfxCheck.h"
#include "WindowFixture.h"
#include "model/LoadContext.h"
#include "model/ParsedTransactionColumnNames.h"
#include "runtime/FormatSettings.h"
#include "window_messages.h"

using namespace Qt::Literals::StringLiterals;
using testsupport::readFile;

// Records what the desktop was asked to open, so no real program starts.
class OpenedFiles : public QObject
{
    Q_OBJECT
public:
    // Every URL the desktop was asked to open, in order. It stays empty unless open after save is
    // on and the save succeeds.
    QList<QUrl> urls;
public Q_SLOTS:
    // Named open because setUrlHandler is given this method's name and calls it for each file URL.
    void open(const QUrl &url) { urls.append(url); }
};

namespace {

// Accounts 111 and 222 interleave by date. Once the Account column is mapped, the statements run
// 111, 222, 111.
const QByteArray twoAccounts = "Date,Description,Amount,Account\n"
                               "01/05/2025,Coffee shop,-4.50,111\n"
                               "01/06/2025,Salary,1500.00,222\n"
                               "01/07/2025,Books,-20.00,111\n";

// No account column, so all rows share one account. The payee holds UTF-8 encoded non-ASCII bytes.
const QByteArray noAccount = "Date,Description,Amount\n"
                             "02/01/2025,Market Caf\xC3\xA9,-12.30\n"
                             "02/02/2025,Refund,8.00\n";

// A payee with letters that Western (ANSI) lacks.
const QByteArray polishPayee = "Date,Description,Amount\n"
                               "02/01/2025,Market \xC5\x82\xC3\xB3"
                               "d,-12.30\n"
                               "02/02/2025,Refund,8.00\n";


class MainWindowConvert : public windowtest::WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // File URLs go to the open slot of opened while the test runs. TearDown removes the
        // handler, so the desktop handles file URLs again afterwards.
        QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    }

    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(u"file"_s);
        WindowFixture::TearDown();
    }

    QString writeStatement(const QString &name, const QByteArray &bytes)
    {
        // Written into the work folder, which the save dialog then proposes as its folder.
        const QString path = workFolder() + u'/' + name;
        testsupport::writeFile(path, bytes);
        return path;
    }

    // Browse with the open dialog confirmed with the file.
    void browse(const QString &path)
    {
        dialogs.openAnswers.push_back({path});
        window->btBrowseClick();
    }

    // The user gives a column a role in the column mapping (the list is scanned again).
    void mapColumn(ParsedColumn role, const QString &header)
    {
        QComboBox *combo = nullptr;
        // Finds the combo whose Tag holds the role's column number; if several match, the last one
        // wins. ASSERT in a void helper returns only from the helper, so the test goes on after a
        // failure.
        for (QComboBox *c : window->Scrollbox1->findChildren<QComboBox *>())
            if (c->property("Tag").isValid() && c->property("Tag").toInt() == ColumnNumber(role))
                combo = c;
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(combo->findText(header), -1) << header.toStdString();
        combo->setCurrentText(header);
    }

    QLineEdit *numberEdit(int n) { return control<QLineEdit>(u"edAccountNumber"_s + QString::number(n)); }
    QComboBox *typeCombo(int n) { return control<QComboBox>(u"cbAccountType"_s + QString::number(n)); }

    // Types into a row's number edit and leaves it, as a user does.
    void typeNumber(int n, const QString &text)
    {
        QLineEdit *edit = numberEdit(n);
        edit->setText(text);
        // Emitting editingFinished runs the window's handler, which stores the number as a
        // default, just as leaving the edit would.
        Q_EMIT edit->editingFinished();
    }

    // Convert, with the save dialog confirmed with path (an empty path cancels).
    void convert(const QString &path)
    {
        // The answer is queued before the click, so the save dialog opened by Convert takes it. An
        // empty answer cancels.
        dialogs.saveAnswers.push_back(path);
        window->btSave->click();
    }

    static bool settingsHold(const QString &text, const QString &line)
    {
        // Either line ending may be written, so both splits are tried.
        return text.split(u'\n').contains(line) || text.split(u"\r\n"_s).contains(line);
    }

    OpenedFiles opened;
};

} // namespace

TEST_F(MainWindowConvert, AnAccountDefaultThatCannotBeStoredIsReportedAndStillCounts)
{
    createWindow();
    browse(writeStatement(u"plain.csv"_s, noAccount));
    ASSERT_EQ(window->mappedAccounts.size(), 1);
    ASSERT_TRUE(dialogs.messages.empty());
    ASSERT_TRUE(QFile::remove(settingsFile()));
    ASSERT_TRUE(QDir().mkpath(settingsFile())); // a folder in the file's place: no write can succeed
    // Storing the default fails and gives exactly one message, yet the typed number still becomes
    // the account's target.
    typeNumber(0, u"9001"_s);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(u"Cannot write the settings file "_s));
    EXPECT_EQ(window->mappedAccounts[0]->TargetAccountID(), u"9001"_s);
    ASSERT_TRUE(QDir(settingsFile()).removeRecursively());
}

TEST_F(MainWindowConvert, TwoAccountsMappedTypedAndConvertedToOneValidFile)
{
    createWindow();
    // UTF8 output, so the file must start with a byte-order mark.
    control<QComboBox>(u"cbOFXEncoding"_s)->setCurrentText(u"UTF8"_s);
    // Off, so that opened must stay empty after the save.
    window->ckOpenAfterSave->setChecked(false);
    browse(writeStatement(u"two.csv"_s, twoAccounts));
    ASSERT_EQ(window->mappedAccounts.size(), 1) << "no account column yet";
    // Mapping the Account column rescans the rows, giving one row per account: 111 and 222.
    mapColumn(ParsedColumn::AccountNumber, u"Account"_s);

    ASSERT_EQ(window->mappedAccounts.size(), 2);
    EXPECT_EQ(control<QLabel>(u"AccountMappingLabel"_s)->text(), u"Map Account IDs:"_s);
    EXPECT_EQ(numberEdit(0)->text(), u"111"_s);
    EXPECT_EQ(numberEdit(1)->text(), u"222"_s);
    EXPECT_EQ(typeCombo(0)->currentText(), u"CHECKING"_s);
    EXPECT_TRUE(window->mappedAccounts[0]->TargetAccountID().isEmpty()) << "no number until the user edits it";

    window->edOFXBankID->setText(u"021000021"_s);
    // The blanks stay in the stored default but not in the written ACCTID, which is 9001.
    typeNumber(0, u" 9001 "_s);
    typeCombo(1)->setCurrentText(u"SAVINGS"_s);
    // Typed but not left: Convert still takes it.
    numberEdit(1)->setText(u"9002"_s);

    const QString out = workFolder() + u"/out.OFX"_s;
    convert(out);
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    // Proposed as the statement's base name with .OFX, in the statement's folder.
    EXPECT_EQ(dialogs.saveRequests[0].fileName, u"two.OFX"_s);
    EXPECT_EQ(dialogs.saveRequests[0].folder, workFolder());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(opened.urls.isEmpty());

    const QByteArray bytes = readFile(out);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_TRUE(bytes.endsWith("</OFX>\n"));
    const testsupport::OfxdumpRun run = testsupport::runOfxdump(bytes);
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join(u'\n').toStdString();
    EXPECT_EQ(run.transactions.size(), 3);
    // The runs 111, 222, 111 take the targets 9001, 9002, 9001, and the bank ID goes into each of
    // the three statements.
    EXPECT_EQ(run.accountIds, (QStringList{u"9001"_s, u"9002"_s, u"9001"_s}));
    EXPECT_EQ(QString::fromUtf8(bytes).count(u"<BANKID>021000021"_s), 3);
    EXPECT_EQ(QString::fromUtf8(bytes).count(u"<ACCTTYPE>SAVINGS"_s), 1);

    const QString ini = settingsText();
    EXPECT_TRUE(settingsHold(ini, u"DefaultAccountNumber0= 9001 "_s)) << ini.toStdString();
    EXPECT_TRUE(settingsHold(ini, u"DefaultAccountNumber1=9002"_s)) << ini.toStdString();
    EXPECT_TRUE(settingsHold(ini, u"DefaultAccountType1=SAVINGS"_s)) << ini.toStdString();
    EXPECT_FALSE(ini.contains(u"DefaultAccountType0"_s)) << "building a row writes nothing";

    // A later numberless statement starts its first row from the stored defaults.
    closeWindow();
    // A fresh window reads the stored defaults. The numberless statement's only row takes
    // DefaultAccountNumber0.
    createWindow();
    browse(writeStatement(u"plain.csv"_s, noAccount));
    ASSERT_EQ(window->mappedAccounts.size(), 1);
    // The settings file keeps the blanks as typed; reading a value trims it.
    EXPECT_EQ(numberEdit(0)->text(), u"9001"_s);
    EXPECT_EQ(window->mappedAccounts[0]->AccountID(), u"9001"_s);
    // No type was stored for row 0, so it stays CHECKING.
    EXPECT_EQ(typeCombo(0)->currentText(), u"CHECKING"_s);
}

// Each load starts from the window's own defaults and writes nothing that outlives it: two statements give the same
// files in either order, and the date module's defaults stay as they started.
TEST_F(MainWindowConvert, StatementsConvertAlikeInEitherOrder)
{
    // A day-first file with semicolons and comma decimals, and a month-first file with one date
    // lacking its year. Reading either must not change how the other is read.
    const QString dayFirst = writeStatement(u"de.csv"_s, "Datum;Text;Betrag\n"
                                                         "30.01.2024;B\xC3\xA4"
                                                         "ckerei;-2,10\n"
                                                         "02.02.2024;Gehalt;1.500,00\n"
                                                         "15.02.2024;Miete;-750,00\n");
    const QString monthFirst = writeStatement(u"us.csv"_s, "Date,Description,Amount\n"
                                                           "01/30/2024,Coffee shop,-4.50\n"
                                                           "2/3,Books,-20.00\n");
    // The date module's starting defaults, compared at the end to show that no load changed them.
    const TLoadContext &start = DefaultLoadContext();
    const QString startOrder = start.preferredDateFormat;
    const int startYear = start.statementYear;

    createWindow();
    window->ckOpenAfterSave->setChecked(false);
    // Deterministic references make repeated conversions byte-identical, which the pairwise checks
    // below rely on.
    window->ckDeterministicReferences->setChecked(true);
    // Turned on and then clicked off, so the checkbox's handler runs and leaves it off.
    window->ckProcessAsIs->setChecked(true);
    window->ckProcessAsIs->click(); // off again, as a user leaves it
    window->edYear->setValue(2021); // nothing listed: no year changes
    const auto converted = [this](const QString &statement) {
        browse(statement);
        const QString out = workFolder() + u"/out.OFX"_s;
        // Removed first, so a convert that wrote nothing cannot leave the previous file to be
        // read.
        QFile::remove(out);
        convert(out);
        return readFile(out);
    };
    // The order de, us, us, de means each pair must match byte for byte whatever was loaded in
    // between.
    const QByteArray de1 = converted(dayFirst);
    const QByteArray us1 = converted(monthFirst);
    const QByteArray us2 = converted(monthFirst);
    const QByteArray de2 = converted(dayFirst);
    EXPECT_TRUE(de1.contains("<DTPOSTED>20240130")) << de1.toStdString();
    EXPECT_EQ(de1.count("<STMTTRN>"), 3);
    EXPECT_TRUE(us1.contains("<DTPOSTED>20250203")) << "a date without a year takes the current one";
    EXPECT_TRUE(us1.contains("<DTPOSTED>20240130")) << us1.toStdString();
    EXPECT_EQ(de1, de2);
    EXPECT_EQ(us1, us2);

    // A year chosen while rows are listed dates them and the next loads; the date module never hears of it.
    window->edYear->setValue(2019);
    EXPECT_TRUE(converted(monthFirst).contains("<DTPOSTED>20190203"));
    // Neither the load context nor the year in TDateHelper took the chosen 2019.
    EXPECT_EQ(DefaultLoadContext().statementYear, startYear);
    EXPECT_EQ(TDateHelper::StatementYear, startYear);
    EXPECT_EQ(DefaultLoadContext().preferredDateFormat, startOrder);
    EXPECT_FALSE(DefaultLoadContext().noBodyDetection);
}

TEST_F(MainWindowConvert, RescanRebuildsRowsShowingWhatConvertWrites)
{
    createWindow();
    window->ckOpenAfterSave->setChecked(false);
    browse(writeStatement(u"two.csv"_s, twoAccounts));
    mapColumn(ParsedColumn::AccountNumber, u"Account"_s);
    typeNumber(0, u"9001"_s);
    window->PDFLibrary->setCurrentIndex(0); // re-scans the kept lines

    EXPECT_EQ(window->accountMappingLayouts.size(), 2u);
    ASSERT_EQ(window->mappedAccounts.size(), 2);
    // The rebuilt row shows the typed target 9001, while the account keeps its file number 111.
    EXPECT_EQ(numberEdit(0)->text(), u"9001"_s);
    EXPECT_EQ(window->mappedAccounts[0]->AccountID(), u"111"_s);
    EXPECT_EQ(numberEdit(1)->text(), u"222"_s);

    const QString out = workFolder() + u"/out.OFX"_s;
    convert(out);
    EXPECT_EQ(testsupport::runOfxdump(readFile(out)).accountIds, (QStringList{u"9001"_s, u"222"_s, u"9001"_s}));
    convert(out);
    EXPECT_EQ(testsupport::runOfxdump(readFile(out)).accountIds, (QStringList{u"9001"_s, u"222"_s, u"9001"_s}))
        << "a second Convert writes the same";
}

TEST_F(MainWindowConvert, RowsMergeLabelsAndTakeTypesAndDefaults)
{
    // Stored default types for rows 0 and 1. They apply only where the file gives no type text.
    seedSettings("[main]\ninstalled=45000\nDefaultAccountType0=CREDITCARD\nDefaultAccountType1=creditline\n");
    createWindow();
    browse(writeStatement(u"mixed.csv"_s, "Date,Description,Amount,Kind\n"
                                          "01/05/2025,A,-1.00,Credit Card\n"
                                          "01/06/2025,B,-2.00,savings\n"
                                          "01/07/2025,C,-3.00,SAVINGS\n"));
    // "savings" and "SAVINGS" are one account; the file's type text wins over the stored default.
    mapColumn(ParsedColumn::AccountType, u"Kind"_s);
    ASSERT_EQ(window->mappedAccounts.size(), 2);
    EXPECT_EQ(typeCombo(0)->currentText(), u"CHECKING"_s) << "Credit Card is none of the items";
    EXPECT_EQ(typeCombo(1)->currentText(), u"SAVINGS"_s);
    // Row C's SAVINGS joined row B's savings account, so both rows point to the same account.
    EXPECT_EQ(window->transactions[2]->Account(), window->mappedAccounts[1]);
    // Without a number column, the two accounts are shown as 10000001 and 10000002. The second
    // account's ID and label take its number.
    EXPECT_EQ(numberEdit(0)->text(), u"10000001"_s);
    EXPECT_EQ(numberEdit(1)->text(), u"10000002"_s);
    EXPECT_EQ(window->mappedAccounts[1]->AccountID(), u"10000002"_s);
    EXPECT_EQ(window->mappedAccounts[1]->AccountLabel(), u"10000002"_s);
    EXPECT_EQ(window->mappedAccounts[1]->TargetAccountRawType(), u"SAVINGS"_s);

    // A numberless account without type text takes the stored default type, compared without regard to case.
    browse(writeStatement(u"plain.csv"_s, noAccount));
    EXPECT_EQ(typeCombo(0)->currentText(), u"CREDITCARD"_s);

    // An edit whose row is gone changes nothing.
    QLineEdit stale;
    // Tag 5 names a row that does not exist, so the handler must store no default for it.
    stale.setProperty("Tag", 5);
    stale.setText(u"777"_s);
    window->edQIFAccountMappingChange(&stale);
    EXPECT_FALSE(settingsText().contains(u"DefaultAccountNumber5"_s));
}

// Letters the output encoding lacks are not written as "?" unless the user says so.
TEST_F(MainWindowConvert, LettersTheEncodingLacksAreAskedAbout)
{
    // The NAME line whenever the file is written as UTF-8, with a byte-order mark.
    const QByteArray utf8Name("<NAME>Market \xC5\x82\xC3\xB3"
                              "d\n");
    const struct
    {
        QString encoding;
        int choice;      // the answer to the question; -1: none is asked
        QByteArray name; // empty: nothing written
        bool bom;
    } cases[] = {
        {u"UTF8"_s, -1, utf8Name, true},
        {u"Western (ANSI)"_s, 0, utf8Name, true},
        {u"Western (ANSI)"_s, 1,
         QByteArray("<NAME>Market ?\xF3"
                    "d\n"),
         false},
        {u"Western (ANSI)"_s, 2, QByteArray(), false},
        {u"Polish"_s, 0, utf8Name, true},
        {u"Hebrew"_s, 1, QByteArray("<NAME>Market ??d\n"), false},
    };
    createWindow();
    window->ckOpenAfterSave->setChecked(false);
    window->cbEncoding->setCurrentText(u"UTF8"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding.toStdString() + " " + std::to_string(c.choice));
        dialogs.messages.clear();
        dialogs.saveRequests.clear();
        window->cbOFXEncoding->setCurrentText(c.encoding);
        browse(writeStatement(u"polish.csv"_s, polishPayee));
        const QString out = workFolder() + u"/out.OFX"_s;
        QFile::remove(out);
        // A choice is queued only where a question is expected. 0 writes UTF8 with a mark, 1
        // writes the chosen encoding with ?, and 2 cancels before the save dialog.
        if (c.choice >= 0)
            dialogs.choiceAnswers.push_back(c.choice);
        convert(out);
        // Drops a save answer that a cancelled case left unused, so it cannot answer the next
        // case's dialog.
        dialogs.saveAnswers.clear();
        if (c.choice < 0) {
            EXPECT_TRUE(dialogs.messages.empty());
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, lettersLostQuestion(1, c.encoding));
            EXPECT_EQ(dialogs.messages[0].choices, (QStringList{u"Write UTF8"_s, u"Write with \"?\""_s, u"Cancel"_s}));
        }
        EXPECT_EQ(window->cbOFXEncoding->currentText(), c.encoding) << "the choice is for this file only";
        if (c.name.isEmpty()) {
            EXPECT_TRUE(dialogs.saveRequests.empty());
            EXPECT_FALSE(QFile::exists(out));
            continue;
        }
        const QByteArray bytes = readFile(out);
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), c.bom);
        EXPECT_TRUE(bytes.contains(c.name)) << bytes.toStdString();
        EXPECT_FALSE(bytes.contains('\x1A'));
        EXPECT_TRUE(testsupport::runOfxdump(bytes).errors.isEmpty());
    }
    // The question puts the count and the encoding's item text into a fixed sentence.
    EXPECT_EQ(lettersLostQuestion(3, u"Hebrew"_s),
              u"3 transactions to write hold letters in their payee or memo that the Encoding \"Hebrew\" lacks: "
              u"written in it, each such letter becomes \"?\"."_s);
}

TEST_F(MainWindowConvert, WrittenNameAsksBeforeReplacingAnotherFile)
{
    createWindow();
    window->ckOpenAfterSave->setChecked(false);
    // A text file of another type is read as a statement; the output is named after it.
    browse(writeStatement(u"bank.ofx"_s, noAccount));
    const QString typed = workFolder() + u"/result.txt"_s;
    const QString written = workFolder() + u"/result.OFX"_s;

    // result.txt is written as result.OFX, and the typed name is never created. The dialog
    // confirmed overwriting only for the typed name.
    convert(typed);
    EXPECT_EQ(dialogs.saveRequests.back().fileName, u"bank-new.OFX"_s);
    EXPECT_TRUE(dialogs.saveRequests.back().confirmOverwrite);
    EXPECT_TRUE(readFile(written).startsWith("OFXHEADER:100\n"));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(QFile::exists(typed));

    // Cut to 5 bytes, so that answering No can be seen to leave the file untouched.
    QFile::resize(written, 5);
    dialogs.messageAnswers.push_back(MesBoxAnswer::No);
    convert(typed);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The written name differs from the one the dialog confirmed, so the window asks about
    // result.OFX itself.
    EXPECT_EQ(dialogs.messages[0].text, u"File "_s + written + u" exists. Overwrite?"_s);
    EXPECT_EQ(dialogs.messages[0].buttons, MesBoxButtons::YesNo);
    EXPECT_EQ(readFile(written).size(), 5) << "No writes nothing";

    dialogs.messageAnswers.push_back(MesBoxAnswer::Yes);
    convert(typed);
    EXPECT_TRUE(readFile(written).endsWith("</OFX>\n"));

    // The name confirmed as typed: the dialog itself asked, no second question.
    const QString lower = workFolder() + u"/result.ofx"_s;
    convert(lower);
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(readFile(lower).endsWith("</OFX>\n"));

    // A name with no extension gets .OFX. No file of that name existed, so no question is asked.
    convert(workFolder() + u"/plain"_s);
    EXPECT_TRUE(QFile::exists(workFolder() + u"/plain.OFX"_s));
}

TEST_F(MainWindowConvert, FailedSaveSaysSoAndRestoresTheSeparator)
{
    testsupport::useGermanFormatSettings();
    createWindow();
    browse(writeStatement(u"plain.csv"_s, "Datum;Text;Betrag\n01.02.2025;Markt;-12,30\n"));
    ASSERT_EQ(window->transactions.size(), 1u);
    // Blanks in the INTU.BID are dropped on Convert, and the normal form is put back in the edit
    // even though the save fails.
    window->edINTUBID->setText(u"3 0 01"_s);
    convert(workFolder() + u"/missing/out.OFX"_s);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(u"Cannot save to this file\n"_s));
    // The German comma is back after the failed save.
    EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
    EXPECT_TRUE(opened.urls.isEmpty()) << "nothing to open";
    EXPECT_EQ(window->edINTUBID->text(), u"3001"_s);

    // Cancelled: nothing happens.
    convert(QString());
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(MainWindowConvert, FailedSaveSaysWhyWithAnErrorSign)
{
    createWindow();
    browse(writeStatement(u"plain.csv"_s, noAccount));
    // A folder in the place of the target file.
    ASSERT_TRUE(QDir().mkpath(workFolder() + u"/taken.OFX"_s));
    const struct
    {
        QString target;
        QString reason;
    } cases[] = {
        {workFolder() + u"/missing/out.OFX"_s, u"No such file or directory"_s},
        {workFolder() + u"/taken.OFX"_s, u"Filename refers to a directory"_s}, // Qt's words, the platform has none
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        dialogs.messages.clear();
        convert(c.target);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        // The fixed first line, then the path and the reason the write failed.
        EXPECT_EQ(dialogs.messages[0].text, u"Cannot save to this file\n"_s + c.target + u": "_s + c.reason);
        EXPECT_EQ(dialogs.messages[0].icon, MesBoxIcon::Error);
        EXPECT_EQ(dialogs.messages[0].buttons, MesBoxButtons::Ok);
        EXPECT_FALSE(window->laProgress->text().contains(u"Saved"_s));
        EXPECT_TRUE(opened.urls.isEmpty());
    }
    // The folder in the target's place is left as it was.
    EXPECT_TRUE(QFileInfo(workFolder() + u"/taken.OFX"_s).isDir());
}

TEST_F(MainWindowConvert, FailedSaveInAReadOnlyFolderSaysPermissionDenied)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    createWindow();
    browse(writeStatement(u"plain.csv"_s, noAccount));
    const QString folder = workFolder() + u"/locked"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    // The owner may read and enter but not write. Full permissions return right after converting,
    // so the folder can be removed later.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    convert(folder + u"/out.OFX"_s);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, u"Cannot save to this file\n"_s + folder + u"/out.OFX: Permission denied"_s);
    EXPECT_EQ(dialogs.messages[0].icon, MesBoxIcon::Error);
    EXPECT_FALSE(QFile::exists(folder + u"/out.OFX"_s));
}

TEST_F(MainWindowConvert, OpenAfterSaveOpensTheWrittenFile)
{
    createWindow();
    // Open after save is on in a fresh window.
    ASSERT_TRUE(window->ckOpenAfterSave->isChecked());
    browse(writeStatement(u"plain.csv"_s, noAccount));
    const QString out = workFolder() + u"/plain.OFX"_s;
    convert(out);
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(out));
    EXPECT_TRUE(readFile(out).endsWith("</OFX>\n"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MainWindowConvert, NothingToWriteSaysSoAndAsksForNoFile)
{
    const struct
    {
        QString name;
        QByteArray bytes; // empty: nothing loaded at all
    } cases[] = {
        {u"nothing loaded"_s, {}},
        {u"empty.csv"_s, ""},
        {u"zeros.csv"_s, "Date,Description,Amount\n01/05/2025,Fee waived,0.00\n01/06/2025,Fee waived,0\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A fresh window for each case, so nothing loaded earlier can be written.
        window.reset();
        dialogs.messages.clear();
        dialogs.saveRequests.clear();
        createWindow();
        if (c.name != u"nothing loaded"_s)
            browse(writeStatement(c.name, c.bytes));
        const QString out = workFolder() + u"/none.OFX"_s;
        convert(out);
        EXPECT_TRUE(dialogs.saveRequests.empty()) << "no save dialog";
        EXPECT_FALSE(QFile::exists(out));
        // an empty file said so when it was opened
        EXPECT_EQ(dialogs.messages.size(), c.name == u"empty.csv"_s ? 2u : 1u);
        // The last message is always the nothing-to-convert one. No save dialog opens, since zero
        // rows are never written.
        EXPECT_EQ(dialogs.messages.empty() ? QString() : dialogs.messages.back().text, MsgNothingToConvert.toString());
        EXPECT_TRUE(opened.urls.isEmpty());
        // Drops the answer that convert queued, since no dialog took it.
        dialogs.saveAnswers.clear();
    }
}

TEST_F(MainWindowConvert, SaveSaysWhatWentWhereAndWhenTheFileCannotBeOpened)
{
    createWindow();
    window->ckOpenAfterSave->setChecked(false);
    // a zero row is not written, and not counted
    browse(writeStatement(u"three.csv"_s, "Date,Description,Amount\n01/05/2025,Coffee,-4.50\n"
                                          "01/06/2025,Fee waived,0.00\n01/07/2025,Salary,1500.00\n"));
    // in the grid, dimmed, with the reason; counted apart
    const QAbstractItemModel *grid = window->grTransactions->model();
    ASSERT_EQ(grid->rowCount(), 3);
    // Only the zero row has a foreground colour in column 5, and only it carries the reason as its
    // tooltip.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const bool zero = row == 1;
        EXPECT_EQ(grid->data(grid->index(row, 5), Qt::ForegroundRole).isValid(), zero);
        EXPECT_EQ(grid->data(grid->index(row, 5), Qt::ToolTipRole).toString(),
                  zero ? MsgZeroAmountNotWritten.toString() : QString());
    }
    // Counts the transactions to write and lists the rows left out, with their reasons.
    EXPECT_EQ(window->laProgress->text(), u"2 transactions; 1 row left out: 1 zero amount"_s);
    const QString out = workFolder() + u"/three.OFX"_s;
    convert(out);
    EXPECT_EQ(window->laProgress->text(), u"Saved 2 transactions to three.OFX; 1 row left out: 1 zero amount"_s);
    EXPECT_TRUE(dialogs.messages.empty());

    // No program takes the file (the offscreen platform opens nothing): the desktop's failure reaches the user.
    QDesktopServices::unsetUrlHandler(u"file"_s);
    window->ckOpenAfterSave->setChecked(true);
    // Without a handler the desktop fails to open the file. This gives one message, while the
    // progress line still reports the save.
    convert(out);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, cannotOpenSavedMessage(out));
    EXPECT_TRUE(window->laProgress->text().startsWith(u"Saved 2 transactions to three.OFX"_s));
}

#include "MainWindowConvertTest.moc"
