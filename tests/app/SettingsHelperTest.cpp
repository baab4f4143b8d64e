/*
 * Tests the settings stores: the app store from Storage(), the maker-wide store from
 * ZantrelStorage(), and standalone TStorage objects bound to one file with AssignFile. Each test
 * runs in the Settings fixture, which points XDG_CONFIG_HOME at a fresh temporary folder, fixes
 * the clock and starts the settings module, then ends the module in TearDown. InitStorage chooses
 * and opens both files and returns the text to show the user, which is empty when nothing is
 * wrong. Writes reach disk at once, and Flush, AssignFile, Reload and finalizeSettingsModule write
 * the in-memory values again. Failure tests compare snapshots of the folder taken before and after
 * a run to show that nothing on disk changed.
 */
#include "settings_helper.h"

#include <cstddef>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTime>

#include <unistd.h>

#include "TestSupport.h"
#include "runtime/Clock.h"

using namespace Qt::Literals::StringLiterals;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Every file the stores write starts with this UTF-8 byte order mark, so a new store's file holds
// just these three bytes.
const QByteArray utf8Bom("\xEF\xBB\xBF", 3);

// A literal's bytes, zero bytes inside it included.
template <std::size_t N>
QByteArray bytesOf(const char (&literal)[N])
{
    // N counts the terminating zero, which is dropped here; building from a plain pointer would
    // stop at the first inner zero byte.
    return QByteArray(literal, N - 1);
}

// Opening of every notice that says the stores only work from memory; the detailed reason follows
// it directly.
const QString notKept = u"Quorlin starts with the settings it could read, but changes to them will not be kept.\n"_s;

// Every test gets its own per-user settings folder, on 17 December 2026.
class Settings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // InitStorage finds its folders under this variable, so each test's files land in m_home.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        // A fixed day makes the names of moved-aside files predictable, as the test on bytes that
        // are no settings relies on.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 0)), 0);
        initSettingsModule();
    }
    void TearDown() override
    {
        // Ending the module writes both stores once more, as the finalisation test shows.
        finalizeSettingsModule();
        Clock::reset();
    }

    QString configPath(const QString &relative) const { return m_home.filePath(relative); }

    // Every file and folder under root with the bytes of each file: what a run may change.
    static std::map<QString, QByteArray> snapshot(const QString &root)
    {
        std::map<QString, QByteArray> entries;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Folders are recorded by a marker rather than by contents, so a folder replaced by a
            // file, or the reverse, still changes the map.
            entries[path] = it.fileInfo().isDir() ? "(folder)" : readFile(path);
        }
        return entries;
    }

    // A run of the program as far as the stores go: values changed, written, and the stores' end.
    static void changeAndEnd()
    {
        // Changes to both stores plus a Flush give a run that ought to keep nothing every chance
        // to write.
        Storage().WriteString(u"loadpath"_s, u"/home/me/new.csv"_s);
        ZantrelStorage().WriteString(u"cin"_s, u"NEW"_s);
        Storage().Flush();
        finalizeSettingsModule();
        // Restarting after the end keeps init and finalize paired, since TearDown calls
        // finalizeSettingsModule once more.
        initSettingsModule();
    }

    // SetUp stops the test if this folder could not be created.
    QTemporaryDir m_home;
};

} // namespace

TEST_F(Settings, FirstStartCreatesBothFilesHoldingOnlyTheMark)
{
    EXPECT_EQ(InitStorage(u"Quorlin"_s), QString()) << "nothing to tell";
    EXPECT_EQ(Storage().FileName(), configPath(u"Zantrel/Quorlin.ini"_s));
    EXPECT_EQ(ZantrelStorage().FileName(), configPath(u"Zantrel/zantrel.ini"_s));
    EXPECT_EQ(Storage().StorageFolder(), configPath(u"Zantrel/"_s));
    // A fresh file holds only the mark, with no section yet.
    EXPECT_EQ(readFile(Storage().FileName()), utf8Bom);
    EXPECT_EQ(readFile(ZantrelStorage().FileName()), utf8Bom);
}

TEST_F(Settings, FileInTheBaseFolderWinsAndEachFileIsPlacedOnItsOwn)
{
    writeFile(configPath(u"Quorlin.ini"_s), "[main]\nkept=1\n");
    InitStorage(u"Quorlin"_s);
    // A file directly in the base folder is used in place of the one in the maker's subfolder,
    // while the maker-wide file is still created in the subfolder.
    EXPECT_EQ(Storage().FileName(), configPath(u"Quorlin.ini"_s));
    EXPECT_EQ(Storage().ReadString(u"kept"_s, QString()), u"1"_s);
    EXPECT_EQ(ZantrelStorage().FileName(), configPath(u"Zantrel/zantrel.ini"_s));
    EXPECT_TRUE(QFileInfo::exists(ZantrelStorage().FileName()));
}

TEST_F(Settings, WritesAreOnDiskAtOnceInFirstWrittenOrder)
{
    const QString path = configPath(u"s.ini"_s);
    TStorage store;
    store.AssignFile(path);
    EXPECT_EQ(readFile(path), utf8Bom);
    store.WriteInteger(u"b"_s, 2);
    // Each write rewrites the whole file, and a section ends with an empty line.
    EXPECT_EQ(readFile(path), utf8Bom + "[main]\nb=2\n\n");
    store.WriteInteger(u"a"_s, 1);
    // Keys ignore case: B replaces b, keeping b's first-written place ahead of a but taking the
    // newest spelling, so the file reads B=3 then a=1.
    store.WriteInteger(u"B"_s, 3);
    EXPECT_EQ(readFile(path), utf8Bom + "[main]\nB=3\na=1\n\n");
    EXPECT_EQ(store.ReadInteger(u"b"_s, 0), 3);
    EXPECT_EQ(store.ReadString(u"A"_s, QString()), u"1"_s);

    store.WriteBoolean(u"OpenAfterSave"_s, true);
    store.WriteBoolean(u"openaftersave"_s, false); // the same key
    // Quotes and commas are stored as written, with no escaping.
    store.WriteString(u"list"_s, u"a,b \"c\""_s);
    EXPECT_EQ(readFile(path), utf8Bom + "[main]\nB=3\na=1\nopenaftersave=0\nlist=a,b \"c\"\n\n");
    EXPECT_EQ(store.ReadString(u"list"_s, QString()), u"a,b \"c\""_s);
}

TEST_F(Settings, NumbersAndBooleansReadStrictly)
{
    const QString path = configPath(u"s.ini"_s);
    writeFile(path, "[main]\noct=010\nhex=0x10\nneg=-5\nword=abc\nempty=\nbig=99999999999\n"
                    "two=2\nyes=yes\ntrue=true\nhexzero=0x0\nzero=0\none=1\n");
    TStorage store;
    store.AssignFile(path);
    // Integers are read in decimal, with 0x for hex: 010 is ten, not eight, and text, an empty
    // value or a number past the int range all give the default 77.
    const struct
    {
        const char *key;
        int expected;
    } integers[] = {
        {"oct", 10}, {"hex", 16}, {"neg", -5}, {"word", 77}, {"empty", 77}, {"big", 77}, {"missing", 77},
    };
    for (const auto &c : integers) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.ReadInteger(QString::fromLatin1(c.key), 77), c.expected);
    }
    // A boolean is read as an integer and is true when non-zero, so 2 and 0x0 decide on their own,
    // while words such as yes or true are no integer and give back the default.
    const struct
    {
        const char *key;
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    } booleans[] = {
        {"two", true, true},    {"yes", false, true}, {"true", false, true},    {"hexzero", false, false},
        {"zero", false, false}, {"one", true, true},  {"missing", false, true},
    };
    for (const auto &c : booleans) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.ReadBoolean(QString::fromLatin1(c.key), false), c.whenDefaultFalse);
        EXPECT_EQ(store.ReadBoolean(QString::fromLatin1(c.key), true), c.whenDefaultTrue);
    }
    EXPECT_EQ(store.ReadString(u"empty"_s, u"dflt"_s), QString()); // an empty value is a value
    // ValueStored also ignores case, and it counts the empty value.
    EXPECT_TRUE(store.ValueStored(u"EMPTY"_s));
}

TEST_F(Settings, FloatsAndDatesFollowTheProcessWideSettings)
{
    const QString path = configPath(u"s.ini"_s);
    TStorage store;
    store.AssignFile(path);
    store.WriteFloat(u"f"_s, 1.5);
    // Floats and dates are written and read with the current process-wide format settings, here a
    // decimal point and month/day/year.
    store.WriteDate(u"d"_s, rtl::encodeDate(2024, 3, 14));
    EXPECT_EQ(store.ReadString(u"f"_s, QString()), u"1.5"_s);
    EXPECT_EQ(store.ReadString(u"d"_s, QString()), u"3/14/2024"_s);
    EXPECT_DOUBLE_EQ(store.ReadFloat(u"f"_s, 0), 1.5);
    EXPECT_DOUBLE_EQ(store.ReadDate(u"d"_s, 0), rtl::encodeDate(2024, 3, 14));

    // After the switch the stored text stays the same, but the way it is read changes.
    testsupport::useGermanFormatSettings();
    EXPECT_DOUBLE_EQ(store.ReadFloat(u"f"_s, 7), 7); // "1.5" is no number with a decimal comma
    store.WriteFloat(u"f"_s, 2.25);
    store.WriteDate(u"d"_s, rtl::encodeDate(2024, 3, 14));
    EXPECT_EQ(store.ReadString(u"f"_s, QString()), u"2,25"_s);
    EXPECT_EQ(store.ReadString(u"d"_s, QString()), u"14.03.2024"_s);
    EXPECT_DOUBLE_EQ(store.ReadFloat(u"f"_s, 0), 2.25);
    EXPECT_DOUBLE_EQ(store.ReadDate(u"d"_s, 0), rtl::encodeDate(2024, 3, 14));
    // A day that does not exist gives back the default.
    store.WriteString(u"d"_s, u"31.02.2024"_s);
    EXPECT_DOUBLE_EQ(store.ReadDate(u"d"_s, 5), 5);
}

TEST_F(Settings, WithoutAFileReadsGiveDefaultsAndWritesAreLost)
{
    // Before InitStorage, Storage() has no file, so writes are dropped rather than kept in memory,
    // unlike a store whose file could not be read.
    TStorage &store = Storage();
    store.WriteString(u"k"_s, u"v"_s);
    store.Flush();
    EXPECT_EQ(store.ReadString(u"k"_s, u"dflt"_s), u"dflt"_s);
    EXPECT_FALSE(store.ValueStored(u"k"_s));
    QStringList list{u"unchanged"_s};
    // ReadStringList leaves the list untouched when the count is missing.
    store.ReadStringList(u"k"_s, list);
    EXPECT_EQ(list, QStringList{u"unchanged"_s});
    EXPECT_EQ(store.FileName(), QString());
    // Nothing was created in the fixture's folder.
    EXPECT_TRUE(QDir(m_home.path()).isEmpty());
}

TEST_F(Settings, HandEditedFileLosesBlanksAndCommentsAtTheNextWrite)
{
    const QString path = configPath(u"s.ini"_s);
    // Comments, spaces around keys and values, and CRLF endings are tolerated on read; the next
    // write drops them but keeps the spelling of the section and the keys.
    writeFile(path, "; my notes\r\n[Main]\r\n  OpenAfterSave = 0  \r\nloadpath = /home/me/a b.csv\r\n");
    TStorage store;
    store.AssignFile(path);
    // The section [Main] and the key OpenAfterSave are found despite the different case, and the
    // spaces around the value are trimmed.
    EXPECT_FALSE(store.ReadBoolean(u"openaftersave"_s, true));
    EXPECT_EQ(store.ReadString(u"LOADPATH"_s, QString()), u"/home/me/a b.csv"_s);
    store.WriteString(u"savepath"_s, u"x"_s);
    EXPECT_EQ(readFile(path), utf8Bom + "[Main]\nOpenAfterSave=0\nloadpath=/home/me/a b.csv\nsavepath=x\n\n");
}

TEST_F(Settings, Utf16FileStaysUtf16)
{
    const QString path = configPath(u"s.ini"_s);
    QStringEncoder encoder(QStringConverter::Utf16LE);
    // The UTF-16 marker bytes choose the file's encoding, and the next write keeps that encoding,
    // marker included.
    writeFile(path, QByteArray("\xFF\xFE", 2) + QByteArray(encoder(u"[main]\nname=\u00E9\n"_s)));
    TStorage store;
    store.AssignFile(path);
    EXPECT_EQ(store.ReadString(u"name"_s, QString()), u"\u00E9"_s);
    store.WriteString(u"k"_s, u"v"_s);
    EXPECT_EQ(readFile(path), QByteArray("\xFF\xFE", 2) + QByteArray(encoder(u"[main]\nname=\u00E9\nk=v\n\n"_s)));
}

TEST_F(Settings, AnsiFileKeepsItsLettersAfterAStartAndAWrite)
{
    // saved by another program in the ANSI code page: E9 is "é" there, and no UTF-8
    const QString path = configPath(u"Zantrel/Quorlin.ini"_s);
    QDir().mkpath(configPath(u"Zantrel"_s));
    // Bytes that are no valid UTF-8 are read in the local 8-bit code page; the write turns the
    // file into UTF-8 with its mark, so the one letter becomes two bytes.
    writeFile(path, "[main]\nk=/home/Jos\xE9/Bank\n");
    InitStorage(u"Quorlin"_s);
    Storage().WriteString(u"other"_s, u"1"_s);
    EXPECT_EQ(readFile(path), utf8Bom + "[main]\nk=/home/Jos\xC3\xA9/Bank\nother=1\n\n");

    // A restart shows that the rewritten file reads back the same letter.
    finalizeSettingsModule();
    initSettingsModule();
    InitStorage(u"Quorlin"_s);
    EXPECT_EQ(Storage().ReadString(u"k"_s, QString()), u"/home/Jos\u00E9/Bank"_s);
}

TEST_F(Settings, ValueWithALineBreakIsRefusedAndTheOldOneStays)
{
    const QString path = configPath(u"s.ini"_s);
    TStorage store;
    store.AssignFile(path);
    store.WriteString(u"k"_s, u"old"_s);
    // A value with a line break could add lines to the file, so the write is refused, and both
    // memory and disk keep k=old.
    store.WriteString(u"k"_s, u"evil\n[main]\nk=injected"_s);
    // One bad item refuses the whole list, so no list section is written.
    store.WriteStringList(u"l"_s, {u"a"_s, u"b\rc"_s});
    EXPECT_EQ(store.ReadString(u"k"_s, QString()), u"old"_s);
    EXPECT_EQ(readFile(path), utf8Bom + "[main]\nk=old\n\n");
}

TEST_F(Settings, StringListsKeepTheirCountAndSkipEmptyItems)
{
    const QString path = configPath(u"s.ini"_s);
    TStorage store;
    store.AssignFile(path);
    // A list keeps its item count in main and its items, numbered from 0, in a section named main_
    // plus the key; the empty item is written, but reading skips it.
    store.WriteStringList(u"recent"_s, {u"a"_s, QString(), u"c"_s});
    EXPECT_EQ(readFile(path), utf8Bom + "[main]\nrecent=3\n\n[main_recent]\n0=a\n1=\n2=c\n\n");
    QStringList list{u"old"_s};
    store.ReadStringList(u"recent"_s, list);
    EXPECT_EQ(list, (QStringList{u"a"_s, u"c"_s}));

    // Writing an empty list removes both the count and its section.
    store.WriteStringList(u"recent"_s, {});
    EXPECT_EQ(readFile(path), utf8Bom + "[main]\n\n");
    store.ReadStringList(u"recent"_s, list);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(Settings, DamagedListCountCostsNothing)
{
    const QString path = configPath(u"s.ini"_s);
    // With a count at the top of the int range, only valid numbered items come back, in number
    // order, 1 before 5; 01 is not taken as an index, the earlier of the two lines for 1 is the
    // one read, and x is ignored.
    writeFile(path, "[main]\nl=2147483647\n[main_l]\n5=five\n1=one\n01=not a number\n1=second one\nx=y\n");
    TStorage store;
    store.AssignFile(path);
    QStringList list;
    store.ReadStringList(u"l"_s, list);
    EXPECT_EQ(list, (QStringList{u"one"_s, u"five"_s}));
}

TEST_F(Settings, ReloadKeepsWhatIsInMemoryAndDeleteRemoves)
{
    const QString path = configPath(u"s.ini"_s);
    TStorage store;
    store.AssignFile(path);
    store.WriteString(u"a"_s, u"1"_s);
    writeFile(path, "[main]\nother=2\n"); // another process; overwritten by the reload's write
    // Reload keeps the values in memory and writes them over the file, so the other process's key
    // is gone.
    store.Reload();
    EXPECT_EQ(store.ReadString(u"a"_s, QString()), u"1"_s);
    EXPECT_FALSE(store.ValueStored(u"other"_s));
    // DeleteValue matches keys ignoring case and rewrites the file at once.
    store.DeleteValue(u"A"_s);
    EXPECT_FALSE(store.ValueStored(u"a"_s));
    EXPECT_EQ(readFile(path), utf8Bom + "[main]\n\n");
}

TEST_F(Settings, AssigningAnotherFileWritesTheFirst)
{
    TStorage store;
    store.AssignFile(configPath(u"one.ini"_s));
    store.WriteString(u"k"_s, u"1"_s);
    // The disk is changed behind the store's back; switching files writes the in-memory values
    // over it.
    writeFile(configPath(u"one.ini"_s), "changed on disk");
    store.AssignFile(configPath(u"two.ini"_s));
    EXPECT_EQ(readFile(configPath(u"one.ini"_s)), utf8Bom + "[main]\nk=1\n\n");
    // The second file does not exist, so the store now starts empty.
    EXPECT_EQ(store.ReadString(u"k"_s, QString()), QString());
}

TEST_F(Settings, FinalisationWritesBothStoresOnceMore)
{
    InitStorage(u"Quorlin"_s);
    Storage().WriteString(u"installed"_s, u"46000"_s);
    ZantrelStorage().WriteString(u"cin"_s, u"ABC"_s);
    const QString appFile = Storage().FileName();
    const QString companyFile = ZantrelStorage().FileName();
    // Emptying both files shows that the final write comes from memory, not from the files.
    writeFile(appFile, QByteArray());
    writeFile(companyFile, QByteArray());
    finalizeSettingsModule();
    EXPECT_EQ(readFile(appFile), utf8Bom + "[main]\ninstalled=46000\n\n");
    EXPECT_EQ(readFile(companyFile), utf8Bom + "[main]\ncin=ABC\n\n");
}

TEST_F(Settings, AFileThatCannotBeReadIsNeverWrittenOver)
{
    const struct
    {
        const char *name;
        QByteArray bytes; // empty: a folder in the file's place
        FileFailure failure;
    } cases[] = {
        {"a folder", {}, FileFailure::CannotRead},
        {"no settings", bytesOf("\x01\x02\0\0binary"), FileFailure::Damaged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = configPath(u"s.ini"_s);
        // A folder or a file left by the previous case is cleared before this case is set up.
        QDir(path).removeRecursively();
        QFile::remove(path);
        if (c.bytes.isEmpty())
            ASSERT_TRUE(QDir().mkpath(path));
        else
            writeFile(path, c.bytes);
        {
            // The inner block ends the store before the disk is checked, so the check also covers
            // whatever happens as the store is destroyed.
            TStorage store;
            const FileResult assigned = store.AssignFile(path);
            // A folder cannot be read at all, while readable bytes that hold no settings count as
            // damaged.
            EXPECT_EQ(assigned.failure, c.failure);
            EXPECT_TRUE(assigned.detail.startsWith(u"Cannot read the settings file "_s + path + u": "_s))
                << assigned.detail.toStdString();
            // A store that failed to read its file stops keeping changes: it works from memory,
            // and Flush and Reload report success while the file stays as it was.
            EXPECT_FALSE(store.keepsChanges());
            EXPECT_EQ(store.ReadString(u"k"_s, u"dflt"_s), u"dflt"_s);
            EXPECT_TRUE(store.WriteString(u"k"_s, u"v"_s).ok()); // kept in memory, nothing fails
            EXPECT_EQ(store.ReadString(u"k"_s, u"dflt"_s), u"v"_s);
            EXPECT_TRUE(store.Flush().ok());
            EXPECT_TRUE(store.Reload().ok());
            EXPECT_EQ(store.ReadString(u"k"_s, u"dflt"_s), u"v"_s);
        }
        if (c.bytes.isEmpty())
            EXPECT_TRUE(QFileInfo(path).isDir());
        else
            EXPECT_EQ(readFile(path), c.bytes);
    }
}

TEST_F(Settings, SettingsThatCannotBeKeptAreReadAndNothingIsWritten)
{
    const struct
    {
        const char *name;
        std::function<void(const QString &home)> arrange;
        QString reason; // %1: the settings folder
        QString loadpath;
        QString cin;
    } cases[] = {
        {"a file where the maker's folder should be",
         [](const QString &home) {
             // With a plain file where the maker's folder belongs, the app file is taken from the
             // base folder and read, but the maker-wide file cannot be created.
             writeFile(home + u"/Zantrel"_s, "a file");
             writeFile(home + u"/Quorlin.ini"_s, "[main]\nloadpath=/home/me/a.csv\n");
         },
         u"Cannot write the settings file %1/Zantrel/zantrel.ini: Not a directory"_s, u"/home/me/a.csv"_s, QString()},
        {"a folder in the place of the maker-wide file (no stray Quorlin.ini)",
         [](const QString &home) { QDir().mkpath(home + u"/Zantrel/zantrel.ini"_s); },
         u"Cannot read the settings file %1/Zantrel/zantrel.ini: it is a folder"_s, QString(), QString()},
        {"a folder in the place of Quorlin.ini",
         [](const QString &home) {
             QDir().mkpath(home + u"/Zantrel/Quorlin.ini"_s);
             writeFile(home + u"/Zantrel/zantrel.ini"_s, "[main]\ncin=ABC\n");
         },
         u"Cannot read the settings file %1/Zantrel/Quorlin.ini: it is a folder"_s, QString(), u"ABC"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder and points XDG_CONFIG_HOME at it, in place of the
        // fixture's.
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        c.arrange(home.path());
        const auto arranged = snapshot(home.path());

        // The notice is the common opening followed by the case's reason, with %1 filled in with
        // this case's folder.
        EXPECT_EQ(InitStorage(u"Quorlin"_s), notKept + c.reason.arg(home.path()));
        // When one file cannot be kept, both stores stop keeping changes, though they still serve
        // what they read.
        EXPECT_FALSE(Storage().keepsChanges());
        EXPECT_FALSE(ZantrelStorage().keepsChanges());
        EXPECT_EQ(Storage().ReadString(u"loadpath"_s, QString()), c.loadpath);
        EXPECT_EQ(ZantrelStorage().ReadString(u"cin"_s, QString()), c.cin);
        changeAndEnd();
        // After changes, a Flush, and the module's end and restart, every file and folder is byte
        // for byte as arranged.
        EXPECT_EQ(snapshot(home.path()), arranged);
    }
}

TEST_F(Settings, ReadOnlyFolderIsReadAndNothingIsWritten)
{
    // The superuser is not held back by permissions, so the folder would stay writable.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const QString folder = configPath(u"Zantrel"_s);
    QDir().mkpath(folder);
    writeFile(folder + u"/Quorlin.ini"_s, "[main]\nloadpath=/home/me/a.csv\n");
    const struct
    {
        const char *name;
        QByteArray zantrel; // empty: no such file
    } cases[] = {{"both files there", "[main]\ncin=ABC\n"}, {"no maker-wide file yet", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is made writable just long enough to set up this case's maker-wide file, then
        // made read-only.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(folder + u"/zantrel.ini"_s);
        if (!c.zantrel.isEmpty())
            writeFile(folder + u"/zantrel.ini"_s, c.zantrel);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        const auto arranged = snapshot(m_home.path());
        // The files are read but cannot be written, so in both cases the notice reports the denied
        // write of the app file.
        EXPECT_EQ(InitStorage(u"Quorlin"_s),
                  notKept + u"Cannot write the settings file "_s + folder + u"/Quorlin.ini: Permission denied"_s);
        EXPECT_EQ(Storage().ReadString(u"loadpath"_s, QString()), u"/home/me/a.csv"_s);
        EXPECT_EQ(ZantrelStorage().ReadString(u"cin"_s, QString()), c.zantrel.isEmpty() ? QString() : u"ABC"_s);
        changeAndEnd();
        EXPECT_EQ(snapshot(m_home.path()), arranged);
    }
    // Write access is restored so that the temporary folder and its files can be removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Settings, BytesThatAreNoSettingsAreMovedAsideAndTheStoreStartsAnew)
{
    const QString folder = configPath(u"Zantrel"_s);
    const QString appFile = folder + u"/Quorlin.ini"_s;
    const QString companyFile = folder + u"/zantrel.ini"_s;
    // Bytes that are plainly not text, and text with keys but no section, both count as no
    // settings.
    const QByteArray binary = bytesOf("\x89PNG\r\n\x1A\n\0\0\0\rIHDR");
    const QByteArray noSection = "installed=45000\nloadpath=/home/me/a.csv\n";
    // %1 is the damaged file and %2 the name it was moved to.
    const QString moved = u"The settings file %1 could not be read as settings. It was moved to %2, and Quorlin starts "
                          u"with its default settings."_s;
    const struct
    {
        const char *name;
        QByteArray app;     // empty: a good file
        QByteArray company; // empty: a good file
        QString appAside;
        QString companyAside;
    } cases[] = {
        {"Quorlin.ini binary", binary, {}, appFile + u".unreadable-2026-12-17"_s, QString()},
        {"zantrel.ini without a section", {}, noSection, QString(), companyFile + u".unreadable-2026-12-17"_s},
        {"both, the names of the day taken", noSection, binary, appFile + u".unreadable-2026-12-17-2"_s,
         companyFile + u".unreadable-2026-12-17-3"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        writeFile(appFile, c.app.isEmpty() ? QByteArray("[main]\nloadpath=/kept.csv\n") : c.app);
        writeFile(companyFile, c.company.isEmpty() ? QByteArray("[main]\ncin=KEPT\n") : c.company);
        // In the last case the day's names are taken: the app file's plain name is taken, so it
        // gets -2; the maker-wide file's plain name and its -2 name, a folder, are taken, so it
        // gets -3.
        if (QByteArrayView(c.name).startsWith("both")) {
            writeFile(appFile + u".unreadable-2026-12-17"_s, "an older one");
            writeFile(companyFile + u".unreadable-2026-12-17"_s, "an older one");
            QDir().mkpath(companyFile + u".unreadable-2026-12-17-2"_s);
        }

        QStringList notices;
        if (!c.appAside.isEmpty())
            notices.append(moved.arg(appFile, c.appAside));
        if (!c.companyAside.isEmpty())
            notices.append(moved.arg(companyFile, c.companyAside));
        // The app file's notice comes before the maker-wide file's, separated by an empty line,
        // and no notices join to empty text.
        EXPECT_EQ(InitStorage(u"Quorlin"_s), notices.join(u"\n\n"_s));
        // Unlike an unreadable file in a folder that keeps nothing, a damaged file that was moved
        // aside leaves both stores keeping changes.
        EXPECT_TRUE(Storage().keepsChanges());
        EXPECT_TRUE(ZantrelStorage().keepsChanges());
        EXPECT_EQ(Storage().ReadString(u"loadpath"_s, QString()), c.app.isEmpty() ? u"/kept.csv"_s : QString());
        EXPECT_EQ(ZantrelStorage().ReadString(u"cin"_s, QString()), c.company.isEmpty() ? u"KEPT"_s : QString());
        if (!c.app.isEmpty()) {
            EXPECT_EQ(readFile(appFile), utf8Bom) << "a new file in its place";
            EXPECT_EQ(readFile(c.appAside), c.app);
        }
        if (!c.company.isEmpty()) {
            EXPECT_EQ(readFile(companyFile), utf8Bom);
            EXPECT_EQ(readFile(c.companyAside), c.company);
        }
        // The new files take this run's changes.
        changeAndEnd();
        EXPECT_TRUE(readFile(appFile).contains("loadpath=/home/me/new.csv\n"));
        EXPECT_TRUE(readFile(companyFile).contains("cin=NEW\n"));
    }
    // The older aside file and the folder were never written over in any case.
    EXPECT_EQ(readFile(appFile + u".unreadable-2026-12-17"_s), QByteArray("an older one"));
    EXPECT_TRUE(QFileInfo(companyFile + u".unreadable-2026-12-17-2"_s).isDir());
}

TEST_F(Settings, NoSettingsInAFolderThatKeepsNothingAreLeftAsTheyAre)
{
    const QString appFile = configPath(u"Zantrel/Quorlin.ini"_s);
    QDir().mkpath(configPath(u"Zantrel/zantrel.ini"_s)); // nothing can be kept
    writeFile(appFile, bytesOf("\0\0\0\0"));
    // Because nothing can be kept, the damaged app file is not moved; its notice comes first, then
    // the common opening with the folder's reason.
    EXPECT_EQ(InitStorage(u"Quorlin"_s),
              u"The settings file "_s + appFile
                  + u" could not be read as settings. It is left as it is, and Quorlin starts with its default "
                    u"settings.\n\n"_s
                  + notKept + u"Cannot read the settings file "_s + configPath(u"Zantrel/zantrel.ini"_s)
                  + u": it is a folder"_s);
    changeAndEnd();
    // No aside copy was made, and the zero bytes are intact.
    EXPECT_EQ(readFile(appFile), bytesOf("\0\0\0\0"));
    EXPECT_EQ(QDir(configPath(u"Zantrel"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{u"Quorlin.ini"_s, u"zantrel.ini"_s}));
}

TEST_F(Settings, OddLinesAmongGoodOnesAreReadAndNothingIsMoved)
{
    const QString appFile = configPath(u"Zantrel/Quorlin.ini"_s);
    QDir().mkpath(configPath(u"Zantrel"_s));
    // One good section is enough for the file to count as settings: the key before any section is
    // dropped, and the line without = and the odd line are kept, the odd line without its leading
    // control byte.
    writeFile(appFile, "stray=1\n[main]\nloadpath=/home/me/a.csv\nno equals sign\n\x01odd=1\n");
    // The start rewrites the file even though no value changed, hence the mark and the cleaned
    // lines checked below.
    EXPECT_EQ(InitStorage(u"Quorlin"_s), QString());
    EXPECT_EQ(Storage().ReadString(u"loadpath"_s, QString()), u"/home/me/a.csv"_s);
    EXPECT_EQ(QDir(configPath(u"Zantrel"_s)).entryList(QDir::Files), (QStringList{u"Quorlin.ini"_s, u"zantrel.ini"_s}));
    EXPECT_EQ(readFile(appFile), utf8Bom + "[main]\nloadpath=/home/me/a.csv\nno equals sign\nodd=1\n\n");
}

TEST_F(Settings, AStartThatCannotBeRecordedStopsEveryWrite)
{
    InitStorage(u"Quorlin"_s);
    const QString appFile = Storage().FileName();
    // stopKeepingSettings stops both stores from writing and returns the user's notice, built from
    // the given failure's detail.
    const FileResult why = FileResult::fail(FileFailure::CannotWrite, u"Cannot write the settings file X: full"_s);
    EXPECT_EQ(stopKeepingSettings(why), notKept + u"Cannot write the settings file X: full"_s);
    EXPECT_FALSE(Storage().keepsChanges());
    EXPECT_FALSE(ZantrelStorage().keepsChanges());
    changeAndEnd();
    // The app file still holds only the mark it got at the start.
    EXPECT_EQ(readFile(appFile), utf8Bom);
}

TEST_F(Settings, AWriteThatFailsSaysSoAndKeepsTheValueInMemory)
{
    TStorage store;
    const QString file = m_home.filePath(u"s.ini"_s);
    ASSERT_TRUE(store.AssignFile(file).ok());
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file)); // a folder in the file's place
    // The failed write is reported, yet the value stays in memory.
    const FileResult written = store.WriteInteger(u"n"_s, 7);
    EXPECT_EQ(written.failure, FileFailure::CannotWrite);
    EXPECT_EQ(store.ReadInteger(u"n"_s, 0), 7);
    // Flush writes the memory again and fails while the folder blocks the path.
    EXPECT_EQ(store.Flush().failure, FileFailure::CannotWrite);
    ASSERT_TRUE(QDir(file).removeRecursively());
    // Once the path is free the same Flush succeeds, so the value whose write failed earlier is
    // not lost.
    EXPECT_TRUE(store.Flush().ok());
}
