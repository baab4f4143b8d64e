#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Text services with the run-time library's exact rules, which differ from Qt's own in ways that change results.
// Positions are 1-based where the run-time counts so; 0 means "not found".
namespace rtl {

// Drops every character up to U+0020 at the ends (QString::trimmed also drops U+00A0 and keeps control characters).
QString trim(QStringView s);
QString trim(const QString &s); // the same text, shared, when there is nothing to trim
// The same without a copy.
QStringView trimView(QStringView s);
QString trimLeft(QStringView s);
QString trimRight(QStringView s);

// a..z only: positions stay aligned with the original text.
QString upperAscii(QStringView s);
QString lowerAscii(QStringView s);
bool sameTextAscii(QStringView a, QStringView b);
// The locale's rules (Unicode case mapping): é becomes É.
QString upperLocale(const QString &s);
QString lowerLocale(const QString &s);
bool sameTextLocale(QStringView a, QStringView b);

// 1-based position of sub in s at or after from, 0 when absent or when sub is empty.
qsizetype pos(QStringView sub, QStringView s, qsizetype from = 1);
// Whether the text holds a or b; every character is looked at, without a branch per character, so the compiler takes
// several at a time (the cells and lines asked are short).
bool holdsEither(QStringView s, char16_t a, char16_t b);
// 1-based substring; a start below 1 counts as 1, a negative count gives nothing.
QString copy(QStringView s, qsizetype index, qsizetype count);
// Removes count characters from the 1-based index; out-of-range parts are ignored.
void remove(QString &s, qsizetype index, qsizetype count);
// Inserts at a 1-based index, clamped to the text.
void insert(QString &s, const QString &what, qsizetype index);

enum ReplaceFlag {
    ReplaceFirst = 0,
    ReplaceAll = 1,
    IgnoreCase = 2, // the locale's case rules
};
// An empty pattern leaves the text as it is.
QString replace(const QString &s, const QString &oldPattern, const QString &newPattern, int flags);

bool startsTextLocale(QStringView sub, QStringView s);
bool endsTextLocale(QStringView sub, QStringView s);
bool containsTextLocale(QStringView s, QStringView sub);

// String lists as text. Not strict: blanks and control characters also end an unquoted item, and are skipped
// around items. Quoted items keep everything, with doubled quotes read as one.
QStringList splitDelimited(QStringView text, QChar delimiter, QChar quote = u'"', bool strict = false);
QString joinDelimited(const QStringList &items, QChar delimiter, QChar quote = u'"', bool strict = false);
inline QStringList splitCommaText(QStringView text)
{
    return splitDelimited(text, u',', u'"', false);
}
inline QString joinCommaText(const QStringList &items)
{
    return joinDelimited(items, u',', u'"', false);
}

// Lines as the run-time's string lists take a text: CR, LF or CRLF end a line; a last line break adds no line.
QStringList splitLines(QStringView text);

// File names as the run-time takes them: the extension is the text from the last dot after the last "/", dot
// included ("" without one); ChangeFileExt puts another in its place, or appends it.
QString extractFileExt(const QString &path);
QString changeFileExt(const QString &path, const QString &extension);

// "abc" -> "\"abc\"" with inner quotes doubled.
QString quoted(QStringView s, QChar quote = u'"');
// Reads a quoted text starting at s[i] (which must be the quote); i ends after the closing quote.
// Without a closing quote the rest of the text is taken.
QString extractQuoted(QStringView s, qsizetype &i, QChar quote = u'"');

} // namespace rtl
