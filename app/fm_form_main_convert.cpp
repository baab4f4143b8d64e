#include "fm_form_main.h"

void TfmMain::btSaveClick()
{
}

void TfmMain::MenuItem6Click()
{
    btSaveClick();
}

bool TfmMain::SaveOFXFile(const QString &aFileName)
{
    Q_UNUSED(aFileName);
    return false;
}

void TfmMain::PrepareOFXAccountType(QStringList &OFXLines, const QList<quint8> &ATypes)
{
    Q_UNUSED(OFXLines);
    Q_UNUSED(ATypes);
}
