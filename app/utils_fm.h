// Platform helpers of the window: message boxes (MesBox), the user's language, the Downloads folder.
#pragma once

#include <QString>
#include <QStringList>

// What a message box offers and what the user answered; the real box and the tests' stand-in both speak this.
enum class MesBoxButtons { Ok, YesNo };
enum class MesBoxAnswer { Ok, Yes, No };

class MessageBoxPresenter
{
public:
    virtual ~MessageBoxPresenter() = default;
    virtual MesBoxAnswer show(const QString &text, const QString &caption, MesBoxButtons buttons) = 0;
};

// Replaces the presenter (not owned; it must outlive its use); nullptr brings back the QMessageBox one.
void setMessageBoxPresenter(MessageBoxPresenter *presenter);
MessageBoxPresenter &messageBoxPresenter();

// Flags as in the Windows message-box flags, of which only the Yes/No bit (4) counts. Returns 1 (OK), 6 (Yes) or
// 7 (No).
int MesBox(const QString &text, quint16 flags, const QString &caption);
bool MesBoxYN(const QString &text);

// The user's first preferred language ("en-US"), "en" when the platform gives none.
QString GetOSLangID();
// The rule on a list the platform gave: its first entry unless there is none or it names no language ("C").
QString osLangIdFrom(const QStringList &uiLanguages);

// The user's Downloads folder, without a trailing "/".
QString GetDownloadsFolder();
