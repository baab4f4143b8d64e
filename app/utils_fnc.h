// Small control helpers of the window (TFNCUI): open a file, select a combo box item, show a message.
#pragma once

#include <QString>

class QComboBox;

class TFNCUI final
{
public:
    TFNCUI() = delete;

    // Opens the file with its default application; false when the desktop found none to hand it to.
    static bool OpenFile(const QString &path);
    // Selects the first item equal to text without regard to letter case, else item 0; an empty combo stays as it
    // is. The combo's change signal fires only when the selection really changes.
    static void SetComboBox(QComboBox *combo, const QString &text);
    static void ShowMessage(const QString &text);
};
