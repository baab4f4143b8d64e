#include "fm_form_main.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>

#include "WindowFixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class MainWindow : public windowtest::WindowFixture
{
};

} // namespace

TEST_F(MainWindow, EveryControlCarriesItsDesignName)
{
    createWindow();
    const QStringList names = {
        u"Panel1"_s, u"edFileName"_s, u"btBrowse"_s, u"Scrollbox1"_s, u"Splitter1"_s, u"tcMain"_s,
        u"tsTransactions"_s, u"tsSource"_s, u"tsIssues"_s, u"tsLog"_s, u"paInputDates"_s, u"laInputDateFormat"_s,
        u"InputDateFormat"_s, u"Label1"_s, u"edYear"_s, u"paPDFLibrary"_s, u"Label6"_s, u"PDFLibrary"_s,
        u"paEncoding"_s, u"laEncoding"_s, u"cbEncoding"_s, u"paInputCSV"_s, u"ckProcessAsIs"_s,
        u"paBottomButtons"_s, u"btChangeAmountSign"_s, u"laShowDates"_s, u"ShowDates"_s, u"laProgress"_s,
        u"btSave"_s, u"paOUT"_s, u"Splitter2"_s, u"grTransactions"_s, u"paOFXEncoding"_s, u"laOFXEncoding"_s,
        u"cbOFXEncoding"_s, u"paCurrency"_s, u"laCurrency"_s, u"cbCurrency"_s, u"paOFXBalance"_s, u"laBalance"_s,
        u"edOFXBalance"_s, u"paOFXBankID"_s, u"Label3"_s, u"edOFXBankID"_s, u"paOFXBranchId"_s,
        u"laOFXBranchID"_s, u"OFXBranchID"_s, u"paINTUBID"_s, u"Label4"_s, u"edINTUBID"_s, u"btINTUBIDUS"_s,
        u"btINTUBIDCanada"_s, u"ButtonLookup"_s, u"paQIFTarget"_s, u"Label5"_s, u"cbQIFTarget"_s,
        u"paOFXVersion"_s, u"Label2"_s, u"cbOFXVersion"_s, u"paCSVDateFormat"_s, u"laCSVDates"_s,
        u"cbOutputCSVDateFormat"_s, u"paQIFOutputDates"_s, u"laOutputQIFDates"_s, u"cbQIFOutputDateFormat"_s,
        u"laQIFOutputDateFormat"_s, u"paOpenAfterSave"_s, u"ckOpenAfterSave"_s, u"paRegenerateReferences"_s,
        u"ckRegenerateReferences"_s, u"paDeterministicReferences"_s, u"ckDeterministicReferences"_s,
        u"paDuplicatePayeeMemo"_s, u"DuplicatePayeeMemo"_s, u"paDuplicateMemoPayee"_s, u"DuplicateMemoPayee"_s,
        u"rgCSVTarget"_s, u"meSource"_s, u"meIssues"_s, u"LogList"_s, u"MainMenu1"_s};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_NE(window->findChild<QWidget *>(name), nullptr);
    }
    for (const QString &name : {u"MenuItem5"_s, u"MenuItem6"_s, u"miExcelToIIF"_s, u"MenuItem2"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_NE(window->findChild<QObject *>(name), nullptr);
    }
}
