/*
 * Tests reading text files into lines: decodeText decodes bytes in a named encoding, decodeLines
 * decodes and splits in one pass, and readTextFileLines reads a file in 256 KiB pieces. A byte
 * order mark overrides the encoding asked for, and with UnmarkedText::Recognised the reader may
 * choose UTF-8 or UTF-16 for unmarked bytes, using looksLikeText and unmarkedUtf16, or refuse
 * binary as NotText. Most tests hold the one-pass and piecewise readers to what decodeText
 * followed by rtl::splitLines gives for the same bytes, failures included.
 */
#include <gtest/gtest.h>

#include <random>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "runtime/RtlText.h"
#include "runtime/TextFile.h"

using namespace Qt::Literals::StringLiterals;
using namespace textfile;

namespace {

// Gives the string's 16-bit units as bytes, two per character, in the host's byte order and with
// no mark.
QByteArray utf16le(const QString &s)
{
    return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
}

// Starts from "untouched" so a caller can see whether a failing decode left the output alone, and
// checks that the failure is the one expected, None by default.
QString decoded(const QByteArray &bytes, const QString &encoding, TextFileFailure expected = TextFileFailure::None)
{
    QString text = u"untouched"_s;
    EXPECT_EQ(decodeText(bytes, encoding, text), expected);
    return text;
}

// decodeText and splitLines, the road decodeLines takes in one pass.
TextFileFailure twoPasses(const QByteArray &bytes, const QString &encoding, QStringList &lines)
{
    QString text;
    const TextFileFailure failure = decodeText(bytes, encoding, text);
    if (failure == TextFileFailure::None)
        lines = rtl::splitLines(text);
    return failure;
}

void expectOnePassAsTwo(const QByteArray &bytes, const QString &encoding)
{
    // Both lists start as the same single item, so on a failure decodeLines must leave its lines
    // untouched, as twoPasses does.
    QStringList expected{u"untouched"_s};
    QStringList lines{u"untouched"_s};
    const TextFileFailure failure = twoPasses(bytes, encoding, expected);
    ASSERT_EQ(decodeLines(bytes, encoding, lines), failure) << encoding.toStdString() << " " << bytes.toHex().data();
    ASSERT_EQ(lines, expected) << encoding.toStdString() << " " << bytes.toHex().data();
    // QStringList equality takes a null string for an empty one, so nullness is compared line by
    // line.
    for (qsizetype i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].isNull(), expected[i].isNull());
}

} // namespace

TEST(TextFile, OnePassReadsEveryByteOfTheCodePagesAsTheDecoder)
{
    QByteArray all;
    // All 256 byte values, first as one block, then each alone, between text and a CRLF, and after
    // twenty letters followed by a run of itself and "\n\r"; the unknown name must fail alike in
    // both readers.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    // the code pages the window offers, and the ones on the same road
    const QString names[] = {ansiCodePageName(), u"windows-1250"_s, u"windows-1255"_s, u"windows-31j"_s,
                             u"ISO-8859-1"_s,    u"ISO-8859-15"_s,  u"UTF-16LE"_s,     u"no-such-encoding"_s};
    for (const QString &name : names) {
        expectOnePassAsTwo(all, name);
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            expectOnePassAsTwo(QByteArray(1, c), name);
            expectOnePassAsTwo("ab" + QByteArray(1, c) + "\r\ncd" + QByteArray(1, c), name);
            expectOnePassAsTwo(QByteArray(20, 'x') + QByteArray(1, c) + QByteArray(20, c) + "\n\r", name);
        }
    }
}

TEST(TextFile, OnePassReadsUtf8AsTheDecoder)
{
    // pieces that are valid, invalid only in context, or never valid
    const QByteArray pieces[] = {"a",
                                 "plain ascii text longer than sixteen",
                                 "\r",
                                 "\n",
                                 "\r\n",
                                 "\xC3\xA9",
                                 "\xE2\x82\xAC",
                                 "\xF0\x9F\x98\x80",
                                 "\xF4\x8F\xBF\xBF",
                                 "\xEF\xBF\xBE",
                                 "\xEF\xB7\x90",
                                 "\xEF\xBB\xBF",
                                 "\xC0\x80",
                                 "\xC1\xBF",
                                 "\xE0\x80\x80",
                                 "\xED\xA0\x80",
                                 "\xED\x9F\xBF",
                                 "\xF0\x80\x80\x80",
                                 "\xF4\x90\x80\x80",
                                 "\xF5\x80\x80\x80",
                                 "\xFF",
                                 "\x80",
                                 "\xC3",
                                 "\xE2\x82",
                                 "\xF0\x9F\x98",
                                 QByteArray("\0", 1)};
    // A fixed seed makes the 4000 rounds the same on every run.
    std::mt19937 random(20240101);
    std::uniform_int_distribution<int> pick(0, int(std::size(pieces)) - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes;
        // Up to 40 pieces are joined in random order, so a piece cut short may be completed by the
        // one after it.
        for (int k = length(random); k > 0; --k)
            bytes += pieces[pick(random)];
        // most rounds valid throughout, so that the lines are compared too
        if (round % 2 == 0) {
            QString text;
            if (decodeText(bytes, u"UTF-8"_s, text) != TextFileFailure::None)
                bytes = text.toUtf8();
        }
        expectOnePassAsTwo(bytes, u"UTF-8"_s);
    }
    // Other spellings of UTF-8 must read as the main name does, here with a mark, a CRLF and a
    // last byte that is no UTF-8, and a mark must win over windows-1252, or a UTF-16LE mark over
    // UTF-8, in the one-pass reader too.
    for (const QString &name : {u"utf-8"_s, u"UTF8"_s, u"utf8"_s})
        expectOnePassAsTwo("\xEF\xBB\xBF"
                           "caf\xC3\xA9\r\n\xFF",
                           name);
    expectOnePassAsTwo("\xEF\xBB\xBF"
                       "caf\xC3\xA9\r\nx",
                       u"windows-1252"_s);
    expectOnePassAsTwo(QByteArray("\xFF\xFE"
                                  "a\0\r\0\n\0",
                                  8),
                       u"UTF-8"_s);
}

TEST(TextFile, SplitsAtEveryKindOfBreakWithoutATrailingEmptyLine)
{
    struct Case
    {
        QString text;
        QStringList lines;
    };
    // Any of CR, LF or CRLF ends a line and a last line end adds no empty line: "a\r\r\nb" is a CR
    // then a CRLF, with one empty line between.
    const Case cases[] = {
        {u""_s, {}},
        {u"a"_s, {u"a"_s}},
        {u"a\n"_s, {u"a"_s}},
        {u"a\r\nb\r\n"_s, {u"a"_s, u"b"_s}},
        {u"a\rb\nc\r\n\r\nd"_s, {u"a"_s, u"b"_s, u"c"_s, u""_s, u"d"_s}},
        {u"a\n\n"_s, {u"a"_s, u""_s}},
        {u"\n"_s, {u""_s}},
        {u"a\r\r\nb"_s, {u"a"_s, u""_s, u"b"_s}},
        {u"x\r"_s, {u"x"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rtl::splitLines(c.text), c.lines) << c.text.toStdString();
}

TEST(TextFile, ByteOrderMarkDecidesWhateverEncodingIsAsked)
{
    // The same marked bytes read alike whichever encoding is asked, with the mark removed.
    const QByteArray utf8 = "\xEF\xBB\xBF"
                            "Payee\n"
                            "Caf\xC3\xA9";
    EXPECT_EQ(decoded(utf8, u"UTF-8"_s), u"Payee\nCaf\u00e9"_s);
    EXPECT_EQ(decoded(utf8, u"windows-1252"_s), u"Payee\nCaf\u00e9"_s);
    EXPECT_EQ(decoded(utf8, u"windows-31j"_s), u"Payee\nCaf\u00e9"_s);

    const QByteArray le = "\xFF\xFE" + utf16le(u"Caf\u00e9"_s);
    EXPECT_EQ(decoded(le, u"windows-1252"_s), u"Caf\u00e9"_s);
    EXPECT_EQ(decoded(le, u"UTF-16LE"_s), u"Caf\u00e9"_s);
    // A big-endian mark works too, though UTF-8 was asked.
    const QByteArray be("\xFE\xFF\x00\x41\x00\xE9", 6);
    EXPECT_EQ(decoded(be, u"UTF-8"_s), u"A\u00e9"_s);

    QString used;
    QString text;
    // The fourth argument receives the encoding the mark chose.
    EXPECT_EQ(decodeText(le, u"UTF-8"_s, text, &used), TextFileFailure::None);
    EXPECT_EQ(used, u"UTF-16LE"_s);

    // Only the first mark is one; a second is text.
    EXPECT_EQ(decoded("\xEF\xBB\xBF\xEF\xBB\xBF"
                      "a",
                      u"UTF-8"_s),
              u"\uFEFFa"_s);
}

TEST(TextFile, CodePagesByName)
{
    // Each code page maps its own bytes, and UTF-16LE without a mark is read in the byte order its
    // name gives.
    EXPECT_EQ(decoded("caf\xE9 \x80", ansiCodePageName()), u"caf\u00e9 \u20ac"_s);
    EXPECT_EQ(decoded("\xE0\xF9", u"windows-1255"_s), u"\u05d0\u05e9"_s);
    EXPECT_EQ(decoded("\xA3\xB9", u"windows-1250"_s), u"\u0141\u0105"_s);
    EXPECT_EQ(decoded("\x93\xfa\x95\x74", u"windows-31j"_s), u"\u65e5\u4ed8"_s);
    EXPECT_EQ(decoded(utf16le(u"a\u00e9"_s), u"UTF-16LE"_s), u"a\u00e9"_s);
}

TEST(TextFile, InvalidUnicodeFailsWithoutTouchingTheText)
{
    // A lone 0xE9 is no UTF-8 and three bytes are an odd count for UTF-16LE, so both fail as
    // CannotDecode; an unknown name fails as UnknownEncoding.
    EXPECT_EQ(decoded("caf\xE9", u"UTF-8"_s, TextFileFailure::CannotDecode), u"untouched"_s);
    EXPECT_EQ(decoded(QByteArray("a\0b", 3), u"UTF-16LE"_s, TextFileFailure::CannotDecode), u"untouched"_s);
    EXPECT_EQ(decoded("abc", u"no-such-encoding"_s, TextFileFailure::UnknownEncoding), u"untouched"_s);
    // A byte the code page lacks is no failure.
    EXPECT_EQ(decoded("a\x81", ansiCodePageName()), u"a\u0081"_s);
}

TEST(TextFile, ReadsAFileIntoLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"s.csv"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF"
            "Date,Payee\r\n1/2/2024,Caf\xC3\xA9\r\n");
    f.close();

    // Asked for the code page, the reader follows the mark, reports UTF-8 as used, drops the mark
    // and gives no line after the last CRLF.
    const TextFileLines read = readTextFileLines(path, ansiCodePageName());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.encoding, u"UTF-8"_s);
    EXPECT_EQ(read.lines, (QStringList{u"Date,Payee"_s, u"1/2/2024,Caf\u00e9"_s}));

    EXPECT_EQ(readTextFileLines(dir.filePath(u"missing.csv"_s), u"UTF-8"_s).failure, TextFileFailure::CannotRead);
    // A folder fails as CannotRead just as a missing file does.
    EXPECT_EQ(readTextFileLines(dir.path(), u"UTF-8"_s).failure, TextFileFailure::CannotRead);

    QFile empty(dir.filePath(u"empty.csv"_s));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // An empty file reads without failure and gives no lines.
    const TextFileLines none = readTextFileLines(empty.fileName(), u"UTF-8"_s);
    EXPECT_TRUE(none.ok());
    EXPECT_TRUE(none.lines.isEmpty());
}

TEST(TextFile, ReadsALargeFileInPiecesAsWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr qsizetype Piece = 256 * 1024; // the reader's piece, so that breaks fall on its edges
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 300);
    QByteArray body;
    // Lines of 0 to 300 letters and an é, each ended by CRLF, LF or CR as the size so far falls
    // modulo 3, until the body spans three pieces, so line ends and two-byte letters land at many
    // offsets from the piece edges.
    while (body.size() < 3 * Piece) {
        body += QByteArray(length(random), 'a');
        body += "\xC3\xA9";
        body += (body.size() % 3 == 0) ? "\r\n" : (body.size() % 3 == 1 ? "\n" : "\r");
    }
    // Piece - 1 letters then CRLF put the CR as the last byte of the first piece and the LF as the
    // first of the second, which must stay one line end; the byte set at index 10 adds a lone CR
    // early on.
    QByteArray crlfOnEdge = QByteArray(Piece - 1, 'x') + "\r\n" + body;
    crlfOnEdge[10] = '\r';
    // Piece - 1 letters and a CR end the file right at the first edge, the long line spans more
    // than two pieces, and the cut-short end and the 0xFF after the first piece are no UTF-8,
    // where the piecewise reader must report what decodeText reports for each encoding.
    const QByteArray cases[] = {
        body,
        "\xEF\xBB\xBF" + body,
        crlfOnEdge,
        QByteArray(Piece - 1, 'y') + "\r",
        QByteArray(Piece * 5 / 2, 'z') + "\n" + body, // a line longer than a piece
        body + "\xE2\x82",                            // cut short at the end
        body + "\xFF\r\n" + body,                     // invalid pieces after the first
    };
    for (const QByteArray &bytes : cases) {
        const QString path = dir.filePath(u"big.csv"_s);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        for (const QString &encoding : {u"UTF-8"_s, ansiCodePageName(), u"windows-31j"_s}) {
            QStringList expected;
            const TextFileFailure failure = twoPasses(bytes, encoding, expected);
            const TextFileLines read = readTextFileLines(path, encoding);
            ASSERT_EQ(read.failure, failure) << encoding.toStdString();
            // A failed read gives no lines at all, not those read before the failure.
            EXPECT_EQ(read.lines, failure == TextFileFailure::None ? expected : QStringList());
        }
    }
}

TEST(TextFile, TellsTextFromBinary)
{
    // A tab and \x1A after a mark, UTF-16LE units after their mark and a lone high byte all pass;
    // empty input, a bare mark, the two file heads below and a \x01 between letters do not.
    EXPECT_TRUE(looksLikeText("Date;Amount\r\n1.2.2024;5,00\r\n"));
    EXPECT_TRUE(looksLikeText("\xEF\xBB\xBF"
                              "a\tb\x1A"));
    EXPECT_TRUE(looksLikeText("\xFF\xFE"
                              "a\0b\0"));
    EXPECT_TRUE(looksLikeText("caf\xE9"));
    EXPECT_FALSE(looksLikeText(""));
    EXPECT_FALSE(looksLikeText("\xEF\xBB\xBF"));
    EXPECT_FALSE(looksLikeText(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10)));
    EXPECT_FALSE(looksLikeText("PK\x03\x04\x14\0"));
    EXPECT_FALSE(looksLikeText("text\x01more"));
}

TEST(TextFile, UnmarkedBytesRecognisedAsAReaderWould)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr qsizetype Piece = 256 * 1024; // the reader's piece
    const QString text = u"Date;Payee\r\n1.2.2024;Caf\u00e9 \u20ac\r\n"_s;
    QByteArray be;
    // The same text in UTF-16BE, built unit by unit with the high byte first.
    for (const QChar c : text)
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    const QByteArray ascii = "Date;Payee\n1.2.2024;Shop\n";
    // Each case gives the bytes, the encoding asked, the failure expected, the encoding the reader
    // must report, and the lines; ASCII alone keeps the asked code page, and so does a byte after
    // it that is no UTF-8.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString asked;
        TextFileFailure failure;
        QString encoding; // the one used
        QStringList lines;
    } cases[] = {
        {"utf-8 asked as ansi",
         text.toUtf8(),
         ansiCodePageName(),
         TextFileFailure::None,
         u"UTF-8"_s,
         {u"Date;Payee"_s, u"1.2.2024;Caf\u00e9 \u20ac"_s}},
        {"utf-16le without mark",
         utf16le(text),
         u"windows-1250"_s,
         TextFileFailure::None,
         u"UTF-16LE"_s,
         {u"Date;Payee"_s, u"1.2.2024;Caf\u00e9 \u20ac"_s}},
        {"utf-16be without mark",
         be,
         ansiCodePageName(),
         TextFileFailure::None,
         u"UTF-16BE"_s,
         {u"Date;Payee"_s, u"1.2.2024;Caf\u00e9 \u20ac"_s}},
        {"ascii stays as asked",
         ascii,
         u"windows-1255"_s,
         TextFileFailure::None,
         u"windows-1255"_s,
         {u"Date;Payee"_s, u"1.2.2024;Shop"_s}},
        {"code page after ascii",
         ascii + "x;Caf\xE9\n",
         ansiCodePageName(),
         TextFileFailure::None,
         ansiCodePageName(),
         {u"Date;Payee"_s, u"1.2.2024;Shop"_s, u"x;Caf\u00e9"_s}},
        // valid UTF-8 in the first piece, a code-page letter pieces later: every line again in the code page
        {"code page after utf-8",
         "a;\xC3\xA9\n" + QByteArray(2 * Piece, 'z') + "\nb;\xE9\n",
         ansiCodePageName(),
         TextFileFailure::None,
         ansiCodePageName(),
         {u"a;\u00c3\u00a9"_s, QString(2 * Piece, u'z'), u"b;\u00e9"_s}},
        {"utf-8 asked stays strict", ascii + "\xE9\n", u"UTF-8"_s, TextFileFailure::CannotDecode, QString(), {}},
        {"binary", QByteArray("PK\x03\x04\x14\0\0\0", 8), ansiCodePageName(), TextFileFailure::NotText, QString(), {}},
        {"binary with a mark",
         QByteArray("\xFF\xFE\x01\0\x02\0", 6),
         ansiCodePageName(),
         TextFileFailure::NotText,
         QString(),
         {}},
        {"empty", QByteArray(), ansiCodePageName(), TextFileFailure::None, ansiCodePageName(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(u"s.csv"_s);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        // Recognised lets the reader choose the encoding of unmarked bytes instead of reading them
        // as asked.
        const TextFileLines read = readTextFileLines(path, c.asked, UnmarkedText::Recognised);
        EXPECT_EQ(read.failure, c.failure);
        EXPECT_EQ(read.lines, c.lines);
        if (c.failure == TextFileFailure::None) {
            EXPECT_EQ(read.encoding, c.encoding);
        }
        // as named, the same bytes read as before
        if (c.failure == TextFileFailure::None && c.bytes.size() < 1000) {
            QStringList expected;
            ASSERT_EQ(twoPasses(c.bytes, c.asked, expected), TextFileFailure::None);
            EXPECT_EQ(readTextFileLines(path, c.asked).lines, expected);
        }
    }
}

TEST(TextFile, UnmarkedUtf16ToldByItsZeros)
{
    // A zero after each ASCII byte tells little-endian and a zero before it big-endian; text with
    // no zeros gives no answer.
    EXPECT_EQ(unmarkedUtf16(utf16le(u"[main]\r\nkey=value\r\n"_s)), QStringConverter::Utf16LE);
    EXPECT_EQ(unmarkedUtf16(QByteArray("\0[\0m\0a\0i\0n\0]", 12)), QStringConverter::Utf16BE);
    EXPECT_EQ(unmarkedUtf16("plain text"), std::nullopt);
    // a stray zero, or zeros on both sides, are damage in an 8-bit file
    EXPECT_EQ(unmarkedUtf16(QByteArray("abc\0defghijk", 12)), std::nullopt);
    EXPECT_EQ(unmarkedUtf16(QByteArray("a\0\0b\0\0c\0\0", 9)), std::nullopt);
}

TEST(TextFile, BinaryRefusedWhateverEncodingIsAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *name;
        QByteArray bytes;
    } binaries[] = {
        {"archive", QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10)},
        {"old workbook", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12)},
        // a mark decides the encoding, not whether the rest is text
        {"utf-8 mark before control bytes", QByteArray("\xEF\xBB\xBF\x01\x02\x03 PNG\0\0", 12)},
        {"utf-16le mark before control units", QByteArray("\xFF\xFE\x01\0\x02\0a\0", 8)},
        {"utf-16be mark before control units", QByteArray("\xFE\xFF\0\x01\0\x02\0a", 8)},
        // zeros on one side tell UTF-16; its units still have to be text
        {"unmarked utf-16 of control units", QByteArray("a\0\x01\0b\0\x02\0c\0\x03\0", 12)},
    };
    // Every binary must come back as NotText with no lines under each of these encodings, UTF-16LE
    // and the code pages included.
    const QString encodings[] = {u"UTF-8"_s,        ansiCodePageName(), u"UTF-16LE"_s,
                                 u"windows-1250"_s, u"windows-1255"_s,  u"windows-31j"_s};
    for (const auto &binary : binaries) {
        const QString path = dir.filePath(u"s.csv"_s);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(binary.bytes);
        f.close();
        for (const QString &encoding : encodings) {
            SCOPED_TRACE(std::string(binary.name) + " as " + encoding.toStdString());
            const TextFileLines read = readTextFileLines(path, encoding, UnmarkedText::Recognised);
            EXPECT_EQ(read.failure, TextFileFailure::NotText);
            EXPECT_TRUE(read.lines.isEmpty());
        }
    }
}

// The test looks at the head alone: a statement whose end a download padded with zeros is still read.
TEST(TextFile, TextHeadDecidesOverZerosLater)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray bytes = "Date;Amount\n";
    // More than 70 KiB of text lines come first, then 4096 zero bytes at the end.
    while (bytes.size() < 70 * 1024)
        bytes += "1.2.2024;5,00\n";
    bytes += QByteArray(4096, '\0');
    const QString path = dir.filePath(u"padded.csv"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    for (const QString &encoding : {u"UTF-8"_s, ansiCodePageName()}) {
        SCOPED_TRACE(encoding.toStdString());
        const TextFileLines read = readTextFileLines(path, encoding, UnmarkedText::Recognised);
        ASSERT_EQ(read.failure, TextFileFailure::None);
        EXPECT_EQ(read.lines.first(), u"Date;Amount"_s);
        // The zeros, after the last LF, form the last line of 4096 U+0000 characters, read as text
        // and not refused.
        EXPECT_EQ(read.lines.last(), QString(4096, QChar(0)));
    }
}

// A file read as UTF-8 that turns out to be none is read again in the code page asked for, with the same head test
// and the lines of the second read alone.
TEST(TextFile, ReadAgainInTheCodePageAfterUtf8TurnsOutToBeNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr qsizetype Piece = 256 * 1024; // the reader's piece
    // The UTF-8 é lies in the first piece and the lone 0xE9 two pieces later, so the reader has
    // already given lines before it finds the bytes are no UTF-8.
    const QByteArray bytes = "a;\xC3\xA9\n" + QByteArray(2 * Piece, 'z') + "\nb;\xE9\n";
    const QString path = dir.filePath(u"s.csv"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QStringList lines;
    int restarts = 0;
    QString used;
    // This overload hands each line to the callback, which may move it out, reports the encoding
    // used, and calls the last callback before reading again, here clearing the lines of the UTF-8
    // read so only the code-page lines remain.
    const TextFileFailure failure = readTextFileLines(
        path, ansiCodePageName(), [&lines](QString &line) { lines.append(std::move(line)); }, &used,
        UnmarkedText::Recognised,
        [&lines, &restarts] {
            lines.clear();
            ++restarts;
        });
    EXPECT_EQ(failure, TextFileFailure::None);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(used, ansiCodePageName());
    // The first line shows the second read: the two UTF-8 bytes of é are now two code-page
    // letters.
    EXPECT_EQ(lines, (QStringList{u"a;\u00c3\u00a9"_s, QString(2 * Piece, u'z'), u"b;\u00e9"_s}));
}
