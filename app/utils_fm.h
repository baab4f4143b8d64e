// Platform helpers of the window: message boxes (MesBox), file dialogs, the user's language, the Downloads folder.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What a message box offers, the picture beside its text and what the user answered; the real box and the tests'
// stand-in both speak this.
enum class MesBoxButtons { Ok, YesNo };
enum class MesBoxIcon { Question, Information, Warning, Error };
enum class MesBoxAnswer { Ok, Yes, No };

// The picture a box gets when its caller names none: a box that asks shows a question mark, one that tells shows
// the information sign.
MesBoxIcon defaultMesBoxIcon(MesBoxButtons buttons);

class MessageBoxPresenter
{
public:
    virtual ~MessageBoxPresenter() = default;
    virtual MesBoxAnswer show(const QString &text, const QString &caption, MesBoxButtons buttons, MesBoxIcon icon) = 0;
    // A question whose buttons name the choices, the last of them the one that cancels: the index of the button
    // pressed; the last one's when the box is closed without one.
    virtual int choose(const QString &text, const QString &caption, const QStringList &choices, MesBoxIcon icon);
};

// Replaces the presenter (not owned; it must outlive its use); nullptr brings back the QMessageBox one.
void setMessageBoxPresenter(MessageBoxPresenter *presenter);
MessageBoxPresenter &messageBoxPresenter();

// Flags as in the Windows message-box flags, of which the Yes/No bit (4) and the icon bits (16 error, 32 question,
// 48 warning, 64 information) count. Returns 1 (OK), 6 (Yes) or 7 (No).
int MesBox(const QString &text, quint16 flags, const QString &caption);
// The same in the window's own terms.
MesBoxAnswer MesBox(const QString &text, MesBoxButtons buttons, const QString &caption = QString());
MesBoxAnswer MesBox(const QString &text, MesBoxButtons buttons, MesBoxIcon icon, const QString &caption = QString());
bool MesBoxYN(const QString &text);
// A question with a button per choice, the last one cancelling; the index of the choice taken.
int MesBoxChoose(const QString &text, const QStringList &choices, MesBoxIcon icon = MesBoxIcon::Question);

// The user's first preferred language ("en-US"), "en" when the platform gives none.
QString GetOSLangID();
// The rule on a list the platform gave: its first entry unless there is none or it names no language ("C").
QString osLangIdFrom(const QStringList &uiLanguages);

// The user's Downloads folder, without a trailing "/".
QString GetDownloadsFolder();

// What a file dialog is asked to show; the real dialog and the tests' stand-in both take it.
struct FileDialogRequest
{
    QWidget *parent = nullptr;
    QString title;
    QString filter;   // Qt form: "Name (*.a *.b);;All Files (*)"
    QString folder;   // where the dialog starts
    QString fileName; // the name proposed, without folder
    bool confirmOverwrite = false;
};

class FileDialogPresenter
{
public:
    virtual ~FileDialogPresenter() = default;
    // The chosen files in the dialog's order; empty when cancelled.
    virtual QStringList openFiles(const FileDialogRequest &request) = 0;
    // The name as confirmed; empty when cancelled.
    virtual QString saveFile(const FileDialogRequest &request) = 0;
};

// Replaces the presenter (not owned; it must outlive its use); nullptr brings back the QFileDialog one.
void setFileDialogPresenter(FileDialogPresenter *presenter);
FileDialogPresenter &fileDialogPresenter();

// The state a file dialog of the window keeps between its runs: title, filter, the folder it starts in and the
// file name, which after a confirmed run is the full path of the (first) file chosen.
class TFileDialog
{
public:
    QString Title;
    QString Filter;
    QString InitialDir;
    QString FileName;
    // Whether a run of this dialog has been confirmed since the window was made.
    bool confirmedOnce() const { return m_confirmed; }

protected:
    FileDialogRequest request(QWidget *parent) const;
    bool m_confirmed = false;
};

class TOpenDialog : public TFileDialog
{
public:
    // Several files may be chosen; true when confirmed, Files then holds them and FileName the first.
    bool Execute(QWidget *parent);
    QStringList Files;
};

class TSaveDialog : public TFileDialog
{
public:
    // Asks before an existing file is overwritten; true when confirmed, FileName then holds the name.
    bool Execute(QWidget *parent);
};
