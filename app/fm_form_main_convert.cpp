/*
 * Builds the status and message texts about loading and saving, and runs the save of the OFX file.
 * btSaveClick commits pending account number edits and sets the output date format. It refuses
 * when no transaction would be written and lets the user choose what happens to letters the chosen
 * encoding lacks. It then asks for a target and passes the options gathered from the window's
 * controls to WriteOFXFile through SaveOFXFile. leftOutText and balanceBreaksText return either
 * nothing or a part beginning with "; ", so callers append them without testing.
 */
#include "fm_form_main.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "fm_form_main_ofx.h"
#include "formats/ParsedTransactionView.h"
#include "model/DateHelper.h"
#include "model/StringConstantsFNC.h"
#include "utils_fm.h"
#include "utils_fnc.h"
#include "window_messages.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The folder part of a path, as the input box holds it; empty when it names none.
QString folderOf(const QString &path)
{
    // Only '/' is searched: "C:/x/a.csv" gives "C:/x", and a bare "a.csv" gives an empty folder
    // for the save dialog.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

QString transactionsText(qsizetype transactions)
{
    return transactions == 1 ? u"1 transaction"_s : u"%1 transactions"_s.arg(transactions);
}

} // namespace

// Groups with a count of zero or less add nothing to the text or the total. For example, groups of
// 2 and 1 give "; 3 rows left out: " followed by both groups.
QString leftOutText(const QList<TRowsLeftOut> &leftOut)
{
    qsizetype total = 0;
    QStringList reasons;
    for (const TRowsLeftOut &rows : leftOut) {
        if (rows.count <= 0)
            continue;
        total += rows.count;
        reasons << QString::number(rows.count) + u' ' + (rows.count == 1 ? rows.one : rows.many);
    }
    if (total == 0)
        return QString();
    return (total == 1 ? u"; 1 row left out: "_s : u"; %1 rows left out: "_s.arg(total)) + reasons.join(u", "_s);
}

QString balanceBreaksText(const QList<int> &rows)
{
    if (rows.isEmpty())
        return QString();
    // With 12 rows, the text names the count 12, then the first ten row numbers, then "...".
    constexpr qsizetype listed = 10; // the first rows name the place; the count says the rest
    QStringList numbers;
    for (qsizetype i = 0; i < rows.size() && i < listed; ++i)
        numbers << QString::number(rows[i]);
    if (rows.size() > listed)
        numbers << u"..."_s;
    return (rows.size() == 1 ? u"; 1 row where the balance does not run: "_s
                             : u"; %1 rows where the balance does not run: "_s.arg(rows.size()))
           + numbers.join(u", "_s);
}

QString loadSummaryText(const QString &sheet, qsizetype transactions, const QList<TRowsLeftOut> &leftOut)
{
    // An empty sheet name drops the "Sheet" prefix, leaving only the counts.
    const QString where = sheet.isEmpty() ? QString() : u"Sheet \""_s + sheet + u"\": "_s;
    return where + transactionsText(transactions) + leftOutText(leftOut);
}

QString savedMessage(qsizetype transactions, const QString &path, const QList<TRowsLeftOut> &leftOut)
{
    return u"Saved "_s + transactionsText(transactions) + u" to "_s + QFileInfo(path).fileName() + leftOutText(leftOut);
}

QString cannotSaveMessage(const QString &path, const QString &reason)
{
    QString text = MsgCannotSave.toString() + u'\n' + QDir::toNativeSeparators(path);
    // The reason follows the native path after ": " only when one is given.
    if (!reason.isEmpty())
        text += u": "_s + reason;
    return text;
}

QString lettersLostQuestion(qsizetype transactions, const QString &encodingItem)
{
    const QString lost = u"the Encoding \"%1\" lacks: written in it, each such letter becomes \"?\"."_s.arg(
        encodingItem);
    if (transactions == 1)
        return u"1 transaction to write holds letters in its payee or memo that "_s + lost;
    return u"%1 transactions to write hold letters in their payee or memo that "_s.arg(transactions) + lost;
}

QString cannotOpenSavedMessage(const QString &path)
{
    return u"The file is saved, but no program could be found to open it: "_s + QDir::toNativeSeparators(path);
}

void TfmMain::btSaveClick()
{
    // Taken first so that a number typed but not yet committed from its edit reaches the
    // transactions before they are written.
    commitAccountNumberEdits();
    // With no format selected (index -1), the output date format set earlier stays.
    if (cbOutputCSVDateFormat->currentIndex() >= 0)
        TParsedTransactionView::SetOutputDateFormat(
            TDateHelper::NormalizeDateFormat(cbOutputCSVDateFormat->currentText()));
    // A file without a statement would look like a conversion that worked.
    const qsizetype written = WrittenTransactionCount(transactions);
    // Counts only the rows the OFX will hold, so a statement of zero-amount rows also ends here.
    if (written == 0) {
        MesBox(MsgNothingToConvert.toString(), MesBoxButtons::Ok);
        return;
    }

    // Letters written as "?" are lost to the file: the user chooses.
    if (cbOFXEncoding->currentIndex() < 0 && cbOFXEncoding->count() > 0) {
        // Blocked so that choosing the first encoding runs no currentIndexChanged handler during
        // the save.
        const QSignalBlocker quiet(cbOFXEncoding);
        cbOFXEncoding->setCurrentIndex(0);
    }
    QString encoding = cbOFXEncoding->currentText();
    if (const qsizetype losing = TransactionsLosingLetters(transactions, OFXOutputEncoding(encoding)); losing > 0) {
        const int choice = MesBoxChoose(lettersLostQuestion(losing, encoding),
                                        {ChoiceWriteUtf8.toString(), ChoiceWriteQuestionMarks.toString(),
                                         ChoiceCancel.toString()});
        // Choice 0 writes UTF8, choice 1 keeps the chosen encoding with "?", and any other answer,
        // such as Cancel, stops the save.
        if (choice == 0)
            encoding = u"UTF8"_s;
        else if (choice != 1)
            return;
    }

    // Named after the statement the rows came from, whatever the path field holds now.
    const QString input = m_statements.empty() ? QString() : m_statements.back().path;
    // Both come from the last loaded statement and are empty when none is loaded.
    SaveDialog1.InitialDir = folderOf(input);
    SaveDialog1.FileName = ProposedOFXFileName(input);
    if (!SaveDialog1.Execute(this))
        return;

    // OFXTargetPath may change the typed name, so the overwrite question is asked again only when
    // the name changed and that file exists.
    const QString target = OFXTargetPath(SaveDialog1.FileName);
    // The dialog asked only about the name as typed; the file really written may be another one.
    if (target != SaveDialog1.FileName && QFileInfo::exists(target)
        && MesBox(u"File "_s + target + u" exists. Overwrite?"_s, MesBoxButtons::YesNo) != MesBoxAnswer::Yes)
        return;
    // SaveOFXFile has already shown its error, so nothing more is reported here.
    if (!SaveOFXFile(target, encoding))
        return;
    // The count is the written one from above, not the number of grid rows.
    laProgress->setText(savedMessage(written, target, rowsLeftOut()));
    laProgress->setToolTip(QDir::toNativeSeparators(target));
    // A failure to open is only reported; the saved file stays.
    if (ckOpenAfterSave->isChecked() && !TFNCUI::OpenFile(target))
        MesBox(cannotOpenSavedMessage(target), MesBoxButtons::Ok);
}

void TfmMain::MenuItem6Click()
{
    btSaveClick();
}

bool TfmMain::SaveOFXFile(const QString &aFileName)
{
    // This overload only makes sure an encoding is selected, then saves with it.
    if (cbOFXEncoding->currentIndex() < 0 && cbOFXEncoding->count() > 0) {
        const QSignalBlocker quiet(cbOFXEncoding); // a re-scan in the middle of a save would empty the list
        cbOFXEncoding->setCurrentIndex(0);
    }
    return SaveOFXFile(aFileName, cbOFXEncoding->currentText());
}

bool TfmMain::SaveOFXFile(const QString &aFileName, const QString &encoding)
{
    TOFXSaveOptions options;
    options.deterministicReference = ckDeterministicReferences->isChecked();
    // Without a selected currency, options.currency keeps its default.
    if (cbCurrency->currentIndex() >= 0)
        options.currency = cbCurrency->currentText();
    // The version is passed as the combo's index, not its text.
    options.ofxVersion = cbOFXVersion->currentIndex();
    options.bankID = edOFXBankID->text();
    options.branchID = OFXBranchID->text();
    options.encoding = encoding;
    options.balance = edOFXBalance->text();
    // Normalised and written back first, so the box shows the INTU.BID the file will carry.
    edINTUBID->setText(NormalizeINTUBID(edINTUBID->text()));
    options.intuBid = edINTUBID->text();

    const TSaveResult saved = WriteOFXFile(aFileName, transactions, options);
    // The error is shown here; the false return tells callers such as btSaveClick to stop.
    if (!saved.ok())
        MesBox(cannotSaveMessage(aFileName, saved.error), MesBoxButtons::Ok, MesBoxIcon::Error);
    return saved.ok();
}

void TfmMain::PrepareOFXAccountType(QStringList &OFXLines, const QList<quint8> &ATypes)
{
    ::PrepareOFXAccountType(OFXLines, transactions, std::span<const quint8>(ATypes.constData(), size_t(ATypes.size())));
}
