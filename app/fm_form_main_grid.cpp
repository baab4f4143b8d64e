#include "fm_form_main.h"

void TfmMain::PopulateGridColumns()
{
}

QString TfmMain::GetTransactionValue(int N, TParsedTransaction *T, const QString &AFormat)
{
    Q_UNUSED(N);
    Q_UNUSED(T);
    Q_UNUSED(AFormat);
    return QString();
}

void TfmMain::grTransactionsGetValue(int Col, int Row, QString &Value)
{
    Q_UNUSED(Col);
    Q_UNUSED(Row);
    Q_UNUSED(Value);
}

void TfmMain::ViewUpdate()
{
}

void TfmMain::ShowDatesChange()
{
}

void TfmMain::CreateMappingControls()
{
}

void TfmMain::UpdateMappingDropDowns()
{
}

void TfmMain::MappingChange(QObject *O)
{
    Q_UNUSED(O);
}

void TfmMain::AdjustYear(int newyear)
{
    Q_UNUSED(newyear);
}

void TfmMain::edYearChange()
{
}

void TfmMain::btChangeAmountSignClick()
{
}

void TfmMain::setGridRowCount(int count)
{
    Q_UNUSED(count);
}
