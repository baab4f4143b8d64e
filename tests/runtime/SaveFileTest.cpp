#include "SaveFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include "TestSupport.h"

using namespace Qt::Literals::StringLiterals;
using testsupport::readFile;
using testsupport::writeFile;

namespace {


} // namespace

TEST(SaveFile, WritesNewFileAndReplacesAnOldOneWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.OFX"_s);
    EXPECT_TRUE(saveFileBytes(path, "first\n").ok());
    EXPECT_EQ(readFile(path), QByteArray("first\n"));
    EXPECT_TRUE(saveFileBytes(path, "2\n").ok());
    EXPECT_EQ(readFile(path), QByteArray("2\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"out.OFX"_s}) << "no temporary file is left";
}

TEST(SaveFile, UnreachableTargetSaysWhichStepFailed)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"plain"_s), "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder"_s));
    const QString targets[] = {
        dir.filePath(u"missing/out.OFX"_s),
        dir.filePath(u"plain/out.OFX"_s), // a file where a folder should be
        dir.filePath(u"folder"_s),        // a folder where the file should be
    };
    for (const QString &target : targets) {
        SCOPED_TRACE(target.toStdString());
        const TSaveResult r = saveFileBytes(target, "data");
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.failedStep, TSaveResult::Step::Open);
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_EQ(readFile(dir.filePath(u"plain"_s)), QByteArray("x"));
    EXPECT_TRUE(QFileInfo(dir.filePath(u"folder"_s)).isDir());
}

TEST(SaveFile, ReadOnlyFolderStillTakesAWritableFileAndKeepsAReadOnlyOne)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    QTemporaryDir dir;
    const QString writable = dir.filePath(u"writable.OFX"_s);
    const QString readOnly = dir.filePath(u"readonly.OFX"_s);
    writeFile(writable, "old");
    writeFile(readOnly, "old");
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const TSaveResult direct = saveFileBytes(writable, "new");
    const TSaveResult refused = saveFileBytes(readOnly, "new");
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(direct.ok());
    EXPECT_EQ(readFile(writable), QByteArray("new"));
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(readFile(readOnly), QByteArray("old"));
}
