#include "TextEncode.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>

#include "CodePage.h"
#include "OfxCheck.h"
#include "TestSupport.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray encoded(const QStringList &lines, const QString &name, bool bom = false)
{
    const std::optional<QByteArray> bytes = encodeLines(lines, {name, bom});
    return bytes ? *bytes : QByteArray("<unknown encoding>");
}

} // namespace

TEST(TextEncode, MissingCharacterBecomesQuestionMarkNeverAControlByte)
{
    const struct
    {
        QString name;
        QString text;
        QByteArray expected;
    } cases[] = {
        {u"windows-1252"_s, u"Zażółć €5"_s,
         QByteArray("Za?\xF3?? \x80"
                    "5\n")},
        {u"windows-1255"_s, u"ł שלום"_s, QByteArray("? \xF9\xEC\xE5\xED\n")},
        {u"windows-31j"_s, u"ł 日本"_s, QByteArray("? \x93\xFA\x96{\n")},
        // One character outside the BMP is one "?", not two.
        {u"windows-1252"_s, u"a\U0001F600b"_s, QByteArray("a?b\n")},
        // A control byte that is really in the text stays.
        {u"windows-1252"_s, u"a\u001Ab"_s,
         QByteArray("a\x1A"
                    "b\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + c.text.toStdString());
        EXPECT_EQ(encoded({c.text}, c.name), c.expected);
    }
}

// A text fits an encoding exactly when writing it there makes no "?" of a character.
TEST(TextEncode, FitTellsWhatWritingWouldTurnIntoQuestionMarks)
{
    const struct
    {
        QString name;
        QString text;
        bool fits;
    } cases[] = {
        {u"windows-1252"_s, u"Caf\u00e9 M\u00fcller \u20ac5?"_s, true},
        {u"windows-1252"_s, u"\u0141\u00f3d\u017a Sp\u00f3\u0142ka"_s, false},
        {u"windows-1252"_s, u"a\U0001F600b"_s, false},
        {u"windows-1252"_s, QString(), true},
        {u"windows-1255"_s, u"\u05e9\u05dc\u05d5\u05dd 5"_s, true},
        {u"windows-1255"_s, u"\u0142"_s, false},
        {u"windows-31j"_s, u"\u65e5\u672c \u30c6\u30b9\u30c8"_s, true},
        {u"windows-31j"_s, u"\u0142 \u65e5\u672c"_s, false},
        {u"UTF-8"_s, u"\u0141\u00f3d\u017a \U0001F600 \u65e5"_s, true},
        {u"UTF-8"_s, QString(QChar(0xD800)), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + c.text.toStdString());
        TEncodingFit fit({c.name, false});
        ASSERT_TRUE(fit.isValid());
        EXPECT_EQ(fit.holds(c.text), c.fits);
        // as the writer has it: the bytes read back give the text, or some letter became "?"
        if (c.name != u"UTF-8"_s) {
            QStringDecoder decoder(c.name.toLatin1().constData());
            const QString back = QString(decoder.decode(encoded({c.text}, c.name))).chopped(1);
            EXPECT_EQ(back == c.text, c.fits);
        }
    }
    EXPECT_FALSE(TEncodingFit({u"no-such-encoding"_s, false}).isValid());
}

TEST(TextEncode, Utf8KeepsEveryLetterAfterTheByteOrderMark)
{
    EXPECT_EQ(encoded({u"ł"_s, u"\U0001F600"_s}, u"UTF-8"_s, true),
              QByteArray("\xEF\xBB\xBF\xC5\x82\n\xF0\x9F\x98\x80\n"));
    EXPECT_EQ(encoded({}, u"UTF-8"_s, true), QByteArray("\xEF\xBB\xBF"));
}

TEST(TextEncode, EveryLineEndsWithLineFeed)
{
    EXPECT_EQ(encoded({u"<OFX>"_s, QString(), u"</OFX>"_s}, u"windows-1252"_s), QByteArray("<OFX>\n\n</OFX>\n"));
    EXPECT_EQ(encoded({}, u"windows-1252"_s), QByteArray());
}

TEST(TextEncode, UnknownEncodingGivesNothing)
{
    EXPECT_FALSE(encodeLines({u"x"_s}, {u"no-such-code-page"_s, false}).has_value());
}

// Pieces cross the chunk size and unmappable characters fall on every kind of boundary: the result must be the
// one that taking the text character by character gives.
TEST(TextEncode, LongDocumentMatchesCharacterByCharacterEncoding)
{
    const QString alphabet = u"abcXYZ 0123.,<>/éüßłŁżשל日本€\U0001F600"_s;
    QRandomGenerator random(7);
    QStringList lines;
    for (int i = 0; i < 2000; ++i) {
        QString line;
        const int length = random.bounded(0, 120);
        for (int k = 0; k < length; ++k) {
            const qsizetype at = random.bounded(alphabet.size());
            if (alphabet.at(at).isSurrogate())
                line += u"\U0001F600"_s;
            else
                line += alphabet.at(at);
        }
        lines.append(line);
    }
    const struct
    {
        QString name;
        QString label;
    } cases[] = {
        {u"windows-1252"_s, u"Western (ANSI)"_s},
        {u"windows-1255"_s, u"Hebrew"_s},
        {u"windows-31j"_s, u"Japanese"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(encoded(lines, c.name), testsupport::encodeOfxLines(lines, c.label));
    }
}

// The writer hands its lines over in batches of any size: the bytes are those of the whole list at once.
TEST(TextEncode, LinesAddedInBatchesGiveTheSameBytes)
{
    QStringList lines;
    for (int i = 0; i < 9000; ++i)
        lines.append(u"<NAME>Zażółć %1 €"_s.arg(i) + QString(i % 50, u'x'));
    const struct
    {
        QString name;
        bool bom;
    } cases[] = {{u"windows-1252"_s, false}, {u"UTF-8"_s, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TLineEncoder encoder({c.name, c.bom});
        ASSERT_TRUE(encoder.isValid());
        qsizetype at = 0;
        for (qsizetype batch = 1; at < lines.size(); batch = batch * 3 + 1) {
            QStringList part = lines.mid(at, batch);
            at += part.size();
            encoder.add(part);
            EXPECT_TRUE(part.isEmpty());
        }
        EXPECT_EQ(encoder.take(), encoded(lines, c.name, c.bom));
    }
    EXPECT_FALSE(TLineEncoder({u"no-such-code-page"_s, false}).isValid());
}

// Single-byte code pages go through a table: every character must come out as its own round trip gives it.
TEST(TextEncode, EveryCharacterOfSingleByteCodePagesFollowsTheRoundTrip)
{
    QString text;
    for (char32_t c = 1; c < 0x10000; ++c)
        if (!QChar::isSurrogate(c))
            text += QChar(c);
    text += u"\U0001F600 \xD800 x \xDC00 \xD83D"_s;
    for (const QString &name : {u"windows-1252"_s, u"windows-1255"_s}) {
        SCOPED_TRACE(name.toStdString());
        QStringEncoder encoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
        QStringDecoder decoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
        QByteArray expected;
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                                    ? 2
                                    : 1;
            const QStringView unit = QStringView(text).sliced(i, n);
            const QByteArray bytes = encoder.encode(unit);
            encoder.resetState();
            const bool same = QString(decoder.decode(bytes)) == unit;
            decoder.resetState();
            expected += same ? bytes : QByteArray("?");
            i += n;
        }
        expected += '\n';
        EXPECT_EQ(encoded({text}, name), expected);
    }
}

// The writer may hand over one text of lines (each with its LF) between lists of lines.
TEST(TextEncode, TextAddedBetweenLinesGivesTheSameBytes)
{
    QStringList lines;
    for (int i = 0; i < 3000; ++i)
        lines.append(u"<MEMO>Zażółć %1 € \U0001F600"_s.arg(i) + QString(i % 70, u'y'));
    for (const QString &name : {u"windows-1252"_s, u"UTF-8"_s, u"windows-31j"_s}) {
        SCOPED_TRACE(name.toStdString());
        TLineEncoder encoder({name, name == u"UTF-8"_s});
        QByteArray streamed;
        for (qsizetype at = 0; at < lines.size(); at += 100) {
            if (at % 200 == 0) {
                QStringList part = lines.mid(at, 100);
                encoder.add(part);
            } else {
                QString text = lines.mid(at, 100).join(u'\n') + u'\n';
                encoder.addText(text);
                EXPECT_TRUE(text.isEmpty());
            }
            streamed += encoder.takeEncoded();
        }
        streamed += encoder.take();
        EXPECT_EQ(streamed, encoded(lines, name, name == u"UTF-8"_s));
    }
}

TEST(TextEncode, OneCodePageTableForBothWays)
{
    const TSingleByteCodePage *west = singleByteCodePage(u"windows-1252"_s);
    ASSERT_NE(west, nullptr);
    EXPECT_EQ(west, singleByteCodePage(u"windows-1252"_s)) << "made once";
    EXPECT_EQ(west->toUnicode[0x80], u'\u20ac');
    EXPECT_EQ(west->fromUnicode[0x20AC], '\x80');
    EXPECT_EQ(west->fromUnicode[u'\u00e9'], '\xE9');
    EXPECT_EQ(west->fromUnicode[u'\u0142'], '?'); // ł is Polish only
    const TSingleByteCodePage *polish = singleByteCodePage(u"windows-1250"_s);
    ASSERT_NE(polish, nullptr);
    EXPECT_EQ(polish->toUnicode[uchar(polish->fromUnicode[u'\u0142'])], u'\u0142');
    // more than one byte a character, or no code page at all
    EXPECT_EQ(singleByteCodePage(u"UTF-8"_s), nullptr);
    EXPECT_EQ(singleByteCodePage(u"windows-31j"_s), nullptr);
    EXPECT_EQ(singleByteCodePage(u"windows-1259"_s), nullptr);
}

// Runs of ASCII go sixteen and four units at a time, the rest one by one: every length around those steps, ended by
// a letter the code page has, one it lacks, or the end of the line.
TEST(TextEncode, AsciiRunsOfEveryLengthAroundTheirSteps)
{
    QStringList lines;
    for (int length = 0; length <= 40; ++length) {
        const QString run = QString(length, u'a').replace(3, 1, u'Z');
        lines << run << run + u"\u00e9"_s + run << run + u"\u0142"_s + run << run + u"\U0001F600"_s + run;
    }
    EXPECT_EQ(encoded(lines, u"windows-1252"_s), testsupport::encodeOfxLines(lines, u"Western (ANSI)"_s));
    EXPECT_EQ(encoded(lines, u"windows-1255"_s), testsupport::encodeOfxLines(lines, u"Hebrew"_s));
}
