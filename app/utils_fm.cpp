// Platform helpers of the window: message boxes (MesBox), file dialogs, the user's language, the Downloads folder.
#include "utils_fm.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include "app3.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Bit values of the flags MesBox takes, and the numbers it returns; no other bits are examined.
constexpr quint16 mbYesNo = 4;
constexpr quint16 mbIconMask = 0xF0;
constexpr quint16 mbIconError = 0x10;
constexpr quint16 mbIconQuestion = 0x20;
constexpr quint16 mbIconWarning = 0x30;
constexpr quint16 mbIconInformation = 0x40;
constexpr int mrOk = 1;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// Question has no return of its own, so it and any value outside the four cases get the question
// icon.
QMessageBox::Icon qtIcon(MesBoxIcon icon)
{
    switch (icon) {
    case MesBoxIcon::Information:
        return QMessageBox::Information;
    case MesBoxIcon::Warning:
        return QMessageBox::Warning;
    case MesBoxIcon::Error:
        return QMessageBox::Critical;
    case MesBoxIcon::Question:
        break;
    }
    return QMessageBox::Question;
}

// The box's title: the caller's caption, else the product's name (a box without one is titled by the executable's).
QString boxTitle(const QString &caption)
{
    if (!caption.isEmpty())
        return caption;
    return MyApp().Name.isEmpty() ? u"Quorlin"_s : MyApp().Name;
}

// The platform's modal box.
class QtMessageBoxPresenter final : public MessageBoxPresenter
{
public:
    MesBoxAnswer show(const QString &text, const QString &caption, MesBoxButtons buttons, MesBoxIcon icon) override
    {
        // Only YesNo gives two buttons. Every other request shows OK alone and always answers Ok,
        // even when the box is closed.
        const bool yesNo = buttons == MesBoxButtons::YesNo;
        QMessageBox box(qtIcon(icon), boxTitle(caption), text,
                        yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
        box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
        const int answer = box.exec();
        if (!yesNo)
            return MesBoxAnswer::Ok;
        return answer == QMessageBox::Yes ? MesBoxAnswer::Yes : MesBoxAnswer::No;
    }

    int choose(const QString &text, const QString &caption, const QStringList &choices, MesBoxIcon icon) override
    {
        QMessageBox box(qtIcon(icon), boxTitle(caption), text);
        QList<QAbstractButton *> buttons;
        // Every choice but the last gets the accept role and the last the reject role, so Escape
        // or closing the box picks the last; the first becomes the default button.
        for (qsizetype i = 0; i < choices.size(); ++i) {
            const bool last = i + 1 == choices.size();
            buttons.append(box.addButton(choices[i], last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
        }
        if (!buttons.isEmpty()) {
            box.setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));
            box.setEscapeButton(buttons.last());
        }
        box.exec();
        // When the box closes without a listed button, the index is -1 and the last choice is
        // returned instead; with no choices at all that is -1 too.
        const qsizetype index = buttons.indexOf(box.clickedButton());
        return int(index < 0 ? choices.size() - 1 : index);
    }
};

MesBoxIcon iconOfFlags(quint16 flags, MesBoxButtons buttons)
{
    // Only the icon bits are compared. 0x24 gives Yes/No with a question mark and 0x30 a warning
    // with OK; zero or an unlisted pattern such as 0x50 takes the default for the buttons.
    switch (flags & mbIconMask) {
    case mbIconError:
        return MesBoxIcon::Error;
    case mbIconQuestion:
        return MesBoxIcon::Question;
    case mbIconWarning:
        return MesBoxIcon::Warning;
    case mbIconInformation:
        return MesBoxIcon::Information;
    default:
        return defaultMesBoxIcon(buttons);
    }
}

// Null means the platform presenter; it is set by setMessageBoxPresenter and not owned here.
MessageBoxPresenter *currentPresenter = nullptr;

// The platform's own file dialogs. The typed name is taken as it is; only the save dialog asks about overwriting.
class QtFileDialogPresenter final : public FileDialogPresenter
{
public:
    QStringList openFiles(const FileDialogRequest &request) override
    {
        return QFileDialog::getOpenFileNames(request.parent, request.title, startPath(request), request.filter);
    }

    QString saveFile(const FileDialogRequest &request) override
    {
        QFileDialog::Options options;
        if (!request.confirmOverwrite)
            options |= QFileDialog::DontConfirmOverwrite;
        return QFileDialog::getSaveFileName(request.parent, request.title, startPath(request), request.filter, nullptr,
                                            options);
    }

private:
    // An empty name starts the dialog in the folder, an empty folder hands it the bare name, and
    // when both are given they are joined with QDir.
    static QString startPath(const FileDialogRequest &request)
    {
        if (request.fileName.isEmpty())
            return request.folder;
        if (request.folder.isEmpty())
            return request.fileName;
        return QDir(request.folder).filePath(request.fileName);
    }
};

FileDialogPresenter *currentFilePresenter = nullptr;

} // namespace

MesBoxIcon defaultMesBoxIcon(MesBoxButtons buttons)
{
    return buttons == MesBoxButtons::YesNo ? MesBoxIcon::Question : MesBoxIcon::Information;
}

void setMessageBoxPresenter(MessageBoxPresenter *presenter)
{
    currentPresenter = presenter;
}

MessageBoxPresenter &messageBoxPresenter()
{
    // Built on first use and kept for the program's life; returned whenever no presenter has been
    // set.
    static QtMessageBoxPresenter qtPresenter;
    return currentPresenter ? *currentPresenter : qtPresenter;
}

int MesBox(const QString &text, quint16 flags, const QString &caption)
{
    // Any flags with the Yes/No bit set show two buttons, otherwise OK. An Ok answer comes back as
    // 1.
    const MesBoxButtons buttons = (flags & mbYesNo) ? MesBoxButtons::YesNo : MesBoxButtons::Ok;
    switch (messageBoxPresenter().show(text, caption, buttons, iconOfFlags(flags, buttons))) {
    case MesBoxAnswer::Yes:
        return mrYes;
    case MesBoxAnswer::No:
        return mrNo;
    case MesBoxAnswer::Ok:
        break;
    }
    return mrOk;
}

MesBoxAnswer MesBox(const QString &text, MesBoxButtons buttons, const QString &caption)
{
    return messageBoxPresenter().show(text, caption, buttons, defaultMesBoxIcon(buttons));
}

MesBoxAnswer MesBox(const QString &text, MesBoxButtons buttons, MesBoxIcon icon, const QString &caption)
{
    return messageBoxPresenter().show(text, caption, buttons, icon);
}

bool MesBoxYN(const QString &text)
{
    return MesBox(text, MesBoxButtons::YesNo) == MesBoxAnswer::Yes;
}

int MessageBoxPresenter::choose(const QString &, const QString &, const QStringList &choices, MesBoxIcon)
{
    return int(choices.size()) - 1; // a presenter that offers no choice cancels
}

int MesBoxChoose(const QString &text, const QStringList &choices, MesBoxIcon icon)
{
    return messageBoxPresenter().choose(text, QString(), choices, icon);
}

QString osLangIdFrom(const QStringList &uiLanguages)
{
    // Only the first preferred language counts, trimmed. An empty list gives an empty first entry
    // and so "en".
    const QString first = uiLanguages.value(0).trimmed();
    if (first.isEmpty() || first == u"C"_s || first == u"POSIX"_s)
        return u"en"_s;
    return first;
}

QString GetOSLangID()
{
    return osLangIdFrom(QLocale::system().uiLanguages());
}

QString GetDownloadsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Trailing slashes are cut, but a lone "/" stays, so the root folder is never emptied.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

void setFileDialogPresenter(FileDialogPresenter *presenter)
{
    currentFilePresenter = presenter;
}

FileDialogPresenter &fileDialogPresenter()
{
    static QtFileDialogPresenter qtPresenter;
    return currentFilePresenter ? *currentFilePresenter : qtPresenter;
}

FileDialogRequest TFileDialog::request(QWidget *parent) const
{
    FileDialogRequest r;
    r.parent = parent;
    r.title = Title;
    r.filter = Filter;
    // A full path from an earlier run names its own folder, as the platform's dialog would reopen there.
    const QFileInfo info(FileName);
    if (!FileName.isEmpty() && info.isAbsolute()) {
        r.folder = info.path();
        r.fileName = info.fileName();
    } else {
        // A relative or empty name keeps InitialDir as the start folder and goes through as the
        // proposed name.
        r.folder = InitialDir;
        r.fileName = FileName;
    }
    return r;
}

bool TOpenDialog::Execute(QWidget *parent)
{
    const QStringList chosen = fileDialogPresenter().openFiles(request(parent));
    // A cancelled dialog leaves Files, FileName and the confirmed flag as they were.
    if (chosen.isEmpty())
        return false;
    Files = chosen;
    FileName = chosen.first();
    m_confirmed = true;
    return true;
}

bool TSaveDialog::Execute(QWidget *parent)
{
    FileDialogRequest r = request(parent);
    // A save always asks before overwriting, whatever request() built.
    r.confirmOverwrite = true;
    const QString chosen = fileDialogPresenter().saveFile(r);
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    m_confirmed = true;
    return true;
}
