/*
 * Checks the program's identity: the version string with a suffix from the first line of
 * origin.txt in the resources folder, which is cached until released; the resources folder's
 * fallback; the name, version, caption, report and help addresses that initBusinessModel and
 * environment variables set; and the machine ID kept in the maker-wide store. The tests share
 * process-wide state (MyApp(), environment variables, the settings module), and several of them
 * undo at the end what they changed.
 */
#include "app3.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "business_model.h"
#include "settings_helper.h"

using namespace Qt::Literals::StringLiterals;
using testsupport::writeFile;

namespace {

// The project's version, as the build gives it to the program.
const QString buildVersion = QStringLiteral(QUORLIN_VERSION);


// Accepts exactly 32 upper-case hexadecimal digits, anchored at both ends, so lower-case, shorter
// or longer IDs fail.
bool isMachineId(const QString &id)
{
    static const QRegularExpression pattern(u"^[0-9A-F]{32}$"_s);
    return pattern.match(id).hasMatch();
}

} // namespace

TEST(Version, SuffixComesFromTheFirstLineOfOrigin)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"origin.txt"_s);
    // Longer than the 50-character cut the cases expect. The cut comes before trimming, so with
    // three leading blanks only 47 x's are left.
    const QByteArray sixty(60, 'x');
    // Each case writes its content, or no file at all, and expects the build version plus, at
    // most, a dash and the trimmed first line. A blank first line, a line end first, an empty file
    // or no file give no suffix. A UTF-8 byte-order mark is dropped, and other bytes are read as
    // UTF-8.
    const struct
    {
        const char *name;
        QByteArray content; // null: no file
        QString expected;
    } cases[] = {
        {"no file", QByteArray(), buildVersion},
        {"empty file", QByteArray(""), buildVersion},
        {"word between blanks", QByteArray("  build42  \n"), buildVersion + u"-build42"_s},
        {"crlf and more lines", QByteArray("\tbeta 2\r\nsecond\r\n"), buildVersion + u"-beta 2"_s},
        {"sixty characters", sixty, buildVersion + u"-"_s + QString::fromLatin1(sixty.left(50))},
        {"leading blanks count", QByteArray("   ") + sixty,
         buildVersion + u"-"_s + QString::fromLatin1(sixty.left(47))},
        {"blank first line", QByteArray("   \nbuild42\n"), buildVersion},
        {"line end first", QByteArray("\nbuild42\n"), buildVersion},
        {"byte-order mark", QByteArray("\xEF\xBB\xBFrc1\n"), buildVersion + u"-rc1"_s},
        {"non-ASCII", QByteArray("caf\xC3\xA9"), buildVersion + u"-caf\u00E9"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before every case so that an earlier case's file can never answer the "no file"
        // case.
        QFile::remove(path);
        if (!c.content.isNull())
            writeFile(path, c.content);
        EXPECT_EQ(versionFromOriginFile(path), c.expected);
    }
    EXPECT_EQ(versionFromOriginFile(dir.path()), buildVersion); // a folder of that name: unreadable, no suffix
}

TEST(Version, ReadOnceFromTheResourcesFolder)
{
    QTemporaryDir dir;
    // The test writes origin.txt into this folder and expects its suffix, so the lookup goes
    // through MyApp().AppPath.
    MyApp().AppPath = dir.path() + u'/';
    writeFile(dir.filePath(u"origin.txt"_s), "build42\n");
    EXPECT_EQ(versionWithOriginSuffix(), buildVersion + u"-build42"_s);
    // Removing the file changes nothing, because the first result is cached.
    QFile::remove(dir.filePath(u"origin.txt"_s));
    EXPECT_EQ(versionWithOriginSuffix(), buildVersion + u"-build42"_s);
    // Once the cache is released, the next call reads again, finds no file and gives the bare
    // version.
    releaseVersionCache();
    EXPECT_EQ(versionWithOriginSuffix(), buildVersion);
}

TEST(Identity, ResourcesFolderFallsBackToTheExecutablesFolder)
{
    // The build tree has no ../share/quorlin beside the test's folder.
    EXPECT_EQ(resourcesFolder(), QCoreApplication::applicationDirPath() + u'/');
    EXPECT_EQ(MyApp().AppPath, resourcesFolder());
}

TEST(Identity, BusinessModelSetsNameVersionAndEndpoint)
{
    qputenv("QUORLIN_INSTALL_REPORT_URL", "http://127.0.0.1:9/report");
    initBusinessModel();
    EXPECT_EQ(MyApp().Name, u"Quorlin"_s);
    EXPECT_EQ(MyApp().Version, buildVersion);
    EXPECT_EQ(MyApp().installReportUrl, u"http://127.0.0.1:9/report"_s);
    EXPECT_EQ(MyApp().Caption(), u"Quorlin ("_s + buildVersion + u')');
    // Caption follows Version as it stands at the time of the call, not as initBusinessModel set
    // it.
    MyApp().Version = buildVersion + u"-build 42"_s;
    EXPECT_EQ(MyApp().Caption(), u"Quorlin ("_s + buildVersion + u"-build 42)"_s);

    qputenv("QUORLIN_INSTALL_REPORT_URL", "");
    EXPECT_EQ(installReportEndpoint(), QString()); // set but empty: no report
    qunsetenv("QUORLIN_INSTALL_REPORT_URL");
    // With the variable unset, the endpoint falls back to the default the build defines.
    EXPECT_EQ(installReportEndpoint(), QStringLiteral(QUORLIN_DEFAULT_INSTALL_REPORT_URL));
}

TEST(Identity, OnlineHelpAddressIsASettingLikeTheReportEndpoint)
{
    qputenv("QUORLIN_ONLINE_HELP_URL", "https://example.com/quorlin/help");
    initBusinessModel();
    EXPECT_EQ(MyApp().onlineHelpUrl, u"https://example.com/quorlin/help"_s);
    qputenv("QUORLIN_ONLINE_HELP_URL", "");
    EXPECT_EQ(onlineHelpAddress(), QString()); // set but empty: no Online Help
    qunsetenv("QUORLIN_ONLINE_HELP_URL");
    EXPECT_EQ(onlineHelpAddress(), QStringLiteral(QUORLIN_DEFAULT_ONLINE_HELP_URL));
    // Runs again with the variable unset, so MyApp() is left with the help address that applies
    // when nothing is set.
    initBusinessModel();
}

TEST(Identity, MachineIdIsMadeOnceAndKeptInTheMakerWideStore)
{
    QTemporaryDir home;
    // XDG_CONFIG_HOME moves the settings files into the temporary folder; the path check in the
    // next test depends on this.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    InitStorage(u"Quorlin"_s);
    MyApp().InitStorage(&Storage(), &ZantrelStorage());
    EXPECT_EQ(MyApp().FAppStorage, &Storage());

    // The fresh store holds no ID, so the first load makes one and writes it to the maker-wide
    // store under the key cin.
    MyApp().LoadFromStorage();
    const QString first = MyApp().MachineID;
    EXPECT_TRUE(isMachineId(first)) << first.toStdString();
    EXPECT_EQ(ZantrelStorage().ReadString(u"cin"_s, QString()), first);

    // With the in-memory ID cleared, loading again reads the stored one back instead of making a
    // new one.
    MyApp().MachineID.clear();
    MyApp().LoadFromStorage();
    EXPECT_EQ(MyApp().MachineID, first);

    // Deleting the stored value forces a new ID, which must differ from the first and be stored in
    // its turn.
    ZantrelStorage().DeleteValue(u"cin"_s);
    MyApp().LoadFromStorage();
    EXPECT_TRUE(isMachineId(MyApp().MachineID));
    EXPECT_NE(MyApp().MachineID, first);
    EXPECT_EQ(ZantrelStorage().ReadString(u"cin"_s, QString()), MyApp().MachineID);
    finalizeSettingsModule();
}

TEST(Identity, OpeningSetsVersionLanguageAndMachineId)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    initBusinessModel();
    // Opens both stores and loads version, language and machine ID. The settings file lands under
    // the temporary config home, in the maker's folder.
    openIdentityAndSettings();
    EXPECT_EQ(MyApp().FCompanyStorage, &ZantrelStorage());
    EXPECT_EQ(MyApp().Version, buildVersion);
    EXPECT_FALSE(MyApp().Language.isEmpty());
    EXPECT_TRUE(isMachineId(MyApp().MachineID));
    EXPECT_EQ(Storage().FileName(), home.filePath(u"Zantrel/Quorlin.ini"_s));
    finalizeSettingsModule();
}
