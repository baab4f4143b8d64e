// Small control helpers of the window (TFNCUI): open a file, select a combo box item, show a message.
#include "utils_fnc.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QUrl>

#include "utils_fm.h"

bool TFNCUI::OpenFile(const QString &path)
{
    // The path goes to the desktop as one URL: no shell ever sees it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TFNCUI::SetComboBox(QComboBox *combo, const QString &text)
{
    if (!combo || combo->count() == 0)
        return;
    int index = 0;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    combo->setCurrentIndex(index); // emits currentIndexChanged only when the index differs
}

void TFNCUI::ShowMessage(const QString &text)
{
    MesBox(text, MesBoxButtons::Ok);
}
