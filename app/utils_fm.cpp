// Platform helpers of the window: message boxes (MesBox), the user's language, the Downloads folder.
#include "utils_fm.h"

#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr quint16 mbYesNo = 4;
constexpr int mrOk = 1;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// The platform's modal box of the confirmation kind. The caption is not shown, as the platform's dialog has none
// of its own.
class QtMessageBoxPresenter final : public MessageBoxPresenter
{
public:
    MesBoxAnswer show(const QString &text, const QString &, MesBoxButtons buttons) override
    {
        if (buttons == MesBoxButtons::YesNo) {
            const auto answer = QMessageBox::question(nullptr, QString(), text, QMessageBox::Yes | QMessageBox::No);
            return answer == QMessageBox::Yes ? MesBoxAnswer::Yes : MesBoxAnswer::No;
        }
        QMessageBox::question(nullptr, QString(), text, QMessageBox::StandardButtons(QMessageBox::Ok));
        return MesBoxAnswer::Ok;
    }
};

MessageBoxPresenter *currentPresenter = nullptr;

} // namespace

void setMessageBoxPresenter(MessageBoxPresenter *presenter)
{
    currentPresenter = presenter;
}

MessageBoxPresenter &messageBoxPresenter()
{
    static QtMessageBoxPresenter qtPresenter;
    return currentPresenter ? *currentPresenter : qtPresenter;
}

int MesBox(const QString &text, quint16 flags, const QString &caption)
{
    const MesBoxButtons buttons = (flags & mbYesNo) ? MesBoxButtons::YesNo : MesBoxButtons::Ok;
    switch (messageBoxPresenter().show(text, caption, buttons)) {
    case MesBoxAnswer::Yes:
        return mrYes;
    case MesBoxAnswer::No:
        return mrNo;
    case MesBoxAnswer::Ok:
        break;
    }
    return mrOk;
}

bool MesBoxYN(const QString &text)
{
    return MesBox(text, 36, QString()) == mrYes; // 36: Yes/No (4) and the question icon (32), which has no effect
}

QString osLangIdFrom(const QStringList &uiLanguages)
{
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
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}
