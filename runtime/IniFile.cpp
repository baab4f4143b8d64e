#include "IniFile.h"

#include <iterator>
#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "RtlText.h"
#include "SaveFile.h"
#include "TextFile.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The index form of a section name or key: equal exactly when the two compare equal without regard to case.
QString folded(const QString &name)
{
    return name.toCaseFolded();
}

bool hasLineBreak(const QString &s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

QStringConverter::Encoding converterOf(TIniFile::Encoding encoding)
{
    switch (encoding) {
    case TIniFile::Encoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case TIniFile::Encoding::Utf16BE:
        return QStringConverter::Utf16BE;
    case TIniFile::Encoding::Utf8:
        break;
    }
    return QStringConverter::Utf8;
}

QByteArray byteOrderMark(TIniFile::Encoding encoding)
{
    switch (encoding) {
    case TIniFile::Encoding::Utf16LE:
        return QByteArray("\xFF\xFE", 2);
    case TIniFile::Encoding::Utf16BE:
        return QByteArray("\xFE\xFF", 2);
    case TIniFile::Encoding::Utf8:
        break;
    }
    return QByteArray("\xEF\xBB\xBF", 3);
}

bool hasLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// The decoders take UTF-16 with a lone byte at the end or half a surrogate pair without an error: checked here.
QString decode(QStringConverter::Encoding encoding, QByteArrayView bytes, bool &undecodable)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (encoding == QStringConverter::Utf8)
        undecodable = decoder.hasError();
    else
        undecodable = bytes.size() % 2 != 0 || hasLoneSurrogate(text);
    return text;
}

// The text of the file and the form to write it back in. Undecodable only where a mark or the zero bytes chose a
// Unicode form: any byte is a letter of the ANSI code page.
QString decodeFile(QByteArrayView bytes, TIniFile::Encoding &encoding, bool &undecodable)
{
    encoding = TIniFile::Encoding::Utf8;
    undecodable = false;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decode(QStringConverter::Utf8, bytes.sliced(3), undecodable);
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = TIniFile::Encoding::Utf16LE;
        return decode(QStringConverter::Utf16LE, bytes.sliced(2), undecodable);
    }
    if (bytes.startsWith("\xFE\xFF")) {
        encoding = TIniFile::Encoding::Utf16BE;
        return decode(QStringConverter::Utf16BE, bytes.sliced(2), undecodable);
    }
    if (const auto utf16 = textfile::unmarkedUtf16(bytes))
        return decode(*utf16, bytes, undecodable);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // "/home/Jos\xE9/Bank" from a program that writes the ANSI code page: every byte is a letter there.
    QStringDecoder ansi("windows-1252", QStringConverter::Flag::Stateless);
    return ansi.isValid() ? QString(ansi(bytes)) : QString::fromLatin1(bytes);
}

} // namespace

TIniFile::TIniFile(const QString &fileName)
    : m_fileName(fileName)
{
}

FileResult TIniFile::load()
{
    clear();
    m_encoding = Encoding::Utf8;
    QFileInfo info(m_fileName);
    if (!info.exists())
        return {};
    if (info.isDir())
        return FileResult::fail(FileFailure::CannotRead, u"it is a folder"_s);
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return FileResult::fail(FileFailure::CannotRead, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FileResult::fail(FileFailure::CannotRead, file.errorString());
    if (!setBytes(bytes)) {
        clear();
        m_encoding = Encoding::Utf8;
        return FileResult::fail(FileFailure::Damaged, u"its bytes are no settings"_s);
    }
    return {};
}

FileResult TIniFile::updateFile() const
{
    // Never in place: a write that fails halfway would leave the settings cut short.
    const TSaveResult saved = saveFileBytes(m_fileName, toBytes(), DirectWrite::Refused);
    if (!saved.ok())
        return FileResult::fail(FileFailure::CannotWrite, saved.error);
    return {};
}

FileResult TIniFile::checkWritable() const
{
    QSaveFile file(m_fileName); // not committed: its temporary file goes with it
    if (!file.open(QIODevice::WriteOnly))
        return FileResult::fail(FileFailure::CannotWrite, file.errorString());
    file.cancelWriting();
    return {};
}

QByteArray TIniFile::toBytes() const
{
    QString text;
    for (const Section &section : m_sections) {
        text += u'[';
        text += section.name;
        text += u"]\n"_s;
        for (const Line &line : section.lines) {
            if (line.isEntry) {
                text += line.key;
                text += u'=';
            }
            text += line.value;
            text += u'\n';
        }
        text += u'\n';
    }
    QStringEncoder encoder(converterOf(m_encoding));
    QByteArray bytes = byteOrderMark(m_encoding);
    bytes += QByteArray(encoder(text));
    return bytes;
}

bool TIniFile::setBytes(const QByteArray &bytes)
{
    clear();
    bool undecodable = false;
    const QString text = decodeFile(bytes, m_encoding, undecodable);

    Section *current = nullptr;
    bool anyLine = false;
    for (const QString &rawLine : rtl::splitLines(text)) {
        const QString line = rtl::trim(rawLine);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        anyLine = true;
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = rtl::trim(QStringView(line).sliced(1, line.size() - 2));
            // A section written twice ("[main] ... [MAIN]") continues the first one, so no entry is lost.
            current = findSection(name);
            if (!current)
                current = &addSection(name);
            continue;
        }
        if (!current)
            continue; // lines before the first section have no place in the file
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            current->lines.push_back(Line{QString(), line, false}); // kept as it is: "orphan line"
            continue;
        }
        addEntry(*current, rtl::trim(QStringView(line).first(eq)), rtl::trim(QStringView(line).sliced(eq + 1)));
    }
    // No text editor writes a zero character; an empty file, or one of comments, is a settings file yet to be filled.
    return !undecodable && !text.contains(QChar(0)) && (!anyLine || !m_sections.empty());
}

bool TIniFile::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool TIniFile::valueExists(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    return s && findEntry(*s, key);
}

QStringList TIniFile::keys(const QString &section) const
{
    QStringList result;
    if (const Section *s = findSection(section)) {
        for (const Line &line : s->lines) {
            if (line.isEntry)
                result.append(line.key);
        }
    }
    return result;
}

bool TIniFile::tryReadString(const QString &section, const QString &key, QString &value) const
{
    const Section *s = findSection(section);
    const Line *entry = s ? findEntry(*s, key) : nullptr;
    if (!entry)
        return false;
    value = entry->value;
    return true;
}

QString TIniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    QString value;
    return tryReadString(section, key, value) ? value : defaultValue;
}

bool TIniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    Section *s = findSection(section);
    if (!s)
        s = &addSection(section);
    if (auto *entry = const_cast<Line *>(findEntry(*s, key))) {
        entry->key = key;
        entry->value = value;
    } else {
        addEntry(*s, key, value);
    }
    return true;
}

void TIniFile::deleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    const EntryKey k{s, folded(key)};
    const auto hit = m_entryIndex.find(k);
    if (hit == m_entryIndex.end())
        return;
    const Lines::iterator first = *hit;
    m_entryIndex.erase(hit);
    const Lines::iterator after = s->lines.erase(first);
    if (!s->repeatedKeys)
        return;
    // The next entry of the same key now answers for it, as a scan from the top would find it.
    for (auto it = after; it != s->lines.end(); ++it) {
        if (it->isEntry && folded(it->key) == k.second) {
            m_entryIndex.insert(k, it);
            return;
        }
    }
}

void TIniFile::eraseSection(const QString &section)
{
    const auto hit = m_sectionIndex.find(folded(section));
    if (hit == m_sectionIndex.end())
        return;
    const Sections::iterator s = *hit;
    for (const Line &line : s->lines) {
        if (line.isEntry)
            m_entryIndex.remove(EntryKey{&*s, folded(line.key)});
    }
    m_sectionIndex.erase(hit);
    m_sections.erase(s);
}

void TIniFile::clear()
{
    m_entryIndex.clear();
    m_sectionIndex.clear();
    m_sections.clear();
}

TIniFile::Section *TIniFile::findSection(const QString &name)
{
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

const TIniFile::Section *TIniFile::findSection(const QString &name) const
{
    const auto hit = m_sectionIndex.constFind(folded(name));
    return hit == m_sectionIndex.constEnd() ? nullptr : &**hit;
}

TIniFile::Section &TIniFile::addSection(const QString &name)
{
    m_sections.push_back(Section{name, {}, false});
    const Sections::iterator added = std::prev(m_sections.end());
    m_sectionIndex.insert(folded(name), added);
    return *added;
}

const TIniFile::Line *TIniFile::findEntry(const Section &section, const QString &key) const
{
    const auto hit = m_entryIndex.constFind(EntryKey{&section, folded(key)});
    return hit == m_entryIndex.constEnd() ? nullptr : &**hit;
}

void TIniFile::addEntry(Section &section, const QString &key, const QString &value)
{
    section.lines.push_back(Line{key, value, true});
    EntryKey k{&section, folded(key)};
    if (m_entryIndex.contains(k))
        section.repeatedKeys = true; // the first one keeps answering
    else
        m_entryIndex.insert(std::move(k), std::prev(section.lines.end()));
}
