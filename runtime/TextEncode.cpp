/*
 * Encodes text into the bytes of a named encoding, with "?" for each character the encoding cannot
 * carry. CheckedEncoder takes one of three paths. UTF-8 goes straight through Qt's encoder. A code
 * page with a table is mapped unit by unit, with ASCII runs copied a block at a time. Any other
 * encoding is checked by encoding and decoding back, halving a failed piece. TEncodingFit only
 * asks whether a text fits, while TLineEncoder and encodeLines gather lines, each with LF, into
 * pieces of about chunkSize units before encoding them, so only one piece is held as text at a
 * time.
 */
#include "TextEncode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include <QStringDecoder>
#include <QStringEncoder>

#include "CodePage.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A half of a surrogate pair without its other half: no encoding writes it.
bool hasLoneSurrogate(QStringView text)
{
    // A high half followed by a low half is skipped as one pair; any other surrogate unit, such as
    // a low half alone or a high half at the end, makes the text unwritable.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

// Plain loops over a fixed block, which the compiler makes wide.
constexpr qsizetype AsciiBlock = 16;

bool isAsciiBlock(const char16_t *units)
{
    // The 16 units are 32 bytes, read as four 64-bit words. OR-ing them and masking bits 7 to 15
    // of every 16-bit lane finds any unit at or above 0x80, whatever the byte order.
    quint64 words[AsciiBlock / 4];
    std::memcpy(words, units, sizeof words);
    quint64 any = 0;
    for (const quint64 w : words)
        any |= w;
    return (any & 0xFF80FF80FF80FF80ull) == 0;
}

void narrowBlock(const char16_t *__restrict units, char *__restrict out)
{
    for (qsizetype k = 0; k < AsciiBlock; ++k)
        out[k] = static_cast<char>(units[k]);
}

// Lines are gathered into pieces of about this many UTF-16 units, so the document is never held twice as text.
constexpr qsizetype chunkSize = 64 * 1024;
// Below this size a piece that does not survive the round trip is taken character by character.
constexpr qsizetype smallPiece = 32;

// ICU writes its own substitute (0x1A, FC FC) or a look-alike for a character the code page lacks: only bytes that
// decode back to the very text are kept, the rest becomes "?".
bool roundTrip(QStringEncoder &encoder, QStringDecoder &decoder, QStringView text, QByteArray &bytes)
{
    bytes = encoder.encode(text);
    // Both converters are reset after each use, so one text's state does not carry into the next
    // round trip.
    encoder.resetState();
    const QString back = decoder.decode(bytes);
    decoder.resetState();
    // A substitute or look-alike decodes to some other character, so the comparison fails and the
    // caller writes "?".
    return back == text;
}

class CheckedEncoder
{
public:
    explicit CheckedEncoder(const QString &name)
        : m_encoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless)
        , m_decoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless)
        , m_unicode(name.compare(u"UTF-8"_s, Qt::CaseInsensitive) == 0)
    {
        // A table is looked up only for a valid converter that is not UTF-8. The ASCII shortcut is
        // allowed only if all 128 ASCII units map to themselves.
        if (isValid() && !m_unicode)
            m_table = singleByteCodePage(name);
        if (m_table) {
            m_asciiSame = true;
            for (char16_t c = 0; c < 0x80; ++c)
                m_asciiSame = m_asciiSame && m_table->fromUnicode[c] == static_cast<char>(c);
        }
    }

    bool isValid() const { return m_encoder.isValid() && m_decoder.isValid(); }

    // What encode would write without a "?" of its own making.
    bool holds(QStringView text)
    {
        if (m_unicode)
            return !hasLoneSurrogate(text);
        if (!m_table) {
            QByteArray bytes;
            return roundTrip(m_encoder, m_decoder, text, bytes);
        }
        const std::array<char, 0x10000> &table = m_table->fromUnicode;
        const char16_t *units = text.utf16();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = units[i];
            if (!QChar::isSurrogate(c)) {
                // A unit the code page lacks maps to '?', but a real '?' maps to itself and is not
                // counted as missing.
                if (table[c] == '?' && c != u'?')
                    return false;
                continue;
            }
            // Surrogates have no table entry. A whole pair is tried as one character by round
            // trip, and a lone half is tried alone. The i += n - 1 step, together with the loop's
            // ++i, steps over both units of a pair.
            const qsizetype n = QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(units[i + 1])
                                    ? 2
                                    : 1;
            QByteArray bytes;
            if (!roundTrip(m_encoder, m_decoder, text.sliced(i, n), bytes))
                return false;
            i += n - 1;
        }
        return true;
    }

    void encode(QStringView text, QByteArray &out)
    {
        if (m_unicode) {
            const qsizetype start = out.size();
            // requiredSpace gives room for the worst case; after appendToBuffer the array is cut
            // back to what was written.
            out.resize(start + m_encoder.requiredSpace(text.size()));
            char *end = m_encoder.appendToBuffer(out.data() + start, text);
            out.resize(end - out.constData());
        } else if (m_table) {
            encodeSingleBytes(text, out);
        } else {
            encodeChecked(text, out);
        }
    }

private:
    // The table gives what the round trip of each character gives; characters outside the basic plane (and lone
    // halves of a pair) take the round trip itself.
    void encodeSingleBytes(QStringView text, QByteArray &out)
    {
        const std::array<char, 0x10000> &table = m_table->fromUnicode;
        qsizetype at = out.size();
        // The array first grows by one byte per unit; only a surrogate whose round trip yields
        // more bytes than units needs more.
        out.resize(at + text.size());
        const char16_t *units = text.utf16();
        const qsizetype size = text.size();
        char *p = out.data() + at;
        for (qsizetype i = 0; i < size;) {
            if (m_asciiSame) {
                // runs of ASCII, a block at a time
                while (i + AsciiBlock <= size && isAsciiBlock(units + i)) {
                    narrowBlock(units + i, p);
                    p += AsciiBlock;
                    i += AsciiBlock;
                }
                if (i >= size)
                    break;
            }
            const char16_t c = units[i];
            if (!QChar::isSurrogate(c)) {
                *p++ = table[c];
                ++i;
                continue;
            }
            const qsizetype n = QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(units[i + 1]) ? 2
                                                                                                                 : 1;
            QByteArray bytes;
            if (!roundTrip(m_encoder, m_decoder, text.sliced(i, n), bytes))
                bytes = QByteArrayLiteral("?");
            // A resize may move the data, so the write position is kept as an offset and p is
            // rebuilt from it. For example, a pair (n = 2) encoding to 4 bytes grows out by 2.
            at = p - out.constData();
            if (bytes.size() > n) {
                out.resize(out.size() + bytes.size() - n);
                p = out.data() + at;
            }
            p = std::copy(bytes.cbegin(), bytes.cend(), p);
            i += n;
        }
        // This shrinks the array to the bytes written, since a pair that gave one byte or "?"
        // leaves room unused.
        out.resize(p - out.constData());
    }

    void encodeChecked(QStringView text, QByteArray &out)
    {
        QByteArray bytes;
        if (roundTrip(m_encoder, m_decoder, text, bytes)) {
            out += bytes;
            return;
        }
        // A failed piece is halved until it is at most 32 units, then checked character by
        // character. For example, 100 units become 50 + 50, then 25 + 25 each.
        if (text.size() <= smallPiece) {
            for (qsizetype i = 0; i < text.size();) {
                const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                            && text.at(i + 1).isLowSurrogate()
                                        ? 2
                                        : 1;
                if (roundTrip(m_encoder, m_decoder, text.mid(i, n), bytes))
                    out += bytes;
                else
                    out += '?';
                i += n;
            }
            return;
        }
        qsizetype mid = text.size() / 2;
        // Text here is longer than 32 units, so mid - 1 is valid. mid moves past a low half so
        // that a pair is never split between the halves.
        if (text.at(mid).isLowSurrogate() && text.at(mid - 1).isHighSurrogate())
            ++mid;
        encodeChecked(text.first(mid), out);
        encodeChecked(text.sliced(mid), out);
    }

    QStringEncoder m_encoder;
    QStringDecoder m_decoder;
    bool m_unicode;
    const TSingleByteCodePage *m_table = nullptr;
    bool m_asciiSame = false; // the table keeps every ASCII unit as its own byte
};

} // namespace

struct TEncodingFit::Impl
{
    explicit Impl(const TTextEncoding &encoding)
        : encoder(encoding.name)
    {
    }
    CheckedEncoder encoder;
};

TEncodingFit::TEncodingFit(const TTextEncoding &encoding)
    : m_impl(new Impl(encoding))
{
}

TEncodingFit::~TEncodingFit()
{
    delete m_impl;
}

bool TEncodingFit::isValid() const
{
    return m_impl->encoder.isValid();
}

bool TEncodingFit::holds(QStringView text)
{
    return m_impl->encoder.isValid() && m_impl->encoder.holds(text);
}

TTextEncoding ansiTextEncoding()
{
    // No byte-order mark is written for this code page.
    return {u"windows-1252"_s, false};
}

struct TLineEncoder::Impl
{
    explicit Impl(const TTextEncoding &encoding)
        : encoder(encoding.name)
    {
        if (encoding.byteOrderMark)
            out += "\xEF\xBB\xBF";
        // Capacity is reserved once; the later resize(0) calls keep it. A line longer than
        // chunkSize still grows the piece.
        piece.reserve(chunkSize + 1);
    }
    CheckedEncoder encoder;
    QByteArray out;
    QString piece;
};

TLineEncoder::TLineEncoder(const TTextEncoding &encoding)
    : m_impl(new Impl(encoding))
{
}

TLineEncoder::~TLineEncoder()
{
    delete m_impl;
}

bool TLineEncoder::isValid() const
{
    return m_impl->encoder.isValid();
}

void TLineEncoder::add(QStringList &lines)
{
    // The list is emptied even when the encoding is unknown, as it is on success, but no bytes are
    // produced.
    if (!isValid()) {
        lines.clear();
        return;
    }
    QString &piece = m_impl->piece;
    for (const QString &line : std::as_const(lines)) {
        piece += line;
        piece += u'\n';
        // A piece is encoded only after a whole line and its LF, so a piece never ends inside a
        // line or a surrogate pair.
        if (piece.size() >= chunkSize) {
            m_impl->encoder.encode(piece, m_impl->out);
            piece.resize(0); // keeps the capacity
        }
    }
    lines.clear();
}

void TLineEncoder::addText(QString &text)
{
    if (isValid()) {
        QString &piece = m_impl->piece;
        // The gathered lines are encoded first, so the bytes keep the order in which the text
        // came.
        if (!piece.isEmpty()) {
            m_impl->encoder.encode(piece, m_impl->out);
            piece.resize(0);
        }
        m_impl->encoder.encode(text, m_impl->out);
    }
    text.resize(0); // keeps the capacity
}

QByteArray TLineEncoder::takeEncoded()
{
    // The buffer is left empty for the bytes still to come, while the gathered piece stays for
    // later.
    return std::exchange(m_impl->out, QByteArray());
}

QByteArray TLineEncoder::take()
{
    // The last, short piece is encoded here, so take returns every byte.
    if (!m_impl->piece.isEmpty()) {
        m_impl->encoder.encode(m_impl->piece, m_impl->out);
        m_impl->piece.resize(0);
    }
    return std::move(m_impl->out);
}

std::optional<QByteArray> encodeLines(const QStringList &lines, const TTextEncoding &encoding)
{
    CheckedEncoder encoder(encoding.name);
    if (!encoder.isValid())
        return std::nullopt;

    // The reserve assumes about one byte per unit, plus 3 for a mark; UTF-8 text or a surrogate's
    // round trip can grow past it.
    qsizetype units = 0;
    for (const QString &line : lines)
        units += line.size() + 1;

    QByteArray out;
    out.reserve(units + 3);
    if (encoding.byteOrderMark)
        out += "\xEF\xBB\xBF";

    QString piece;
    piece.reserve(chunkSize + 1);
    for (const QString &line : lines) {
        piece += line;
        piece += u'\n';
        if (piece.size() >= chunkSize) {
            encoder.encode(piece, out);
            piece.resize(0); // keeps the capacity
        }
    }
    // The lines after the last full piece, fewer than chunkSize units, are encoded here.
    if (!piece.isEmpty())
        encoder.encode(piece, out);
    return out;
}
