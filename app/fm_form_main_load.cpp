#include "fm_form_main.h"

void TfmMain::btBrowseClick()
{
}

void TfmMain::MenuItem5Click()
{
    btBrowseClick();
}

void TfmMain::ShowCSVFile(const QString &aFileName)
{
    Q_UNUSED(aFileName);
}

void TfmMain::ShowExcelFile(const QString &aFileName)
{
    Q_UNUSED(aFileName);
}

bool TfmMain::LoadCSVRow(quint32 RowNumber, const QStringList &Header, const QStringList &Row,
                         const TCSVConfig &CSVConfig, const QString &aLabel)
{
    Q_UNUSED(RowNumber);
    Q_UNUSED(Header);
    Q_UNUSED(Row);
    Q_UNUSED(CSVConfig);
    Q_UNUSED(aLabel);
    return true;
}

void TfmMain::PostParse()
{
}

void TfmMain::ClearListView()
{
}

void TfmMain::ReloadFile()
{
}

void TfmMain::ReloadCSVFile()
{
}

void TfmMain::miExcelToIIFClick()
{
}

void TfmMain::cbEncodingChange()
{
}

void TfmMain::cbInputDateFormatChange()
{
}

void TfmMain::InputDateFormatChange()
{
}

void TfmMain::PDFLibraryChange()
{
}

void TfmMain::ckProcessAsIsClick()
{
}

void TfmMain::DuplicateMemoPayeeChange()
{
}

void TfmMain::DuplicatePayeeMemoChange()
{
}
