/*
 * Tests saving bytes whole with saveFileBytes or in pieces with TStreamedSave: a saved file holds
 * only the new bytes and no temporary file is left, a failure reports its step and the platform's
 * message, and a failed write leaves the old file as it was; FileSizeLimit makes writes fail for
 * want of room.
 */
#include "SaveFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

#include "TestSupport.h"

using namespace Qt::Literals::StringLiterals;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Files of this process may grow to limit bytes while it lives; a write beyond fails with EFBIG, as a full disk
// fails with ENOSPC, for the superuser too.
class FileSizeLimit
{
public:
    // Caps the size of files this process writes until the object is destroyed, keeping the old
    // limit and SIGXFSZ handler to put back.
    explicit FileSizeLimit(rlim_t limit)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit capped = m_old;
        capped.rlim_cur = limit;
        // m_set tells whether the cap took, which the test asserts, since without it the writes
        // would not fail.
        m_set = setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    // The limit goes back before the handler, so no write between the two steps can raise SIGXFSZ
    // under the default action, which ends the process.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool set() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_set = false;
};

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
    const struct
    {
        QString target;
        QString reason; // the platform's words, which the user is shown
    } cases[] = {
        {dir.filePath(u"missing/out.OFX"_s), u"No such file or directory"_s},
        {dir.filePath(u"plain/out.OFX"_s), u"Not a directory"_s},         // a file where a folder should be
        {dir.filePath(u"folder"_s), u"Filename refers to a directory"_s}, // a folder where the file should be
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const TSaveResult r = saveFileBytes(c.target, "data");
        EXPECT_FALSE(r.ok());
        // Each target fails at the open, before any byte is written; the streamed save refuses its
        // first write and reports the same message at finish.
        EXPECT_EQ(r.failedStep, TSaveResult::Step::Open);
        EXPECT_EQ(r.error, c.reason);
        TStreamedSave streamed(c.target);
        EXPECT_FALSE(streamed.write("data"));
        EXPECT_EQ(streamed.finish().error, c.reason);
    }
    // The file and the folder that stood in the way are left as they were.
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
    // With the folder read-only, the writable file still takes the new bytes, while the read-only
    // file is refused and keeps "old".
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const TSaveResult direct = saveFileBytes(writable, "new");
    const TSaveResult refused = saveFileBytes(readOnly, "new");
    // Write permission comes back before the checks, so that QTemporaryDir can delete the folder
    // and its files at the end.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(direct.ok());
    EXPECT_EQ(readFile(writable), QByteArray("new"));
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(readFile(readOnly), QByteArray("old"));
}

TEST(SaveFile, WriteThatRunsOutOfRoomSaysWhyAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.OFX"_s);
    writeFile(path, "old");
    const QByteArray big(1 << 20, 'x');
    TSaveResult whole;
    TSaveResult streamed;
    {
        // A 64 KiB cap against 1 MiB of data: the whole save fails, and the streamed one stops at
        // its first failed write of a 64 KiB piece.
        const FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.set());
        whole = saveFileBytes(path, big);
        TStreamedSave pieces(path);
        for (int i = 0; i < 16 && pieces.write(QByteArrayView(big).first(64 * 1024)); ++i) {
        }
        streamed = pieces.finish();
    }
    for (const TSaveResult &r : {whole, streamed}) {
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.failedStep, TSaveResult::Step::Open);
        EXPECT_EQ(r.error, u"File too large"_s);
    }
    EXPECT_EQ(readFile(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"out.OFX"_s}) << "no temporary file is left";
}
