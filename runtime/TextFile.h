#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QStringView>

// Text files as the loading road reads them: bytes in, a byte-order mark or a named encoding to decode them,
// lines split in one pass.
namespace textfile {

enum class TextFileFailure {
    None,
    CannotRead,      // missing, unreadable, or a folder
    UnknownEncoding, // no converter of that name
    CannotDecode,    // invalid UTF-8 or UTF-16
    NotText,         // a picture, an archive or another binary file: no delimited text at all
};

// How bytes without a byte-order mark are taken.
enum class UnmarkedText {
    AsNamed,    // in the encoding asked for
    Recognised, // as a reader would: UTF-16 told by its zero bytes, valid UTF-8 that holds a character of more than
                // one byte as UTF-8 whatever single-byte code page is asked for; and a file whose head looksLikeText
                // calls binary (the units of UTF-16 told by its mark or zeros) refused as NotText, marked or not,
                // whatever encoding is asked for
};

struct TextFileLines
{
    TextFileFailure failure = TextFileFailure::None;
    QString encoding; // the encoding used: the mark's when the bytes begin with one, else the one asked for
    QStringList lines;
    bool ok() const { return failure == TextFileFailure::None; }
};

// The ANSI code page of the platform this program stands in for: Western European.
QString ansiCodePageName();

// The encoding a leading byte-order mark names ("UTF-8", "UTF-16LE", "UTF-16BE") and the mark's length; empty
// and 0 without a mark.
QString byteOrderMarkEncoding(QByteArrayView bytes, qsizetype *markLength = nullptr);

// UTF-16 saved without a mark: the ASCII of a text puts a zero beside most characters, after them when
// little-endian. A stray zero, or zeros on both sides of the pairs, are damage in an 8-bit file.
std::optional<QStringConverter::Encoding> unmarkedUtf16(QByteArrayView bytes);

// Decodes bytes in encodingName, unless they begin with a UTF-8 or UTF-16 byte-order mark, which then decides
// and is never part of the text. UTF-8 and UTF-16 fail on invalid input; the code pages never do (a byte a code
// page lacks becomes U+FFFD, as the platform's own conversion would give some stand-in).
TextFileFailure decodeText(QByteArrayView bytes, const QString &encodingName, QString &text,
                           QString *usedEncoding = nullptr);

// decodeText and rtl::splitLines in one pass, without the whole text in between: the same lines, the same failures.
TextFileFailure decodeLines(QByteArrayView bytes, const QString &encodingName, QStringList &lines,
                            QString *usedEncoding = nullptr);

// The whole file as bytes; false when it cannot be opened or read.
bool readFileBytes(const QString &path, QByteArray &bytes);

// What readFileBytes and decodeLines give, read in pieces: the whole file is never held as bytes. Recognised
// reads unmarked bytes as told at UnmarkedText.
TextFileLines readTextFileLines(const QString &path, const QString &encodingName,
                                UnmarkedText unmarked = UnmarkedText::AsNamed);
// The same, handing each line to take as it is decoded, while it is still in the cache, in place of keeping
// them; on a failure the lines handed so far are to be dropped. The encoding used goes to usedEncoding. When a
// file read as UTF-8 turns out to be none, restart is called and every line is handed again from the first.
TextFileFailure readTextFileLines(const QString &path, const QString &encodingName,
                                  const std::function<void(QString &line)> &take, QString *usedEncoding,
                                  UnmarkedText unmarked = UnmarkedText::AsNamed,
                                  const std::function<void()> &restart = {});

// Whether bytes look like delimited text rather than a binary format: not empty, and, unless they begin with a
// UTF-16 mark, free of NUL and of control characters other than TAB, LF, FF, CR and the old end-of-file mark in
// their first 64 KB.
bool looksLikeText(QByteArrayView bytes);

} // namespace textfile
