/*
 * Reads workbooks from a path. readByFormat tells the format from the first bytes and hands the
 * path to the xls reader, or the whole file to the OOXML reader. The public functions turn the
 * sorted cells into delimited text, split lines or sheet names, copying any failure and its detail
 * into their own result types. exportActiveSheet then writes the text in a named encoding through
 * encodeText. For encodings that cannot hold every character, Mappability tests each character by
 * a round trip, and those that do not survive become "?".
 */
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

// Result needs failure and detail fields; everything else in it stays at its default.
template <typename Result>
Result failureOf(const ReadOutcome &r)
{
    Result t;
    t.failure = r.failure;
    t.detail = r.detail;
    return t;
}

// Hands the file to the reader of its format, told by its content: `xls` takes the path, `ooxml` the bytes of the
// zip.
template <typename Xls, typename Ooxml>
ReadOutcome readByFormat(const QString &path, const WorkbookLimits &limits, Xls xls, Ooxml ooxml)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(WorkbookFailure::CannotRead, file.errorString());
    // The size is checked before anything is read, and it also bounds the readAll below, which
    // holds the whole zip in memory.
    if (file.size() > limits.maxFileBytes)
        return failed(WorkbookFailure::TooLarge, u"the file is larger than the cap"_s);
    // peek leaves the read position alone. A file shorter than eight bytes matches neither test
    // and ends as UnknownFormat.
    const QByteArray head = file.peek(8);
    if (head == ole2Signature) {
        // The xls reader opens the path on its own, so this handle is closed first.
        file.close();
        return xls();
    }
    // A zip's local file header signature, or the end-of-central-directory record that begins a
    // zip with no entries.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return failed(WorkbookFailure::CannotRead, file.errorString());
        return ooxml(bytes);
    }
    return failed(WorkbookFailure::UnknownFormat, u"neither an OLE2 container nor a zip"_s);
}

// A worksheet's cells (the active one for activeSheet), which each reader gives sorted and within the cell cap.
ReadOutcome readSheetCells(const QString &path, int sheet, const WorkbookLimits &limits, std::vector<SheetCell> &cells)
{
    return readByFormat(
        path, limits, [&] { return readXlsCells(path, limits, cells, sheet); },
        [&](const QByteArray &bytes) { return readOoxmlCells(bytes, limits, cells, sheet); });
}

SheetLines sheetLines(const QString &path, int sheet, QChar delimiter, const WorkbookLimits &limits)
{
    std::vector<SheetCell> cells;
    ReadOutcome r = readSheetCells(path, sheet, limits, cells);
    if (!r.ok())
        return failureOf<SheetLines>(r);
    SheetLines t;
    // delimitedLines empties cells as it goes, so the sheet's text is not held twice.
    r = delimitedLines(cells, delimiter, limits.maxTextBytes, t.lines);
    return r.ok() ? t : failureOf<SheetLines>(r);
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
        // A surrogate pair is cached under its one code point, and a single code unit under its
        // own value, lone surrogates included.
        const char32_t key = ch.size() == 2 ? QChar::surrogateToUcs4(ch[0], ch[1]) : ch[0].unicode();
        const auto it = m_known.constFind(key);
        if (it != m_known.cend())
            return *it;
        // Stateless converters treat each call alone, so a character's result does not depend on
        // the ones before it. A character counts as kept only if it encodes to some bytes that
        // decode back to itself.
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
    // The built-in encodings other than Latin1 and System are the UTF ones, which hold every
    // character, so they skip the per-character check.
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
        // CR and LF are kept without a check, so line breaks are never turned into "?".
        if (c == u'\n' || c == u'\r') {
            safe += c;
            continue;
        }
        // A high surrogate followed by a low one is checked as one character, and a lone surrogate
        // by itself. "€" sent to Latin1 does not survive the round trip and becomes "?".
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
    // The sheet argument defaults to activeSheet, so this reads the active worksheet of the zip
    // held in memory.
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
    ReadOutcome r = readSheetCells(path, activeSheet, limits, cells);
    if (!r.ok())
        return failureOf<SheetText>(r);
    SheetText t;
    r = delimitedText(cells, delimiter, limits.maxTextBytes, t.text);
    return r.ok() ? t : failureOf<SheetText>(r);
}

SheetLines readActiveSheetLines(const QString &path, QChar delimiter, const WorkbookLimits &limits)
{
    return sheetLines(path, activeSheet, delimiter, limits);
}

SheetNames readSheetNames(const QString &path, const WorkbookLimits &limits)
{
    Worksheets sheets;
    const ReadOutcome r = readByFormat(
        path, limits, [&] { return readXlsSheetNames(path, limits, sheets); },
        [&](const QByteArray &bytes) { return readOoxmlSheetNames(bytes, limits, sheets); });
    SheetNames result;
    if (!r.ok()) {
        result.failure = r.failure;
        result.detail = r.detail;
        return result;
    }
    result.names = sheets.names;
    result.active = sheets.active;
    return result;
}

SheetLines readSheetLines(const QString &path, int index, QChar delimiter, const WorkbookLimits &limits)
{
    // Negative indices, activeSheet among them, are refused here; only readActiveSheetLines asks
    // for the active sheet.
    if (index < 0) {
        SheetLines t;
        t.failure = WorkbookFailure::Unsupported;
        t.detail = u"no worksheet %1"_s.arg(index);
        return t;
    }
    return sheetLines(path, index, delimiter, limits);
}

SheetBytes exportActiveSheet(const QString &path, QChar delimiter, const QString &encodingName,
                             const WorkbookLimits &limits)
{
    SheetBytes result;
    // The encoding is tested before the file is read, so an unknown name fails without reading the
    // file.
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
    // encodeText can still fail here when Mappability cannot build both of its converters for the
    // name.
    if (!encodeText(text.text, encodingName, result.bytes)) {
        result.failure = WorkbookFailure::UnknownEncoding;
        result.detail = u"unknown encoding "_s + encodingName;
    }
    return result;
}

} // namespace spreadsheet
