#include "TextFile.h"

#include <QFile>
#include <QStringDecoder>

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

TextFileLines readTextFileLines(const QString &path, const QString &encodingName)
{
    TextFileLines result;
    QByteArray bytes;
    if (!readFileBytes(path, bytes)) {
        result.failure = TextFileFailure::CannotRead;
        return result;
    }
    QString text;
    result.failure = decodeText(bytes, encodingName, text, &result.encoding);
    bytes = QByteArray();
    if (result.ok())
        result.lines = rtl::splitLines(text);
    return result;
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
