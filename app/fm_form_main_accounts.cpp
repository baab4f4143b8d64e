#include "fm_form_main.h"

void TfmMain::UpdateAccountMapping()
{
}

void TfmMain::AddAccountMapping(TParsedAccount *A)
{
    Q_UNUSED(A);
}

void TfmMain::edQIFAccountMappingChange(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TfmMain::AccountTypeMappingChange(QObject *Sender)
{
    Q_UNUSED(Sender);
}
