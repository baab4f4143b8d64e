#pragma once

#include <ostream>

#include <QByteArray>
#include <QString>
#include <QStringList>

// GoogleTest shows both sides of a failed comparison of Qt texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << ']';
}
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << '"' << b.toStdString() << '"';
}
QT_END_NAMESPACE

namespace testsupport {

// Path of a fixture under tests/data.
QString dataPath(const QString &relative);
QByteArray readData(const QString &relative);

// A file's bytes; empty when it cannot be read.
QByteArray readFile(const QString &path);
// Writes the bytes as the whole file, replacing it; false (and a test failure) when that fails.
bool writeFile(const QString &path, const QByteArray &bytes);

// Sets the process-wide format settings to en_US-like values ("." decimal, "," thousands and list separator,
// "M/d/yyyy" short dates), so no result depends on the machine's locale.
void useUsFormatSettings();
// Same with "," as decimal separator, "." for thousands, ";" as list separator and "dd.MM.yyyy".
void useGermanFormatSettings();

} // namespace testsupport
