// The application identity (name, version with its origin suffix, machine id, stores) and the resources folder.
#include "app3.h"

#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <QUuid>

#include "runtime/RtlDate.h"
#include "runtime/RtlText.h"
#include "settings_helper.h"
#include "utils_fm.h"
#include "utils_www.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString baseVersion = QStringLiteral(QUORLIN_VERSION);
QString versionCache;

QString executableFolder()
{
#ifdef Q_OS_LINUX
    // Known before the application object exists, which the identity is created ahead of.
    const QString target = QFileInfo(u"/proc/self/exe"_s).symLinkTarget();
    if (!target.isEmpty())
        return QFileInfo(target).path();
#endif
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

// The first line of a text file: CR, LF or CRLF ends it; an initial byte-order mark is not part of it.
bool readFirstLine(const QString &path, QString &line)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // 50 characters take at most 200 bytes in UTF-8: no need to read a long file whole.
    const QByteArray head = file.read(1024);
    if (head.isEmpty())
        return false;
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder(head);
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
        ++end;
    line = text.first(end);
    return true;
}

} // namespace

TMyApp::TMyApp()
    : AppPath(resourcesFolder())
{
}

TMyApp::~TMyApp() = default;

void TMyApp::InitStorage(TStorage *AppStorage, TStorage *CompanyStorage)
{
    FAppStorage = AppStorage;
    FCompanyStorage = CompanyStorage;
}

QString TMyApp::Caption() const
{
    return Name + u" ("_s + Version + u')';
}

FileResult TMyApp::LoadFromStorage()
{
    MachineID = FCompanyStorage ? FCompanyStorage->ReadString(u"cin"_s, QString()) : QString();
    if (MachineID.isEmpty())
        return SetMachineID();
    return {};
}

FileResult TMyApp::SetMachineID()
{
    QString id = QUuid::createUuid().toString(QUuid::WithBraces); // {8-4-4-4-12}
    id.remove(u'-');
    id = rtl::upperAscii(id);
    id.remove(u'{');
    id.remove(u'}');
    MachineID = id;
    if (!FCompanyStorage)
        return {};
    if (FileResult written = FCompanyStorage->WriteString(u"cin"_s, MachineID); !written.ok())
        return written;
    return FCompanyStorage->Flush();
}

TMyApp &MyApp()
{
    static TMyApp instance;
    return instance;
}

QString resourcesFolder()
{
    const QString exe = executableFolder();
    const QString installed = QDir::cleanPath(exe + u"/../share/quorlin"_s);
    if (QFileInfo(installed).isDir())
        return installed + u'/';
    return exe + u'/';
}

QString versionFromOriginFile(const QString &originPath)
{
    QString line;
    if (!readFirstLine(originPath, line))
        return baseVersion;
    // The 50 characters are counted before trimming: "  build42  " gives "build42".
    const QString suffix = rtl::trim(QStringView(line).left(50));
    return suffix.isEmpty() ? baseVersion : baseVersion + u'-' + suffix;
}

QString versionWithOriginSuffix()
{
    if (versionCache.isEmpty())
        versionCache = versionFromOriginFile(MyApp().AppPath + u"origin.txt"_s);
    return versionCache;
}

void releaseVersionCache()
{
    versionCache.clear();
}

QString openIdentityAndSettings()
{
    QStringList notices{InitStorage(u"Quorlin"_s)};
    MyApp().InitStorage(&Storage(), &ZantrelStorage());
    MyApp().Version = versionWithOriginSuffix();
    MyApp().Language = GetOSLangID();
    if (const FileResult loaded = MyApp().LoadFromStorage(); !loaded.ok())
        notices.append(stopKeepingSettings(loaded));
    notices.removeAll(QString());
    return notices.join(u"\n\n"_s);
}

FileResult reportFirstStart()
{
    TStorage &store = MyApp().FAppStorage ? *MyApp().FAppStorage : Storage();
    if (!store.ReadString(u"installed"_s, QString()).isEmpty())
        return {};
    if (!store.keepsChanges())
        return {}; // unrecorded, the report would go out at every start
    // Written before the report goes out, so a report that fails is not sent again at the next start.
    const QString today = QString::number(static_cast<qint64>(std::trunc(rtl::now())));
    FileResult recorded = store.WriteString(u"installed"_s, today);
    recorded.keepFirst(store.Flush());
    if (!recorded.ok())
        return recorded; // unrecorded, the report would go out at every start
    DoFirstTimePost(MyApp().installReportUrl, u"Quorlin"_s, versionWithOriginSuffix(), MyApp().MachineID);
    return {};
}
