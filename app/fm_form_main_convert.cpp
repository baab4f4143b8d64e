#include "fm_form_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>

#include "fm_form_main_ofx.h"
#include "formats/ParsedTransactionView.h"
#include "model/DateHelper.h"
#include "model/StringConstantsFNC.h"
#include "utils_fnc.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr quint16 mbYesNo = 4;
constexpr int mrYes = 6;

// The folder part of a path, as the input box holds it; empty when it names none.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

} // namespace

void TfmMain::btSaveClick()
{
    commitAccountNumberEdits();
    if (cbOutputCSVDateFormat->currentIndex() >= 0)
        TParsedTransactionView::SetOutputDateFormat(
            TDateHelper::NormalizeDateFormat(cbOutputCSVDateFormat->currentText()));

    SaveDialog1.InitialDir = folderOf(edFileName->text());
    SaveDialog1.FileName = ProposedOFXFileName(edFileName->text());
    if (!SaveDialog1.Execute(this))
        return;

    const QString target = OFXTargetPath(SaveDialog1.FileName);
    // The dialog asked only about the name as typed; the file really written may be another one.
    if (target != SaveDialog1.FileName && QFileInfo::exists(target)
        && MesBox(u"File "_s + target + u" exists. Overwrite?"_s, mbYesNo, QString()) != mrYes)
        return;
    if (SaveOFXFile(target) && ckOpenAfterSave->isChecked())
        TFNCUI::OpenFile(target);
}

void TfmMain::MenuItem6Click()
{
    btSaveClick();
}

bool TfmMain::SaveOFXFile(const QString &aFileName)
{
    TOFXSaveOptions options;
    options.deterministicReference = ckDeterministicReferences->isChecked();
    if (cbCurrency->currentIndex() >= 0)
        options.currency = cbCurrency->currentText();
    options.ofxVersion = cbOFXVersion->currentIndex();
    options.bankID = edOFXBankID->text();
    options.branchID = OFXBranchID->text();
    if (cbOFXEncoding->currentIndex() < 0 && cbOFXEncoding->count() > 0) {
        const QSignalBlocker quiet(cbOFXEncoding); // a re-scan in the middle of a save would empty the list
        cbOFXEncoding->setCurrentIndex(0);
    }
    options.encoding = cbOFXEncoding->currentText();
    options.balance = edOFXBalance->text();
    edINTUBID->setText(NormalizeINTUBID(edINTUBID->text()));
    options.intuBid = edINTUBID->text();

    const TSaveResult saved = WriteOFXFile(aFileName, transactions, options);
    if (!saved.ok())
        MesBox(MsgCannotSave.toString(), 0, QString());
    return saved.ok();
}

void TfmMain::PrepareOFXAccountType(QStringList &OFXLines, const QList<quint8> &ATypes)
{
    ::PrepareOFXAccountType(OFXLines, transactions, std::span<const quint8>(ATypes.constData(), size_t(ATypes.size())));
}
