#include "TextFile.h"

#include <algorithm>
#include <limits>

#include <QFile>
#include <QStringDecoder>


#include "CodePage.h"
#include "RtlText.h"

namespace textfile {

namespace {

bool isUnicodeEncoding(const QString &name)
{
    return name.startsWith(QLatin1String("UTF-"), Qt::CaseInsensitive)
           || name.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}

bool isUtf16(const QString &name)
{
    return name.startsWith(QLatin1String("UTF-16"), Qt::CaseInsensitive);
}

bool isUtf8(const QString &name)
{
    return name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}

// The first position at or after i that holds LF or CR; n when none does. Blocks without a break, most of a line,
// are passed over by a plain loop the compiler makes wide.
qsizetype nextBreak(const uchar *d, qsizetype i, qsizetype n)
{
    constexpr qsizetype kBlock = 32;
    for (; i + kBlock <= n; i += kBlock) {
        unsigned found = 0;
        for (qsizetype j = 0; j < kBlock; ++j)
            found |= unsigned(d[i + j] == '\n') | unsigned(d[i + j] == '\r');
        if (found != 0)
            break;
    }
    return std::find_if(d + i, d + n, [](uchar b) { return b == '\n' || b == '\r'; }) - d;
}

// Whether s[0, n) is all ASCII: every byte looked at without a branch, so the compiler takes several at a time.
bool isAscii(const uchar *s, qsizetype n)
{
    uchar high = 0;
    for (qsizetype i = 0; i < n; ++i)
        high |= s[i];
    return high < 0x80;
}

void decodeBytes(const TSingleByteCodePage &table, const uchar *s, qsizetype n, char16_t *out)
{
    // the code pages with a table read ASCII as ASCII, so most lines are only widened
    if (table.asciiAsAscii && isAscii(s, n)) {
        std::copy(s, s + n, out);
        return;
    }
    std::transform(s, s + n, out, [&table](uchar b) { return table.toUnicode[b]; });
}

// Decodes UTF-8 into out, which has room for n units; the units written, or -1 where the bytes are no valid
// UTF-8 (overlong forms, surrogates, beyond U+10FFFF, cut short).
qsizetype decodeUtf8(QStringDecoder &decoder, const uchar *s, qsizetype n, char16_t *out)
{
    // most lines are ASCII, which is its own UTF-16
    if (isAscii(s, n)) {
        std::copy(s, s + n, out);
        return n;
    }
    decoder.resetState();
    QChar *end = decoder.appendToBuffer(reinterpret_cast<QChar *>(out),
                                        QByteArrayView(reinterpret_cast<const char *>(s), n));
    return decoder.hasError() ? -1 : end - reinterpret_cast<QChar *>(out);
}

// Lines out of bytes as they come: CR and LF are bytes of their own in UTF-8 and in the code pages with a table,
// never part of a longer character, so a line is decoded once it is whole.
class LineDecoder
{
public:
    // With tryUtf8 a single-byte file is read as UTF-8 for as long as it is valid UTF-8.
    LineDecoder(const TSingleByteCodePage *table, const std::function<void(QString &)> &take, bool tryUtf8 = false)
        : m_table(table)
        , m_take(take)
        , m_tryUtf8(tryUtf8 && table)
    {
    }

    // Decodes the whole lines at the start of d[0, n), all of it at the end; the bytes used. Stops at the first
    // line that is no valid UTF-8.
    qsizetype decode(const uchar *d, qsizetype n, bool end)
    {
        qsizetype start = 0;
        while (start < n && !m_invalid && !m_restart) {
            const qsizetype at = nextBreak(d, start + m_searched, n);
            // a CR last may be the first half of CR LF
            if (!end && (at == n || (at == n - 1 && d[at] == '\r'))) {
                m_searched = at - start;
                break;
            }
            m_searched = 0;
            appendLine(d + start, at - start);
            start = at + 1;
            if (at + 1 < n && d[at] == '\r' && d[at + 1] == '\n')
                ++start;
        }
        return std::min(start, n);
    }

    bool invalid() const { return m_invalid; }
    // Read as UTF-8 so far, a character of more than one byte among it, and then bytes that are no UTF-8: every
    // line is to be read again in the code page.
    bool restart() const { return m_restart; }
    // Whether the lines were read as UTF-8.
    bool readAsUtf8() const { return !m_table || (m_tryUtf8 && m_multiByte); }

private:
    void appendLine(const uchar *s, qsizetype length)
    {
        QString line(length, Qt::Uninitialized);
        if (length > 0) {
            char16_t *out = reinterpret_cast<char16_t *>(line.data());
            if (m_tryUtf8) {
                const qsizetype units = decodeUtf8(m_utf8, s, length, out);
                if (units >= 0) {
                    m_multiByte = m_multiByte || units < length;
                    keepUtf8(line, length, units);
                    m_take(line);
                    return;
                }
                if (m_multiByte) {
                    m_restart = true;
                    return;
                }
                // ASCII so far, which the code page reads alike: the rest goes on in the code page
                m_tryUtf8 = false;
            }
            if (m_table) {
                decodeBytes(*m_table, s, length, out);
            } else {
                const qsizetype units = decodeUtf8(m_utf8, s, length, out);
                if (units < 0) {
                    m_invalid = true;
                    return;
                }
                keepUtf8(line, length, units);
            }
        }
        m_take(line);
    }

    static void keepUtf8(QString &line, qsizetype length, qsizetype units)
    {
        if (units < length)
            line.truncate(units);
        // lines of mostly longer characters would keep room for twice or three times their text
        if (units < length - length / 4)
            line.squeeze();
    }

    const TSingleByteCodePage *m_table; // none: UTF-8
    // a byte-order mark inside the text is a character of it
    QStringDecoder m_utf8{QStringConverter::Utf8,
                          QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
    const std::function<void(QString &)> &m_take;
    qsizetype m_searched = 0; // how far the line not yet whole was searched for its break
    bool m_invalid = false;
    bool m_tryUtf8 = false;
    bool m_multiByte = false;
    bool m_restart = false;
};

// Whether the bytes of an encoding can be decoded line by line as they come, and the table that does it.
bool decodesByLine(const QString &name, const TSingleByteCodePage *&table)
{
    table = isUtf8(name) ? nullptr : singleByteCodePage(name);
    return table || isUtf8(name);
}

QString utf16Name(QStringConverter::Encoding encoding)
{
    return encoding == QStringConverter::Utf16BE ? QStringLiteral("UTF-16BE") : QStringLiteral("UTF-16LE");
}

// What looksLikeText allows below a space: TAB, LF, FF, CR and the old end-of-file mark.
bool isTextControl(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == 0x1A;
}

// looksLikeText for UTF-16 bytes after their mark, told from the units of the same head: a mark, or zeros, say
// nothing about what the units hold.
bool utf16LooksLikeText(QByteArrayView payload, QStringConverter::Encoding encoding)
{
    const qsizetype units = std::min<qsizetype>(payload.size(), 64 * 1024) / 2;
    const bool little = encoding == QStringConverter::Utf16LE;
    const auto *d = reinterpret_cast<const uchar *>(payload.data());
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t c = little ? char16_t(d[2 * i] | d[2 * i + 1] << 8) : char16_t(d[2 * i] << 8 | d[2 * i + 1]);
        if (c < 0x20 && !isTextControl(c))
            return false;
    }
    return true;
}

// looksLikeText on the head of a file. Bytes that are UTF-16 by their mark or their zeros (told) have their units
// looked at; a file of a mark alone is as empty as one without bytes.
bool headLooksLikeText(QByteArrayView head, qsizetype markLength, const QString &told)
{
    const QByteArrayView payload = head.sliced(markLength);
    if (payload.isEmpty())
        return true;
    if (isUtf16(told))
        return utf16LooksLikeText(payload, told == u"UTF-16BE" ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
    return looksLikeText(head);
}

} // namespace

QString ansiCodePageName()
{
    return QStringLiteral("windows-1252");
}

QString byteOrderMarkEncoding(QByteArrayView bytes, qsizetype *markLength)
{
    auto at = [&](qsizetype i) { return uchar(bytes[i]); };
    QString name;
    qsizetype length = 0;
    if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        name = QStringLiteral("UTF-8");
        length = 3;
    } else if (bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) {
        name = QStringLiteral("UTF-16LE");
        length = 2;
    } else if (bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) {
        name = QStringLiteral("UTF-16BE");
        length = 2;
    }
    if (markLength)
        *markLength = length;
    return name;
}

TextFileFailure decodeText(QByteArrayView bytes, const QString &encodingName, QString &text, QString *usedEncoding)
{
    qsizetype markLength = 0;
    QString name = byteOrderMarkEncoding(bytes, &markLength);
    if (name.isEmpty())
        name = encodingName;
    if (usedEncoding)
        *usedEncoding = name;

    // The mark is gone already; a second one is text, so the decoder must not eat it.
    const QByteArray latinName = name.toLatin1();
    QStringDecoder decoder(latinName.constData(),
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return TextFileFailure::UnknownEncoding;
    const QByteArrayView payload = bytes.sliced(markLength);
    if (isUtf16(name) && payload.size() % 2 != 0)
        return TextFileFailure::CannotDecode;
    QString decoded = decoder.decode(payload);
    if (decoder.hasError() && isUnicodeEncoding(name))
        return TextFileFailure::CannotDecode;
    text = std::move(decoded);
    return TextFileFailure::None;
}

TextFileFailure decodeLines(QByteArrayView bytes, const QString &encodingName, QStringList &lines,
                            QString *usedEncoding)
{
    qsizetype markLength = 0;
    QString name = byteOrderMarkEncoding(bytes, &markLength);
    if (name.isEmpty())
        name = encodingName;
    const TSingleByteCodePage *table = nullptr;
    if (!decodesByLine(name, table)) {
        QString text;
        const TextFileFailure failure = decodeText(bytes, encodingName, text, usedEncoding);
        if (failure == TextFileFailure::None)
            lines = rtl::splitLines(text);
        return failure;
    }
    if (usedEncoding)
        *usedEncoding = name;
    QStringList result;
    const std::function<void(QString &)> append = [&result](QString &line) { result.append(std::move(line)); };
    LineDecoder decoder(table, append);
    decoder.decode(reinterpret_cast<const uchar *>(bytes.data()) + markLength, bytes.size() - markLength, true);
    if (decoder.invalid())
        return TextFileFailure::CannotDecode;
    lines = std::move(result);
    return TextFileFailure::None;
}

bool readFileBytes(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // A pipe or a device reports 0: read on until the end.
    QByteArray data = size > 0 ? file.read(size) : file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    if (size > 0 && data.size() != size)
        return false;
    bytes = std::move(data);
    return true;
}

TextFileLines readTextFileLines(const QString &path, const QString &encodingName, UnmarkedText unmarked)
{
    TextFileLines result;
    result.failure = readTextFileLines(
        path, encodingName, [&result](QString &line) { result.lines.append(std::move(line)); }, &result.encoding,
        unmarked, [&result] { result.lines.clear(); });
    if (!result.ok())
        result.lines.clear();
    return result;
}

namespace {

// One read of the file for readTextFileLines. With tryUtf8 unmarked bytes are read as UTF-8 for as long as they are
// valid UTF-8; again is set when they turn out to be none after a character of more than one byte, and every line
// is then to be read once more in the code page.
TextFileFailure readOnce(const QString &path, const QString &encodingName,
                         const std::function<void(QString &line)> &take, QString *usedEncoding, UnmarkedText unmarked,
                         bool tryUtf8, bool &again)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TextFileFailure::CannotRead;
    // Read in pieces that stay in the cache, decoded as they come: the whole file is never held as bytes.
    constexpr qsizetype Piece = 256 * 1024;
    // What the bytes are told by: the encoding of unmarked ones, and whether they are text at all.
    constexpr qsizetype Sample = 64 * 1024;
    const bool recognise = unmarked == UnmarkedText::Recognised;
    const qint64 size = file.size();
    // A pipe or a device reports 0: read on until the end.
    qint64 left = size > 0 ? size : std::numeric_limits<qint64>::max();
    QByteArray buffer;
    qsizetype start = 0; // the bytes not used yet: buffer[start, filled)
    qsizetype filled = 0;
    bool ended = false;
    bool failed = false;
    // More bytes after the ones not used yet; false at the end or on an error.
    auto readMore = [&]() {
        if (left == 0 || ended)
            return false;
        if (start > 0 && buffer.size() - filled < Piece) {
            std::copy(buffer.constData() + start, buffer.constData() + filled, buffer.data());
            filled -= start;
            start = 0;
        }
        if (buffer.size() - filled < Piece)
            buffer.resize(std::max(filled + Piece, buffer.size() * 2));
        const qint64 got = file.read(buffer.data() + filled, std::min<qint64>(buffer.size() - filled, left));
        if (got <= 0) {
            failed = got < 0;
            ended = true;
            return false;
        }
        filled += qsizetype(got);
        left -= got;
        return true;
    };
    auto wholeRead = [&]() { return !failed && file.error() == QFileDevice::NoError && (size == 0 || left == 0); };

    while (filled < (recognise ? Sample : 3) && readMore()) {
    }
    const QByteArrayView head(buffer.constData(), filled);
    qsizetype markLength = 0;
    QString name = byteOrderMarkEncoding(head, &markLength);
    bool unmarkedUnicode = false;
    if (name.isEmpty() && recognise) {
        if (const std::optional<QStringConverter::Encoding> utf16 = unmarkedUtf16(head)) {
            name = utf16Name(*utf16);
            unmarkedUnicode = true;
        }
    }
    // whatever encoding is asked for: a binary file read in any of them gives no statement
    if (recognise && !headLooksLikeText(head, markLength, name))
        return TextFileFailure::NotText;
    if (name.isEmpty())
        name = encodingName;
    const TSingleByteCodePage *table = nullptr;
    if (!decodesByLine(name, table)) {
        while (readMore()) {
        }
        if (!wholeRead())
            return TextFileFailure::CannotRead;
        buffer.truncate(filled);
        QStringList lines;
        const TextFileFailure failure = decodeLines(buffer, unmarkedUnicode ? name : encodingName, lines, usedEncoding);
        buffer = QByteArray();
        for (QString &line : lines)
            take(line);
        return failure;
    }

    LineDecoder decoder(table, take, recognise && tryUtf8 && markLength == 0);
    start = markLength;
    auto decodeRead = [&](bool end) {
        // after a line that is no UTF-8 the rest is read only to tell a file that cannot be read
        if (!decoder.invalid() && !decoder.restart())
            start += decoder.decode(reinterpret_cast<const uchar *>(buffer.constData()) + start, filled - start, end);
        else
            start = filled;
    };
    do {
        decodeRead(false);
    } while (!decoder.restart() && readMore());
    if (decoder.restart()) {
        again = true;
        return TextFileFailure::None;
    }
    decodeRead(true);
    if (!wholeRead())
        return TextFileFailure::CannotRead;
    if (usedEncoding)
        *usedEncoding = decoder.readAsUtf8() ? QStringLiteral("UTF-8") : name;
    return decoder.invalid() ? TextFileFailure::CannotDecode : TextFileFailure::None;
}

} // namespace

TextFileFailure readTextFileLines(const QString &path, const QString &encodingName,
                                  const std::function<void(QString &line)> &take, QString *usedEncoding,
                                  UnmarkedText unmarked, const std::function<void()> &restart)
{
    bool again = false;
    const TextFileFailure failure = readOnce(path, encodingName, take, usedEncoding, unmarked, true, again);
    if (!again)
        return failure;
    if (restart)
        restart();
    // in the code page from the first line on; the head is told as before, so the same bytes are refused
    return readOnce(path, encodingName, take, usedEncoding, unmarked, false, again);
}

std::optional<QStringConverter::Encoding> unmarkedUtf16(QByteArrayView bytes)
{
    qsizetype even = 0;
    qsizetype odd = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0')
            ++(i % 2 ? odd : even);
    }
    const auto oneSided = [&bytes](qsizetype zeros, qsizetype other) {
        return zeros > 2 * other && zeros * 8 >= bytes.size(); // a zero in at least every fourth character
    };
    if (oneSided(odd, even))
        return QStringConverter::Utf16LE;
    if (oneSided(even, odd))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

bool looksLikeText(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return false;
    qsizetype markLength = 0;
    const QString mark = byteOrderMarkEncoding(bytes, &markLength);
    if (isUtf16(mark))
        return true;
    const QByteArrayView head = bytes.sliced(markLength).first(qMin<qsizetype>(bytes.size() - markLength, 64 * 1024));
    if (head.isEmpty())
        return false;
    for (char ch : head) {
        const uchar c = uchar(ch);
        if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0x1A)
            continue;
        return false;
    }
    return true;
}

} // namespace textfile
