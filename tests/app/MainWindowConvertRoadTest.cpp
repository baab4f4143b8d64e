/*
 * Checks the parts of Convert that run without the window: how the output name is proposed and
 * completed, how an encoding item text maps to a codec and a byte-order mark, how the INTU.BID and
 * balance texts are read, and how BuildOFXLines, EncodeOFXDocument and WriteOFXFile turn parsed
 * accounts and transactions into OFX. The ConvertPasses fixture builds on the list of
 * OFXWriterFixture and its account, add, addSplit and day helpers. Each build is checked by line
 * counts, by the order of ACCTID values, by the OFX checker and, for the save, against the built
 * lines encoded directly.
 */
#include "fm_form_main_ofx.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "OfxCheck.h"
#include "formats/OFXWriterFixture.h"

using namespace Qt::Literals::StringLiterals;

TEST(ConvertNames, ProposedNameAndWrittenName)
{
    // A proposal keeps the base name up to its first dot and adds .OFX, so stmt.2024.csv gives
    // stmt.OFX. Dots in folder names do not count. An input that is already ofx, in any case, gets
    // -new added. An empty input leaves only the extension.
    const struct
    {
        QString input;
        QString proposed;
    } proposals[] = {
        {u"/home/u/January.csv"_s, u"January.OFX"_s}, {u"/home/u/bank.ofx"_s, u"bank-new.OFX"_s},
        {u"/home/u/bank.OFX"_s, u"bank-new.OFX"_s},   {u"/home/u/stmt.2024.csv"_s, u"stmt.OFX"_s},
        {u"/home/my.folder/plain"_s, u"plain.OFX"_s}, {QString(), u".OFX"_s},
    };
    for (const auto &c : proposals) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(ProposedOFXFileName(c.input), c.proposed);
    }
    // A confirmed name keeps an extension that is already ofx in any case. Any other extension is
    // replaced by .OFX and a missing one is added. A dot in a folder name such as /t.d is not
    // taken as an extension.
    const struct
    {
        QString confirmed;
        QString written;
    } targets[] = {
        {u"/t/result.txt"_s, u"/t/result.OFX"_s}, {u"/t/result"_s, u"/t/result.OFX"_s},
        {u"/t/result.ofx"_s, u"/t/result.ofx"_s}, {u"/t/result.Ofx"_s, u"/t/result.Ofx"_s},
        {u"/t.d/result"_s, u"/t.d/result.OFX"_s},
    };
    for (const auto &c : targets) {
        SCOPED_TRACE(c.confirmed.toStdString());
        EXPECT_EQ(OFXTargetPath(c.confirmed), c.written);
    }
}

TEST(ConvertNames, OutputEncodingByItemText)
{
    // UTF8 and Unicode both give UTF-8 with a byte-order mark. An item with no codec of its own,
    // such as Polish, falls back to windows-1252 without a mark.
    const struct
    {
        QString text;
        QString name;
        bool bom;
    } cases[] = {
        {u"Western (ANSI)"_s, u"windows-1252"_s, false},
        {u"Polish"_s, u"windows-1252"_s, false},
        {u"UTF8"_s, u"UTF-8"_s, true},
        {u"Unicode"_s, u"UTF-8"_s, true},
        {u"Hebrew"_s, u"windows-1255"_s, false},
        {u"Japanese"_s, u"windows-31j"_s, false},
        {u"utf8"_s, u"windows-1252"_s, false}, // the exact text decides
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(OFXOutputEncoding(c.text).name, c.name);
        EXPECT_EQ(OFXOutputEncoding(c.text).byteOrderMark, c.bom);
    }
}

TEST(ConvertNames, IntuBidAndBalanceTexts)
{
    // Blanks are dropped, so "3 000" gives 3000. Text that is not a positive whole number gives
    // 3000, and so do zero, empty text and 12.5.
    const struct
    {
        QString text;
        QString bid;
    } bids[] = {
        {u"3 000"_s, u"3000"_s}, {u" 2 "_s, u"2"_s},     {u"abc"_s, u"3000"_s},
        {u"0"_s, u"3000"_s},     {QString(), u"3000"_s}, {u"12.5"_s, u"3000"_s},
    };
    for (const auto &c : bids) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(NormalizeINTUBID(c.text), c.bid);
    }
    // Only a dot is read as the decimal separator. Anything unreadable gives 0, so 1234,50 is 0,
    // not 1234.5.
    EXPECT_DOUBLE_EQ(OFXBalanceValue(u"1234.50"_s), 1234.5);
    EXPECT_DOUBLE_EQ(OFXBalanceValue(u"abc"_s), 0);
    EXPECT_DOUBLE_EQ(OFXBalanceValue(u"1234,50"_s), 0);
}

class ConvertPasses : public OFXWriterFixture
{
protected:
    // Builds from the fixture's list, which the tests fill before calling this; default options
    // give the plain document.
    QStringList build(const TOFXSaveOptions &options = {}) { return BuildOFXLines(list, options); }

    static qsizetype count(const QStringList &lines, const QString &line) { return lines.count(line); }

    // ACCTID of every statement, in document order.
    static QStringList accountIds(const QStringList &lines)
    {
        // mid(8) drops the eight characters of <ACCTID>. The expected IDs are the bare numbers, so
        // each line holds no closing tag.
        QStringList ids;
        for (const QString &l : lines) {
            if (l.startsWith(u"<ACCTID>"_s))
                ids.append(l.mid(8));
        }
        return ids;
    }
};

TEST_F(ConvertPasses, RunsOfOneAccountFormStatementsInsideOneMessageSet)
{
    TParsedAccount *a = account(u"111"_s, u"CHECKING"_s);
    TParsedAccount *b = account(u"222"_s, u"SAVINGS"_s);
    TParsedAccount *zero = account(u"333"_s, u"CHECKING"_s);
    // This account has a target number, but its only row has a zero amount, which is not written.
    // Neither the statement nor the number appears.
    zero->SetTargetAccountID(u"999"_s);
    add(a, {day(2024, 1, 2), -10, u"Shop"_s, {}, {}, {}, {}});
    add(zero, {day(2024, 1, 3), 0, u"Nothing"_s, {}, {}, {}, {}});
    add(b, {day(2024, 1, 4), 20, u"Pay"_s, {}, {}, {}, {}});
    add(a, {day(2024, 1, 5), -5, u"Cafe"_s, {}, {}, {}, {}});
    // The dates alternate between a and b, so 111, 222, 111 form three runs and therefore three
    // statements in the one bank message set.
    const QStringList lines = build();
    EXPECT_EQ(count(lines, u"<BANKMSGSRSV1>"_s), 1);
    EXPECT_EQ(count(lines, u"<CREDITCARDMSGSRSV1>"_s), 0);
    EXPECT_EQ(accountIds(lines), (QStringList{u"111"_s, u"222"_s, u"111"_s}));
    EXPECT_EQ(count(lines, u"<STMTTRN>"_s), 3);
    // The zero row never reached its account: the typed number was not applied.
    EXPECT_EQ(zero->AccountID(), u"333"_s);
    // Encoded as ANSI and run through the OFX checker, which must read the three transactions
    // without errors.
    const testsupport::OfxdumpRun run = testsupport::runOfxdump(encodeLines(lines, ansiTextEncoding()).value());
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join(u'\n').toStdString();
    EXPECT_EQ(run.transactions.size(), 3);
}

TEST_F(ConvertPasses, TargetsDecideThePassAndTheNumberInBothPasses)
{
    TParsedAccount *card = account(u"111"_s, u"CHECKING"_s);
    // A raw target type of CREDITCARD moves this account into the credit-card message set, and its
    // target number becomes the written ACCTID.
    card->SetTargetAccountRawType(u"CREDITCARD"_s);
    card->SetTargetAccountID(u"40001"_s);
    TParsedAccount *bank = account(u"222"_s, u"CHECKING"_s);
    bank->SetTargetAccountID(u"777"_s);
    add(card, {day(2024, 1, 2), -10, u"Shop"_s, {}, {}, {}, {}});
    add(bank, {day(2024, 1, 3), 10, u"Pay"_s, {}, {}, {}, {}});
    const QStringList lines = build();
    EXPECT_EQ(count(lines, u"<BANKMSGSRSV1>"_s), 1);
    EXPECT_EQ(count(lines, u"<CREDITCARDMSGSRSV1>"_s), 1);
    // The bank message set comes first, so 777 precedes 40001 even though the card's row is dated
    // earlier.
    EXPECT_EQ(accountIds(lines), (QStringList{u"777"_s, u"40001"_s}));
    // Building applied the targets to the account itself, which is why a second build gives the
    // same result.
    EXPECT_EQ(card->AccountType(), TParsedAccount::CreditCard);
    EXPECT_EQ(card->AccountID(), u"40001"_s);
    // Converting again writes the same.
    EXPECT_EQ(accountIds(build()), (QStringList{u"777"_s, u"40001"_s}));
}

// The grid shows a converted check number as the file has it; the rest of each transaction stays as loaded.
TEST_F(ConvertPasses, ConvertedCheckNumberIsShownAsWritten)
{
    TParsedAccount *a = account(u"111"_s, u"CHECKING"_s);
    // The check number wrapped in markup is written stripped, and CheckNum is set to match, while
    // payee and memo keep their markup.
    TParsedTransaction *marked = add(a, {day(2024, 1, 2), -10, u"Shop <b>"_s, u"<br>memo"_s, {}, u"<12>"_s, {}});
    TParsedTransaction *plain = add(a, {day(2024, 1, 3), -5, u"Cafe"_s, {}, {}, u"13"_s, {}});
    TParsedTransaction *markupOnly = add(a, {day(2024, 1, 3), -6, u"Bar"_s, {}, {}, u"<br>"_s, {}});
    TParsedTransaction *parent = addSplit(a, {day(2024, 1, 4), -30, u"Market"_s, {}, {}, u"<14>"_s, {}},
                                          {{u"Food"_s, -20}, {u"Home"_s, -10}});
    TOFXSaveOptions options;
    options.deterministicReference = true; // the same IDs in both builds
    const QStringList lines = build(options);
    // Only 12 and 13 are written. The markup-only number leaves nothing after stripping, and the
    // split's parts carry no check number.
    EXPECT_EQ(lines.filter(u"<CHECKNUM>"_s), (QStringList{u"<CHECKNUM>12"_s, u"<CHECKNUM>13"_s}));
    EXPECT_EQ(marked->CheckNum(), u"12"_s);
    EXPECT_EQ(plain->CheckNum(), u"13"_s);
    EXPECT_EQ(markupOnly->CheckNum(), u"<br>"_s); // still a check at the next Convert
    EXPECT_EQ(lines.count(u"<TRNTYPE>CHECK"_s), 3);
    EXPECT_EQ(marked->MappedPayee(), u"Shop <b>"_s);
    EXPECT_EQ(marked->Memo(), u"<br>memo"_s);
    // written as its parts, which carry no check number
    EXPECT_EQ(parent->CheckNum(), u"<14>"_s);
    EXPECT_TRUE(parent->Split().at(0)->MappedPayee().isEmpty());
    // With deterministic references, a second build repeats the first line for line, even after
    // the first build changed the check numbers.
    EXPECT_EQ(build(options), lines);
}

TEST_F(ConvertPasses, OnlyCardsGiveNoBankMessageSetAndEmptyListGivesFrameOnly)
{
    // An empty list still gives the header and the OFX frame, closed by </OFX>, but neither
    // message set.
    const QStringList empty = build();
    EXPECT_EQ(count(empty, u"<BANKMSGSRSV1>"_s), 0);
    EXPECT_EQ(count(empty, u"<CREDITCARDMSGSRSV1>"_s), 0);
    EXPECT_EQ(empty.last(), u"</OFX>"_s);

    add(account(u"4111"_s, u"CREDITCARD"_s), {day(2024, 1, 2), -10, u"Shop"_s, {}, {}, {}, {}});
    const QStringList cards = build();
    EXPECT_EQ(count(cards, u"<BANKMSGSRSV1>"_s), 0);
    EXPECT_EQ(count(cards, u"<CREDITCARDMSGSRSV1>"_s), 1);
}

TEST_F(ConvertPasses, OptionsReachTheWriterAndTheSeparatorComesBack)
{
    // German settings use a comma as the decimal separator. The written amounts must still use a
    // dot.
    testsupport::useGermanFormatSettings();
    add(account(u"111"_s, u"CHECKING"_s), {day(2024, 1, 2), -10.5, u"Shop"_s, {}, {}, {}, {}});
    TOFXSaveOptions options;
    options.balance = u"1234.50"_s;
    options.bankID = u"021000021"_s;
    options.encoding = u"UTF8"_s;
    options.currency = u"CAD"_s;
    const QStringList lines = build(options);
    // Checked before the US settings return: building must leave the separator it found.
    EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
    testsupport::useUsFormatSettings();
    EXPECT_TRUE(lines.contains(u"<BALAMT>1234.50"_s));
    EXPECT_TRUE(lines.contains(u"<TRNAMT>-10.50"_s));
    EXPECT_TRUE(lines.contains(u"<BANKID>021000021"_s));
    EXPECT_TRUE(lines.contains(u"<CURDEF>CAD"_s));
    // UTF8 output declares CHARSET:CSUNICODE in the header.
    EXPECT_TRUE(lines.contains(u"CHARSET:CSUNICODE"_s));

    options.balance = u"abc"_s;
    // An unreadable balance falls back to zero and is written as 0.00.
    EXPECT_TRUE(build(options).contains(u"<BALAMT>0.00"_s));
}

TEST_F(ConvertPasses, WrittenFileIsEncodedAndWhole)
{
    add(account(u"111"_s, u"CHECKING"_s), {day(2024, 1, 2), -10, u"Łódź market"_s, {}, {}, {}, {}});
    QTemporaryDir dir;
    const struct
    {
        QString encoding;
        QByteArray payee;
        bool bom;
    } cases[] = {
        {u"UTF8"_s,
         QByteArray("<NAME>\xC5\x81\xC3\xB3"
                    "d\xC5\xBA market\n"),
         true},
        {u"Western (ANSI)"_s,
         QByteArray("<NAME>?\xF3"
                    "d? market\n"),
         false},
        {u"Hebrew"_s, QByteArray("<NAME>??d? market\n"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding.toStdString());
        TOFXSaveOptions options;
        options.encoding = c.encoding;
        const QString path = dir.filePath(c.encoding + u".OFX"_s);
        ASSERT_TRUE(WriteOFXFile(path, list, options).ok());
        const QByteArray bytes = testsupport::readFile(path);
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), c.bom);
        EXPECT_TRUE(bytes.contains(c.payee)) << bytes.toStdString();
        // Lines end in a bare newline, and the file holds no 0x1A byte anywhere.
        EXPECT_FALSE(bytes.contains('\r'));
        EXPECT_FALSE(bytes.contains('\x1A'));
        EXPECT_TRUE(bytes.endsWith("</OFX>\n"));
        EXPECT_TRUE(testsupport::runOfxdump(bytes).errors.isEmpty());
    }
    // When the target's folder does not exist, WriteOFXFile reports failure and creates nothing.
    EXPECT_FALSE(WriteOFXFile(dir.filePath(u"missing/x.OFX"_s), list, {}).ok());
}

// The save writes the document as one text straight into the encoding; its bytes must be those of the lines that
// BuildOFXLines gives, encoded, whatever the rows, the target and the encoding.
TEST_F(ConvertPasses, SavedBytesAreTheDocumentsLinesEncoded)
{
    QStringList targets;
    TOFXParser::FillOFXVersions(targets);
    // Refills the list before each build, because building changes transactions and accounts
    // (check numbers, targets). Each compared output therefore starts from the same rows.
    const auto fill = [this]() {
        list.clear();
        TParsedAccount *bank = account(u"12-34"_s, u"CHECKING"_s, u"eur"_s);
        TParsedAccount *card = account(u"4111"_s, u"CREDITCARD"_s);
        // Markup and ampersands in payee, memo, reference and the last field, which the writer has
        // to escape or keep as text.
        add(bank, {day(2024, 1, 2), -10.5, u"Smith & Sons <br>Ltd"_s, u"a<b>c & d"_s, u" <R1> "_s, {}, u"X&<Y>"_s});
        // A character that needs a surrogate pair sits right after 31 characters; the check number
        // has markup ahead of a long digit run.
        add(bank, {day(2024, 1, 2),
                   0.125,
                   QString(31, u'x') + u"\U0001F600tail"_s,
                   u"\tmemo\t"_s,
                   u"A&B"_s,
                   u"<12>345678901234"_s,
                   {}});
        add(card, {day(2024, 1, 3), -2.675, u"Łódź שלום 日本 €"_s, u"Łódź market"_s, {}, u"0042"_s, {}});
        // Day 0, an amount of 1e13, a payee of blanks only and a 300-character memo.
        add(bank, {0, 1e13, u"   "_s, QString(300, u'm'), {}, {}, {}});
        // An amount small enough to round to zero, and an early date.
        add(bank, {day(1900, 3, 1), -1e-7, u"Cafe"_s, u"Cafe au lait"_s, {}, u"7"_s, {}});
        // A negative day number, far before any statement date.
        add(bank, {-700000, 12.5, u"Far"_s, {}, {}, {}, {}});
        // A 70000-character last field, to exercise the long path through the writer.
        add(bank, {day(2024, 1, 4), -1, u"Long"_s, {}, {}, {}, QString(70000, u'r')});
        addSplit(bank, {day(2024, 1, 4), -30, u"Market"_s, u"week"_s, {}, {}, {}},
                 {{u"Food"_s, -20}, {u"Home"_s, -10}});
        // Rows where i is a multiple of 3 go to the card account and the rest to the bank. Signs
        // alternate, and the days and months cycle within 1 to 28 and 1 to 12.
        for (int i = 0; i < 500; ++i)
            add(i % 3 ? bank : card, {day(2024, 1 + i % 12, 1 + i % 28),
                                      (i % 2 ? -1 : 1) * (i * 1.37 + 0.01),
                                      u"Payee %1 ß"_s.arg(i),
                                      u"Memo %1"_s.arg(i),
                                      {},
                                      {},
                                      {}});
    };
    // generated IDs hold a counter that goes on from one build to the next
    const auto sameIds = [](QString text) {
        // Keeps FITID, R and the first 17 digits, and replaces the remaining digits with #, so
        // texts from different builds compare equal.
        return text.replace(QRegularExpression(u"(<FITID>R\\d{17})\\d+"_s), u"\\1#"_s);
    };
    // Five encodings, four targets and both reference modes make 40 runs. Western and Japanese add
    // codecs not covered above.
    for (const QString &encoding : {u"UTF8"_s, u"Western (ANSI)"_s, u"Western"_s, u"Japanese"_s, u"Hebrew"_s}) {
        for (const int target : {0, 2, 7, 8}) {
            for (const bool deterministic : {false, true}) {
                SCOPED_TRACE(encoding.toStdString() + " " + std::to_string(target) + " "
                             + std::to_string(deterministic));
                TOFXSaveOptions options;
                options.encoding = encoding;
                options.ofxVersion = target;
                options.deterministicReference = deterministic;
                fill();
                // EncodeOFXDocument gives the whole file at once. encodeLines of BuildOFXLines is
                // the reference, built after a second fill from the same rows.
                const std::optional<QByteArray> saved = EncodeOFXDocument(list, options);
                ASSERT_TRUE(saved.has_value());
                fill();
                const QStringList lines = BuildOFXLines(list, options);
                const QByteArray expected = encodeLines(lines, OFXOutputEncoding(encoding)).value();
                // Stateless decoding of both sides lets the non-deterministic runs be compared as
                // text once the IDs are masked.
                const QStringDecoder::Flag flag = QStringDecoder::Flag::Stateless;
                const QString savedText = QStringDecoder(OFXOutputEncoding(encoding).name.toLatin1().constData(), flag)
                                              .decode(*saved);
                const QString expectedText =
                    QStringDecoder(OFXOutputEncoding(encoding).name.toLatin1().constData(), flag).decode(expected);
                if (deterministic) {
                    // With deterministic IDs the bytes must match exactly, and WriteOFXFile's file
                    // must match too.
                    EXPECT_EQ(*saved, expected);
                    // the file is written in pieces, on a second thread, as it is built
                    fill();
                    QTemporaryDir dir;
                    const QString path = dir.filePath(u"saved.OFX"_s);
                    ASSERT_TRUE(WriteOFXFile(path, list, options).ok());
                    QFile file(path);
                    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                    EXPECT_EQ(file.readAll(), expected);
                } else
                    EXPECT_EQ(sameIds(savedText), sameIds(expectedText));
            }
        }
    }
    // With all tags closed, the document changes shape. The default ANSI output is read back as
    // Latin-1 to compare masked texts.
    TOFXParser::SetCloseAllTags(true);
    fill();
    const std::optional<QByteArray> saved = EncodeOFXDocument(list, {});
    fill();
    EXPECT_EQ(sameIds(QString::fromLatin1(*saved)),
              sameIds(QString::fromLatin1(encodeLines(BuildOFXLines(list, {}), ansiTextEncoding()).value())));
    // Resets the parser options after SetCloseAllTags, since they are shared beyond this test.
    TOFXParser::initOptions();
}
