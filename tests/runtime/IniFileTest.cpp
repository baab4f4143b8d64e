/*
 * Tests TIniFile, an in-memory INI document that load() fills from disk and setBytes() fills from
 * raw bytes, and that toBytes() and updateFile() write back out. Section and key names match
 * without regard to case, and output is normalized to "key=value" lines with a blank line after
 * each section. A byte order mark decides the encoding and is kept; text without one is detected,
 * decoded and written back as UTF-8 with a mark. setBytes() reports whether the bytes look like
 * settings, and load() refuses those that do not without writing anything.
 */
#include "IniFile.h"

#include <cstddef>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "TestSupport.h"

using namespace Qt::Literals::StringLiterals;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The UTF-8 byte order mark that UTF-8 output begins with.
const QByteArray utf8Bom("\xEF\xBB\xBF", 3);

// A literal's bytes, zero bytes inside it included.
template <std::size_t N>
QByteArray bytesOf(const char (&literal)[N])
{
    // N - 1 drops the literal's terminating zero but keeps any zero inside it, which a plain char
    // pointer would cut at. For example, "a\0b" has N = 4 and gives 3 bytes.
    return QByteArray(literal, N - 1);
}


} // namespace

// A missing file loads as empty without error, and writing it produces only the mark.
TEST(IniFile, MissingFileIsWrittenAsUtf8MarkAlone)
{
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(u"new.ini"_s));
    ASSERT_TRUE(ini.load().ok());
    ASSERT_TRUE(ini.updateFile().ok());
    EXPECT_EQ(readFile(ini.fileName()), utf8Bom);
}

// Keys match ignoring case, so writing "B" replaces "b" where it stands and takes the new
// spelling; the order stays B, then a.
TEST(IniFile, RewrittenKeyKeepsItsPlaceAndTakesTheNewSpelling)
{
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(u"a.ini"_s));
    ASSERT_TRUE(ini.load().ok());
    ini.writeString(u"main"_s, u"b"_s, u"2"_s);
    ini.writeString(u"main"_s, u"a"_s, u"1"_s);
    ini.writeString(u"MAIN"_s, u"B"_s, u"3"_s);
    ini.writeString(u"other"_s, u"x"_s, u"a, b \"c\""_s); // no quoting, no list syntax
    ASSERT_TRUE(ini.updateFile().ok());
    EXPECT_EQ(readFile(ini.fileName()), utf8Bom + "[main]\nB=3\na=1\n\n[other]\nx=a, b \"c\"\n\n");
    EXPECT_EQ(ini.readString(u"Main"_s, u"b"_s, u"-"_s), u"3"_s);
    EXPECT_TRUE(ini.valueExists(u"main"_s, u"A"_s));
    EXPECT_FALSE(ini.valueExists(u"main"_s, u"c"_s));
    EXPECT_EQ(ini.readString(u"main"_s, u"c"_s, u"dflt"_s), u"dflt"_s);
}

// A stray line before the first section is dropped, a comment line is dropped, and a line without
// "=" is kept as text but is never a key.
TEST(IniFile, ReadingRulesOfAHandEditedFile)
{
    const QByteArray input = "stray=1\r\n" // before the first section: dropped
                             "; comment\r\n"
                             "[ main ]\r\n"
                             "  key one  =  value = with equals  \r\n"
                             "\r\n"
                             "orphan line\r" // no "=": kept
                             "\tempty=\n"
                             "[Second]\n"
                             "k=v\n"
                             "[MAIN]\n" // the same section again continues the first
                             "later=2"; // last line without a line end
    TIniFile ini(u"unused.ini"_s);
    ini.setBytes(input);
    QString v;
    // Section and key names are trimmed and the value is trimmed at both ends; only the first "="
    // splits the line, so later ones stay in the value.
    ASSERT_TRUE(ini.tryReadString(u"main"_s, u"KEY ONE"_s, v));
    EXPECT_EQ(v, u"value = with equals"_s);
    ASSERT_TRUE(ini.tryReadString(u"main"_s, u"empty"_s, v));
    EXPECT_EQ(v, QString());
    EXPECT_FALSE(ini.valueExists(u"main"_s, u"stray"_s));
    EXPECT_FALSE(ini.valueExists(u"main"_s, u"orphan line"_s));
    EXPECT_EQ(ini.readString(u"main"_s, u"later"_s, QString()), u"2"_s);
    // Lines end in "\n" whatever the input used. The section keeps its first spelling, and the
    // lines of the repeated [MAIN] join the first section.
    EXPECT_EQ(ini.toBytes(), utf8Bom
                                 + "[main]\nkey one=value = with equals\norphan line\nempty=\nlater=2\n\n"
                                   "[Second]\nk=v\n\n");
}

// With a mark, the encoding is kept, and the bytes come back exactly as they went in.
TEST(IniFile, KeepsUtf16WithItsMarkAndGivesUtf8ToAFileWithoutMark)
{
    const QString text = u"[main]\nname=Z\u00FCrich \u65E5\u672C\n\n"_s;
    const struct
    {
        const char *name;
        QByteArray mark;
        QStringConverter::Encoding encoding;
        TIniFile::Encoding expected;
    } cases[] = {
        {"utf-16le", QByteArray("\xFF\xFE", 2), QStringConverter::Utf16LE, TIniFile::Encoding::Utf16LE},
        {"utf-16be", QByteArray("\xFE\xFF", 2), QStringConverter::Utf16BE, TIniFile::Encoding::Utf16BE},
        {"utf-8 with mark", utf8Bom, QStringConverter::Utf8, TIniFile::Encoding::Utf8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringEncoder encoder(c.encoding);
        const QByteArray bytes = c.mark + QByteArray(encoder(text));
        TIniFile ini(u"unused.ini"_s);
        ini.setBytes(bytes);
        EXPECT_EQ(ini.encoding(), c.expected);
        EXPECT_EQ(ini.readString(u"main"_s, u"name"_s, QString()), u"Z\u00FCrich \u65E5\u672C"_s);
        EXPECT_EQ(ini.toBytes(), bytes);
    }

    // Valid UTF-8 without a mark reads fine and gains the mark when written.
    TIniFile plain(u"unused.ini"_s);
    plain.setBytes("[main]\nname=Z\xC3\xBCrich\n");
    EXPECT_EQ(plain.readString(u"main"_s, u"name"_s, QString()), u"Z\u00FCrich"_s);
    EXPECT_EQ(plain.toBytes(), utf8Bom + "[main]\nname=Z\xC3\xBCrich\n\n");
}

// Text without a mark, whether windows-1252 or UTF-16 in either byte order, is detected and read
// letter for letter, then written as UTF-8 with the mark.
TEST(IniFile, FileWithoutMarkKeepsEveryLetterAndIsWrittenAsUtf8WithMark)
{
    const QString text = u"[main]\nname=Jos\u00E9 \u20AC\n"_s;
    const auto encoded = [&text](const char *encoding) { return QByteArray(QStringEncoder(encoding)(text)); };
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"windows-1252", encoded("windows-1252")}, // E9 and 80 are no UTF-8
        {"utf-16le", encoded("UTF-16LE")},
        {"utf-16be", encoded("UTF-16BE")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TIniFile ini(u"unused.ini"_s);
        ini.setBytes(c.bytes);
        EXPECT_EQ(ini.encoding(), TIniFile::Encoding::Utf8);
        EXPECT_EQ(ini.readString(u"main"_s, u"name"_s, QString()), u"Jos\u00E9 \u20AC"_s);
        EXPECT_EQ(ini.toBytes(), utf8Bom + "[main]\nname=Jos\xC3\xA9 \xE2\x82\xAC\n\n");
    }

    // a stray zero byte, or zeros on both sides of the pairs, are damage in a UTF-8 file, which stays UTF-8
    for (const QByteArray &zeros : {QByteArray(1, '\0'), QByteArray(2, '\0')}) {
        TIniFile damaged(u"unused.ini"_s);
        damaged.setBytes("[main]\nk=a" + zeros + "\xC3\xA9\n");
        // The zero bytes stay in the value as characters.
        EXPECT_EQ(damaged.readString(u"main"_s, u"k"_s, QString()), u"a"_s + QString::fromLatin1(zeros) + u"\u00E9"_s);
    }
}

// With a repeated key, reads and writes act on its first entry, and deleteKey removes one entry at
// a time, starting from the first. "Main_L" is a separate section from "main".
TEST(IniFile, RepeatedKeyAnswersWithItsFirstEntryUntilThatIsDeleted)
{
    TIniFile ini(u"unused.ini"_s);
    ini.setBytes("[main]\nk=first\nother=1\nK=second\n[Main_L]\n0=a\n");
    EXPECT_EQ(ini.readString(u"MAIN"_s, u"k"_s, QString()), u"first"_s);
    // Only the first "k" entry changes, and "K=second" stays where it is.
    ini.writeString(u"main"_s, u"k"_s, u"new"_s);
    EXPECT_EQ(ini.toBytes(), utf8Bom + "[main]\nk=new\nother=1\nK=second\n\n[Main_L]\n0=a\n\n");
    ini.deleteKey(u"main"_s, u"K"_s);
    EXPECT_EQ(ini.readString(u"main"_s, u"k"_s, QString()), u"second"_s);
    ini.deleteKey(u"main"_s, u"k"_s);
    EXPECT_FALSE(ini.valueExists(u"main"_s, u"k"_s));
    EXPECT_EQ(ini.keys(u"main"_s), QStringList{u"other"_s});
    EXPECT_EQ(ini.readString(u"main_l"_s, u"0"_s, QString()), u"a"_s);
}

// writeString returns false for CR, LF or CRLF in either the key or the value, and the old value
// survives unchanged.
TEST(IniFile, RefusesLineBreaksAndKeepsTheOldValue)
{
    TIniFile ini(u"unused.ini"_s);
    ASSERT_TRUE(ini.writeString(u"main"_s, u"k"_s, u"old"_s));
    for (const QString &bad : {u"a\nb"_s, u"a\rb"_s, u"a\r\nb"_s}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(ini.writeString(u"main"_s, u"k"_s, bad));
        EXPECT_FALSE(ini.writeString(u"main"_s, bad, u"v"_s));
        EXPECT_EQ(ini.readString(u"main"_s, u"k"_s, QString()), u"old"_s);
    }
    EXPECT_EQ(ini.toBytes(), utf8Bom + "[main]\nk=old\n\n");
}

// Deleting from a section that does not exist does nothing, and writing to an erased section
// creates it again at the end of the file.
TEST(IniFile, DeletedKeysAndErasedSectionsLeaveTheFile)
{
    TIniFile ini(u"unused.ini"_s);
    ini.writeString(u"main"_s, u"a"_s, u"1"_s);
    ini.writeString(u"main"_s, u"b"_s, u"2"_s);
    ini.writeString(u"main_list"_s, u"0"_s, u"x"_s);
    ini.writeString(u"last"_s, u"z"_s, u"9"_s);
    ini.deleteKey(u"MAIN"_s, u"A"_s);
    ini.deleteKey(u"nowhere"_s, u"a"_s);
    ini.eraseSection(u"Main_List"_s);
    EXPECT_FALSE(ini.sectionExists(u"main_list"_s));
    ini.writeString(u"main_list"_s, u"0"_s, u"y"_s); // created anew at the end
    EXPECT_EQ(ini.toBytes(), utf8Bom + "[main]\nb=2\n\n[last]\nz=9\n\n[main_list]\n0=y\n\n");
}

// Empty, truncated, invalid and deeply odd inputs all parse, and writing what was read, then
// reading and writing it again, gives the same bytes.
TEST(IniFile, DamagedBytesReadWithoutFailing)
{
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\xFF\xFE[\x00", 4), // odd UTF-16: a lone byte at the end
        QByteArray("\xFE\xFF", 2),
        QByteArray("[main]\nk=\xC3\x28\xFF\n"), // invalid UTF-8
        QByteArray("[\n]\n[]\n=\n==\n;\n"),
        QByteArray(100000, '['),
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.left(20).toHex().toStdString());
        TIniFile ini(u"unused.ini"_s);
        ini.setBytes(bytes);
        const QByteArray out = ini.toBytes();
        TIniFile again(u"unused.ini"_s);
        again.setBytes(out);
        EXPECT_EQ(again.toBytes(), out); // what we write reads back the same
    }
    TIniFile ini(u"unused.ini"_s);
    // An empty section name and an empty key are both valid, so "[]" and "=v" read back through
    // empty strings.
    ini.setBytes("[]\n=v\n");
    EXPECT_EQ(ini.readString(QString(), QString(), QString()), u"v"_s);
}

// setBytes() returns false for a zero byte outside UTF-16, for invalid text after a mark, for an
// odd UTF-16 length or half a surrogate pair, and for entries or words that have no section. Odd
// lines among good ones are still accepted as settings.
TEST(IniFile, TellsBytesThatAreNoSettingsFromOddLinesAmongGoodOnes)
{
    QStringEncoder utf16(QStringConverter::Utf16LE);
    const QByteArray goodUtf16 = QByteArray(utf16(u"[main]\nk=v\n"_s));
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool settings;
    } cases[] = {
        {"empty", QByteArray(), true},
        {"mark alone", utf8Bom, true},
        {"comments and blanks", "; notes\n\n   \n", true},
        {"odd lines among good ones", "stray=1\n[main]\nk=v\nno equals sign\n\x01odd=1\n=\n[]\n", true},
        {"ANSI letters", "[main]\nk=Jos\xE9\n", true},
        {"invalid UTF-8 without a mark, read as ANSI", "[main]\nk=\xC3\x28\n", true},
        {"UTF-16 with its mark", QByteArray("\xFF\xFE", 2) + goodUtf16, true},
        {"UTF-16 without a mark", goodUtf16, true},
        {"a zero byte", bytesOf("[main]\nk=a\0b\n"), false},
        {"binary",
         bytesOf("\x7F"
                 "ELF\x02\x01\x01\0\0\0[main]\n"),
         false},
        {"invalid UTF-8 after its mark", utf8Bom + "[main]\nk=\xC3\x28\n", false},
        {"UTF-16 with a lone byte at the end", QByteArray("\xFF\xFE", 2) + goodUtf16 + "x", false},
        {"UTF-16 with half a surrogate pair", QByteArray("\xFF\xFE", 2) + goodUtf16 + bytesOf("\x00\xD8"), false},
        {"entries without a section", "installed=45000\nloadpath=/home/me/a.csv\n", false},
        {"plain words", "Dear diary,\ntoday I saved my settings.\n", false},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TIniFile ini(u"unused.ini"_s);
        EXPECT_EQ(ini.setBytes(c.bytes), c.settings);

        const QString path = dir.filePath(u"s.ini"_s);
        writeFile(path, c.bytes);
        TIniFile file(path);
        // Written before load() so the test can see that a refused file also drops this value.
        file.writeString(u"main"_s, u"before"_s, u"1"_s);
        const FileResult loaded = file.load();
        EXPECT_EQ(loaded.failure, c.settings ? FileFailure::None : FileFailure::Damaged);
        if (!c.settings) {
            EXPECT_FALSE(loaded.detail.isEmpty());
            EXPECT_EQ(file.toBytes(), utf8Bom) << "nothing of it is kept, and a new file would be UTF-8";
        }
        EXPECT_EQ(readFile(path), c.bytes) << "reading writes nothing";
    }
}

// checkWritable succeeds for an existing file and for a new one, yet leaves only old.ini in the
// folder with its bytes unchanged. For a missing folder it reports CannotWrite with the system's
// message and creates no folder.
TEST(IniFile, CheckingForAWriteLeavesNothingBehind)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"old.ini"_s), "[main]\nk=v\n");
    for (const QString &name : {u"old.ini"_s, u"new.ini"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(TIniFile(dir.filePath(name)).checkWritable().ok());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"old.ini"_s});
    EXPECT_EQ(readFile(dir.filePath(u"old.ini"_s)), QByteArray("[main]\nk=v\n"));

    const FileResult nowhere = TIniFile(dir.filePath(u"missing/x.ini"_s)).checkWritable();
    EXPECT_EQ(nowhere.failure, FileFailure::CannotWrite);
    EXPECT_EQ(nowhere.detail, u"No such file or directory"_s);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"missing"_s)));
}

// A folder path fails to load with CannotRead. A file inside missing folders loads as empty, but
// writing it reports CannotWrite.
TEST(IniFile, ReportsFilesThatCannotBeReadOrWritten)
{
    QTemporaryDir dir;
    TIniFile folder(dir.path());
    const FileResult read = folder.load();
    EXPECT_EQ(read.failure, FileFailure::CannotRead);
    EXPECT_FALSE(read.detail.isEmpty());

    TIniFile nowhere(dir.filePath(u"missing/sub/x.ini"_s));
    ASSERT_TRUE(nowhere.load().ok());
    const FileResult written = nowhere.updateFile();
    EXPECT_EQ(written.failure, FileFailure::CannotWrite);
    EXPECT_FALSE(written.detail.isEmpty());
}

// load() discards what was written in memory before it. updateFile() writes the merged result and
// leaves only s.ini in the folder.
TEST(IniFile, LoadReplacesTheContentAndUpdateLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"s.ini"_s);
    writeFile(path, "[main]\nfrom=disk\n");
    TIniFile ini(path);
    ini.writeString(u"main"_s, u"memory"_s, u"1"_s);
    ASSERT_TRUE(ini.load().ok());
    EXPECT_FALSE(ini.valueExists(u"main"_s, u"memory"_s));
    EXPECT_EQ(ini.readString(u"main"_s, u"from"_s, QString()), u"disk"_s);
    ini.writeString(u"main"_s, u"more"_s, u"2"_s);
    ASSERT_TRUE(ini.updateFile().ok());
    EXPECT_EQ(readFile(path), utf8Bom + "[main]\nfrom=disk\nmore=2\n\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"s.ini"_s});
}
