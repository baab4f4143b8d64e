#pragma once

#include <list>
#include <utility>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "FileResult.h"

// An INI file held in memory with the run-time library's rules, which QSettings cannot follow: sections and keys
// keep the order in which they were first read or added, compare without regard to letter case, values are written
// bare (no quotes, no list syntax), and the file keeps the encoding and byte-order mark it was read with.
// Sections and keys are indexed, so a file of many thousand entries loads and answers in linear time.
class TIniFile
{
public:
    // The form the file is written in: a file read without a byte-order mark is written as UTF-8 with its mark.
    enum class Encoding { Utf8, Utf16LE, Utf16BE };

    // Names the file; nothing is read until load().
    explicit TIniFile(const QString &fileName);
    // The indexes point into the content.
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    QString fileName() const { return m_fileName; }
    Encoding encoding() const { return m_encoding; }

    // Replaces the content by the file's; a missing file gives an empty content written as UTF-8 with its mark.
    // CannotRead when the file exists but cannot be read, Damaged when its bytes are no settings (setBytes); the
    // content is then empty.
    [[nodiscard]] FileResult load();
    // Writes the whole content through a temporary file, so the file on disk is either the old one or the new one.
    [[nodiscard]] FileResult updateFile() const;
    // Whether updateFile() could write the file now, tried without writing it; nothing is left behind.
    [[nodiscard]] FileResult checkWritable() const;

    // The file's bytes as updateFile() writes them, and the reading rules applied to such bytes. Without a
    // byte-order mark the bytes are UTF-8 when they are valid UTF-8, UTF-16 when zero bytes fill one side of the
    // byte pairs, else windows-1252, so that no byte another program saved is lost.
    QByteArray toBytes() const;
    // False when the bytes are no settings, though the rules read what they can: a zero character (binary data),
    // bytes the encoding that a byte-order mark or the zero bytes name cannot decode, or lines of which none opens
    // a section, so that nothing would be read. Odd lines among good ones are skipped or kept by the rules.
    bool setBytes(const QByteArray &bytes);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // The keys of a section's entries in file order (empty when the section is missing).
    QStringList keys(const QString &section) const;
    // True and the stored text when the key is there (an empty value included).
    bool tryReadString(const QString &section, const QString &key, QString &value) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // A rewritten key keeps its place and takes the new spelling; a new one is appended to its section, a new section
    // to the file. A key or value with a line break would not read back as one line: it is refused (false) and the
    // old value stays.
    bool writeString(const QString &section, const QString &key, const QString &value);
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);
    void clear();

private:
    struct Line
    {
        QString key;
        QString value; // the whole line when it is not an entry
        bool isEntry = true;
    };
    using Lines = std::list<Line>;
    struct Section
    {
        QString name;
        Lines lines;
        bool repeatedKeys = false; // a file edited by hand may hold a key twice
    };
    using Sections = std::list<Section>;
    // One index for the entries of every section: a hash in each of forty thousand small sections would cost more
    // than their text.
    using EntryKey = std::pair<const Section *, QString>;

    Section *findSection(const QString &name);
    const Section *findSection(const QString &name) const;
    Section &addSection(const QString &name);
    const Line *findEntry(const Section &section, const QString &key) const;
    void addEntry(Section &section, const QString &key, const QString &value);

    QString m_fileName;
    Encoding m_encoding = Encoding::Utf8;
    Sections m_sections;
    QHash<QString, Sections::iterator> m_sectionIndex; // folded name -> section
    QHash<EntryKey, Lines::iterator> m_entryIndex;     // section, folded key -> first entry of that key
};
