#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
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


} // namespace

TIniFile::TIniFile(const QString &fileName)
    : m_fileName(fileName)
{
}

bool TIniFile::load(QString *error)
{
    clear();
    m_encoding = Encoding::Utf8;
    QFileInfo info(m_fileName);
    if (!info.exists())
        return true;
    QFile file(m_fileName);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = info.isDir() ? u"%1 is a folder"_s.arg(m_fileName) : file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    setBytes(bytes);
    return true;
}

bool TIniFile::updateFile(QString *error) const
{
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = toBytes();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

QByteArray TIniFile::toBytes() const
{
    QString text;
    for (const Section &section : m_sections) {
        text += u'[' + section.name + u"]\n"_s;
        for (const Line &line : section.lines) {
            if (line.isEntry)
                text += line.key + u'=' + line.value + u'\n';
            else
                text += line.value + u'\n';
        }
        text += u'\n';
    }
    QStringEncoder encoder(converterOf(m_encoding));
    QByteArray bytes = byteOrderMark(m_encoding);
    bytes += QByteArray(encoder(text));
    return bytes;
}

void TIniFile::setBytes(const QByteArray &bytes)
{
    clear();
    m_encoding = Encoding::Utf8;
    QByteArrayView body(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        body = body.sliced(3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        m_encoding = Encoding::Utf16LE;
        body = body.sliced(2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        m_encoding = Encoding::Utf16BE;
        body = body.sliced(2);
    }
    QStringDecoder decoder(converterOf(m_encoding), QStringConverter::Flag::Stateless);
    const QString text = decoder(body);

    Section *current = nullptr;
    for (const QString &rawLine : rtl::splitLines(text)) {
        const QString line = rtl::trim(rawLine);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = rtl::trim(QStringView(line).sliced(1, line.size() - 2));
            // A section written twice ("[main] ... [MAIN]") continues the first one, so no entry is lost.
            current = findSection(name);
            if (!current) {
                m_sections.push_back(Section{name, {}});
                current = &m_sections.back();
            }
            continue;
        }
        if (!current)
            continue; // lines before the first section have no place in the file
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            current->lines.push_back(Line{QString(), line, false}); // kept as it is: "orphan line"
            continue;
        }
        current->lines.push_back(Line{rtl::trim(QStringView(line).first(eq)), rtl::trim(QStringView(line).sliced(eq + 1)), true});
    }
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
    if (!s) {
        m_sections.push_back(Section{section, {}});
        s = &m_sections.back();
    }
    if (auto *entry = const_cast<Line *>(findEntry(*s, key))) {
        entry->key = key;
        entry->value = value;
    } else {
        s->lines.push_back(Line{key, value, true});
    }
    return true;
}

void TIniFile::deleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    if (const Line *entry = findEntry(*s, key))
        s->lines.erase(s->lines.begin() + (entry - s->lines.data()));
}

void TIniFile::eraseSection(const QString &section)
{
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        if (sameName(it->name, section)) {
            m_sections.erase(it);
            return;
        }
    }
}

void TIniFile::clear()
{
    m_sections.clear();
}

TIniFile::Section *TIniFile::findSection(const QString &name)
{
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

const TIniFile::Section *TIniFile::findSection(const QString &name) const
{
    for (const Section &section : m_sections) {
        if (sameName(section.name, name))
            return &section;
    }
    return nullptr;
}

const TIniFile::Line *TIniFile::findEntry(const Section &section, const QString &key)
{
    for (const Line &line : section.lines) {
        if (line.isEntry && sameName(line.key, key))
            return &line;
    }
    return nullptr;
}
