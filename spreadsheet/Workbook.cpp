#include "Workbook.h"

#include <vector>

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include "OoxmlReader.h"
#include "SheetCells.h"
#include "XlsReader.h"

using namespace Qt::Literals::StringLiterals;

namespace spreadsheet {

namespace {

const QByteArray ole2Signature = QByteArray::fromHex("D0CF11E0A1B11AE1");

template <typename Result>
Result failureOf(const ReadOutcome &r)
{
    Result t;
    t.failure = r.failure;
    t.detail = r.detail;
    return t;
}

// The active sheet's cells, sorted and within the cell cap, from a file told by its content.
ReadOutcome readSheetCells(const QString &path, const WorkbookLimits &limits, std::vector<SheetCell> &cells)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(WorkbookFailure::CannotRead, file.errorString());
    if (file.size() > limits.maxFileBytes)
        return failed(WorkbookFailure::TooLarge, u"the file is larger than the cap"_s);
    const QByteArray head = file.peek(8);
    ReadOutcome r;
    if (head == ole2Signature) {
        file.close();
        r = readXlsCells(path, limits, cells);
    } else if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return failed(WorkbookFailure::CannotRead, file.errorString());
        r = readOoxmlCells(bytes, limits, cells);
    } else {
        return failed(WorkbookFailure::UnknownFormat, u"neither an OLE2 container nor a zip"_s);
    }
    if (!r.ok())
        return r;
    sortCells(cells);
    return checkUsedRange(cells, limits.maxCells);
}

// Whether the encoder keeps a character: ICU writes a substitute byte (0x1A in windows-1252) for one it lacks,
// which the decoder does not turn back into the character.
class Mappability
{
public:
    explicit Mappability(const QString &name)
        : m_encoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless)
        , m_decoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless)
    {
    }
    bool valid() const { return m_encoder.isValid() && m_decoder.isValid(); }
    bool keeps(QStringView ch)
    {
        const char32_t key = ch.size() == 2 ? QChar::surrogateToUcs4(ch[0], ch[1]) : ch[0].unicode();
        const auto it = m_known.constFind(key);
        if (it != m_known.cend())
            return *it;
        const QByteArray bytes = m_encoder.encode(ch);
        const QString back = m_decoder.decode(bytes);
        const bool kept = !bytes.isEmpty() && back == ch;
        m_known.insert(key, kept);
        return kept;
    }

private:
    QStringEncoder m_encoder;
    QStringDecoder m_decoder;
    QHash<char32_t, bool> m_known;
};

} // namespace

bool encodeText(const QString &text, const QString &encodingName, QByteArray &out)
{
    out.clear();
    QStringEncoder encoder(encodingName.toLatin1().constData());
    if (!encoder.isValid())
        return false;
    const auto builtin = QStringConverter::encodingForName(encodingName.toLatin1().constData());
    const bool unicode = builtin && *builtin != QStringConverter::Latin1 && *builtin != QStringConverter::System;
    if (unicode) {
        out = encoder.encode(text);
        return true;
    }
    Mappability map(encodingName);
    if (!map.valid())
        return false;
    QString safe;
    safe.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r') {
            safe += c;
            continue;
        }
        const bool pair = c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate();
        const QStringView ch = QStringView(text).mid(i, pair ? 2 : 1);
        safe += map.keeps(ch) ? ch : QStringView(u"?");
        if (pair)
            ++i;
    }
    out = encoder.encode(safe);
    return true;
}

SheetText readOoxmlSheetText(QByteArrayView zipBytes, QChar delimiter, const WorkbookLimits &limits)
{
    std::vector<SheetCell> cells;
    ReadOutcome r = readOoxmlCells(zipBytes, limits, cells);
    if (!r.ok())
        return failureOf<SheetText>(r);
    SheetText t;
    r = delimitedText(cells, delimiter, limits.maxTextBytes, t.text);
    return r.ok() ? t : failureOf<SheetText>(r);
}

SheetText readActiveSheetText(const QString &path, QChar delimiter, const WorkbookLimits &limits)
{
    std::vector<SheetCell> cells;
    ReadOutcome r = readSheetCells(path, limits, cells);
    if (!r.ok())
        return failureOf<SheetText>(r);
    SheetText t;
    r = delimitedText(cells, delimiter, limits.maxTextBytes, t.text);
    return r.ok() ? t : failureOf<SheetText>(r);
}

SheetLines readActiveSheetLines(const QString &path, QChar delimiter, const WorkbookLimits &limits)
{
    std::vector<SheetCell> cells;
    ReadOutcome r = readSheetCells(path, limits, cells);
    if (!r.ok())
        return failureOf<SheetLines>(r);
    SheetLines t;
    r = delimitedLines(cells, delimiter, limits.maxTextBytes, t.lines);
    return r.ok() ? t : failureOf<SheetLines>(r);
}

SheetBytes exportActiveSheet(const QString &path, QChar delimiter, const QString &encodingName,
                             const WorkbookLimits &limits)
{
    SheetBytes result;
    if (!QStringEncoder(encodingName.toLatin1().constData()).isValid()) {
        result.failure = WorkbookFailure::UnknownEncoding;
        result.detail = u"unknown encoding "_s + encodingName;
        return result;
    }
    const SheetText text = readActiveSheetText(path, delimiter, limits);
    if (!text.ok()) {
        result.failure = text.failure;
        result.detail = text.detail;
        return result;
    }
    if (!encodeText(text.text, encodingName, result.bytes)) {
        result.failure = WorkbookFailure::UnknownEncoding;
        result.detail = u"unknown encoding "_s + encodingName;
    }
    return result;
}

} // namespace spreadsheet
