/*
 * Text helpers with the run-time's rules: 1-based positions, trimming of every character up to
 * U+0020, ASCII-only and locale case handling, line splitting, file extensions, and quoted or
 * delimited lists. quoted and extractQuoted handle quoting, which splitDelimited and joinDelimited
 * build on; splitDelimited and extractQuoted stop at the first NUL through endOfText.
 */
#include "RtlText.h"

#include <algorithm>

namespace rtl {

namespace {
inline bool blank(QChar c)
{
    // Takes every control character as well as the space.
    return c.unicode() <= 0x20;
}
inline bool endOfText(QStringView s, qsizetype i)
{
    // the run-time reads texts as NUL-terminated buffers here
    return i >= s.size() || s[i].unicode() == 0;
}
} // namespace

QStringView trimView(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QString trim(QStringView s)
{
    return trimView(s).toString();
}

QString trim(const QString &s)
{
    const QStringView t = trimView(s);
    // Compares sizes only: trimming never adds characters, so equal size means nothing went.
    return t.size() == s.size() ? s : t.toString(); // shared, not copied, when nothing goes
}

QString trimLeft(QStringView s)
{
    qsizetype b = 0;
    while (b < s.size() && blank(s[b]))
        ++b;
    return s.mid(b).toString();
}

QString trimRight(QStringView s)
{
    qsizetype e = s.size();
    while (e > 0 && blank(s[e - 1]))
        --e;
    return s.left(e).toString();
}

QString upperAscii(QStringView s)
{
    QString r = s.toString();
    for (QChar &c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return r;
}

QString lowerAscii(QStringView s)
{
    QString r = s.toString();
    for (QChar &c : r)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return r;
}

bool sameTextAscii(QStringView a, QStringView b)
{
    // Unequal lengths answer false before either text is converted.
    return a.size() == b.size() && upperAscii(a) == upperAscii(b);
}

QString upperLocale(const QString &s)
{
    return s.toUpper();
}

QString lowerLocale(const QString &s)
{
    return s.toLower();
}

bool sameTextLocale(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool holdsEither(QStringView s, char16_t a, char16_t b)
{
    const char16_t *p = s.utf16();
    unsigned found = 0;
    // ORs each comparison instead of returning at the first match.
    for (qsizetype i = 0; i < s.size(); ++i)
        found |= unsigned(p[i] == a) | unsigned(p[i] == b);
    return found != 0;
}

qsizetype pos(QStringView sub, QStringView s, qsizetype from)
{
    // A start past the end finds nothing; pos("b", "abc") searches from index 0 and returns 2.
    if (sub.isEmpty() || from < 1 || from > s.size())
        return 0;
    const qsizetype i = s.indexOf(sub, from - 1);
    return i < 0 ? 0 : i + 1;
}

QString copy(QStringView s, qsizetype index, qsizetype count)
{
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return {};
    // The count is cut to what remains: copy("abcde", 4, 10) gives "de".
    return s.mid(index - 1, std::min(count, s.size() - index + 1)).toString();
}

void remove(QString &s, qsizetype index, qsizetype count)
{
    if (index < 1 || index > s.size() || count <= 0)
        return;
    s.remove(index - 1, std::min(count, s.size() - index + 1));
}

void insert(QString &s, const QString &what, qsizetype index)
{
    // An index of 0 inserts at the front, one past the end appends.
    index = std::clamp<qsizetype>(index, 1, s.size() + 1);
    s.insert(index - 1, what);
}

QString replace(const QString &s, const QString &oldPattern, const QString &newPattern, int flags)
{
    if (oldPattern.isEmpty())
        return s;
    const Qt::CaseSensitivity cs = (flags & IgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    qsizetype i = s.indexOf(oldPattern, 0, cs);
    // most texts hold no pattern: the text itself, shared, and no copy of a text that may be a whole line
    if (i < 0)
        return s.isEmpty() ? QString() : s;
    QString result;
    result.reserve(s.size() + std::max<qsizetype>(newPattern.size() - oldPattern.size(), 0));
    qsizetype from = 0;
    while (i >= 0) {
        result += QStringView(s).mid(from, i - from);
        result += newPattern;
        from = i + oldPattern.size();
        // Without ReplaceAll the loop stops after the first replacement.
        if (!(flags & ReplaceAll))
            break;
        // The search resumes after the replaced text, so a new pattern that holds the old one is
        // not replaced again.
        i = s.indexOf(oldPattern, from, cs);
    }
    result += QStringView(s).mid(from);
    return result;
}

bool startsTextLocale(QStringView sub, QStringView s)
{
    return s.startsWith(sub, Qt::CaseInsensitive);
}

bool endsTextLocale(QStringView sub, QStringView s)
{
    return s.endsWith(sub, Qt::CaseInsensitive);
}

bool containsTextLocale(QStringView s, QStringView sub)
{
    return s.contains(sub, Qt::CaseInsensitive);
}

namespace {

// The first position at or after i that holds LF or CR; n when none does.
qsizetype nextBreak(const char16_t *d, qsizetype i, qsizetype n)
{
    return std::find_if(d + i, d + n, [](char16_t c) { return c == u'\n' || c == u'\r'; }) - d;
}

} // namespace

QStringList splitLines(QStringView text)
{
    QStringList lines;
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        const qsizetype i = nextBreak(data, start, n);
        // "a\n\nb" gives "a", "" and "b"; a last break only moves start to n, adding no line.
        lines.append(QString(reinterpret_cast<const QChar *>(data + start), i - start));
        start = i + 1;
        // A CR directly followed by LF is one break.
        if (i + 1 < n && data[i] == u'\r' && data[i + 1] == u'\n')
            ++start;
    }
    return lines;
}

namespace {

// The extension's start in path (its last dot after the last folder separator), -1 when it has none.
qsizetype extensionStart(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    // lastIndexOf gives -1 without a '/', so any dot counts then; "dir.x/file" has none, "file."
    // has ".". Only '/' separates folders here.
    return dot > path.lastIndexOf(u'/') ? dot : -1;
}

} // namespace

QString extractFileExt(const QString &path)
{
    const qsizetype dot = extensionStart(path);
    return dot < 0 ? QString() : path.mid(dot);
}

QString changeFileExt(const QString &path, const QString &extension)
{
    const qsizetype dot = extensionStart(path);
    // Without an extension the new one is appended to the whole path.
    return (dot < 0 ? path : path.left(dot)) + extension;
}

QString quoted(QStringView s, QChar quote)
{
    QString r;
    r.reserve(s.size() + 2);
    r += quote;
    for (const QChar c : s) {
        r += c;
        if (c == quote)
            r += quote;
    }
    r += quote;
    return r;
}

QString extractQuoted(QStringView s, qsizetype &i, QChar quote)
{
    // When s[i] is not the quote, i stays where it is and the result is empty.
    if (endOfText(s, i) || s[i] != quote)
        return {};
    ++i;
    QString r;
    while (!endOfText(s, i)) {
        if (s[i] == quote) {
            // A doubled quote inside is one quote character, not the end.
            if (!endOfText(s, i + 1) && s[i + 1] == quote) {
                r += quote;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        r += s[i++];
    }
    return r;
}

QStringList splitDelimited(QStringView text, QChar delimiter, QChar quote, bool strict)
{
    QStringList items;
    qsizetype p = 0;
    auto skipBlanks = [&] {
        while (!strict && !endOfText(text, p) && blank(text[p]))
            ++p;
    };
    // Without strict, blanks are skipped around items, and a blank ends an unquoted item, so "a b"
    // gives two items.
    skipBlanks();
    while (!endOfText(text, p)) {
        if (!quote.isNull() && text[p] == quote) {
            items << extractQuoted(text, p, quote);
        } else {
            const qsizetype start = p;
            while (!endOfText(text, p) && text[p] != delimiter && (strict || !blank(text[p])))
                ++p;
            items << text.mid(start, p - start).toString();
        }
        skipBlanks();
        // A delimiter at the end of the text adds an empty last item: "a," gives "a" and "".
        if (!endOfText(text, p) && text[p] == delimiter) {
            if (endOfText(text, p + 1))
                items << QString();
            // Steps over the delimiter and, without strict, the blanks after it.
            do {
                ++p;
            } while (!strict && !endOfText(text, p) && blank(text[p]));
        }
    }
    return items;
}

QString joinDelimited(const QStringList &items, QChar delimiter, QChar quote, bool strict)
{
    // A lone empty item is written as two quotes, so that splitting reads back one item rather
    // than none.
    if (items.size() == 1 && items.first().isEmpty())
        return QString(2, quote);
    QString r;
    for (qsizetype n = 0; n < items.size(); ++n) {
        const QString &item = items[n];
        bool needsQuote = false;
        for (const QChar c : item) {
            // Items holding the quote, the delimiter, a NUL or, without strict, a blank are
            // quoted, since splitDelimited would cut them otherwise.
            if (c == quote || c == delimiter || (!strict && blank(c)) || c.unicode() == 0) {
                needsQuote = true;
                break;
            }
        }
        if (n)
            r += delimiter;
        r += needsQuote ? quoted(item, quote) : item;
    }
    return r;
}

} // namespace rtl
