#include "TextEncode.h"

#include <utility>

#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::Literals::StringLiterals;

namespace {

// Lines are gathered into pieces of about this many UTF-16 units, so the document is never held twice as text.
constexpr qsizetype chunkSize = 64 * 1024;
// Below this size a piece that does not survive the round trip is taken character by character.
constexpr qsizetype smallPiece = 32;

class CheckedEncoder
{
public:
    explicit CheckedEncoder(const QString &name)
        : m_encoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless)
        , m_decoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless)
        , m_unicode(name.compare(u"UTF-8"_s, Qt::CaseInsensitive) == 0)
    {
    }

    bool isValid() const { return m_encoder.isValid() && m_decoder.isValid(); }

    void encode(QStringView text, QByteArray &out)
    {
        if (m_unicode)
            out += m_encoder.encode(text);
        else
            encodeChecked(text, out);
    }

private:
    // ICU writes its own substitute (0x1A, FC FC) or a look-alike for a character the code page lacks; only bytes
    // that decode back to the very text are kept, the rest becomes "?".
    bool roundTrip(QStringView text, QByteArray &bytes)
    {
        bytes = m_encoder.encode(text);
        m_encoder.resetState();
        const QString back = m_decoder.decode(bytes);
        m_decoder.resetState();
        return back == text;
    }

    void encodeChecked(QStringView text, QByteArray &out)
    {
        QByteArray bytes;
        if (roundTrip(text, bytes)) {
            out += bytes;
            return;
        }
        if (text.size() <= smallPiece) {
            for (qsizetype i = 0; i < text.size();) {
                const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                            && text.at(i + 1).isLowSurrogate()
                                        ? 2
                                        : 1;
                if (roundTrip(text.mid(i, n), bytes))
                    out += bytes;
                else
                    out += '?';
                i += n;
            }
            return;
        }
        qsizetype mid = text.size() / 2;
        if (text.at(mid).isLowSurrogate() && text.at(mid - 1).isHighSurrogate())
            ++mid;
        encodeChecked(text.first(mid), out);
        encodeChecked(text.sliced(mid), out);
    }

    QStringEncoder m_encoder;
    QStringDecoder m_decoder;
    bool m_unicode;
};

} // namespace

TTextEncoding ansiTextEncoding()
{
    return {u"windows-1252"_s, false};
}

struct TLineEncoder::Impl
{
    explicit Impl(const TTextEncoding &encoding)
        : encoder(encoding.name)
    {
        if (encoding.byteOrderMark)
            out += "\xEF\xBB\xBF";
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
    if (!isValid()) {
        lines.clear();
        return;
    }
    QString &piece = m_impl->piece;
    for (const QString &line : std::as_const(lines)) {
        piece += line;
        piece += u'\n';
        if (piece.size() >= chunkSize) {
            m_impl->encoder.encode(piece, m_impl->out);
            piece.resize(0); // keeps the capacity
        }
    }
    lines.clear();
}

QByteArray TLineEncoder::takeEncoded()
{
    return std::exchange(m_impl->out, QByteArray());
}

QByteArray TLineEncoder::take()
{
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
    if (!piece.isEmpty())
        encoder.encode(piece, out);
    return out;
}
