/*
 * Writes statements through the OFX writer fixture and feeds the encoded bytes to two readers, an
 * SGML parser run and an ofxdump run. It checks that both readers accept the bytes and give back
 * what was written. addStatement fills the fixture's accounts, document() renders the lines, and
 * expectReadBack compares the leaf values of each written record with the reader's transaction at
 * the same index. A test that loops clears the fixture's list and calls finalizeTransactionModel
 * before it builds the next statement, so one pass's transactions do not carry into the next
 * document. The last test edits the writer's output into an older layout to show that the readers
 * lose the FITID.
 */
#include "OFXWriterFixture.h"
#include "OfxCheck.h"

// Every target's document read by the readers importers use: no parse error, the same transactions back.
namespace {

class OFXWriterValidation : public OFXWriterFixture
{
protected:
    // Payees and references with "&", "<" and letters outside ASCII, a split, a check, a card account.
    void addStatement()
    {
        // The savings account ID holds an "&", so an unescaped account field would also surface as
        // a parse error.
        TParsedAccount *a = account(u"1234-5678"_s, u"CHECKING"_s, u"USD"_s);
        TParsedAccount *s = account(u"S&L-77"_s, u"SAVINGS"_s, u"EUR"_s);
        TParsedAccount *c = account(u"4111-1111"_s, u"CREDITCARD"_s, u"USD"_s);
        // The fields run date, amount, payee, memo, FITID, check number and reference, as the
        // FITID and REFNUM lines found in the last test show. Every text field here holds a
        // character that needs escaping.
        add(a,
            {day(2024, 3, 1), -45.1, u"Smith & Sons <Ltd>"_s, u"Invoice <12> & fees"_s, u"A&1"_s, u"1001"_s, u"R&2"_s});
        // This record has a non-ASCII payee and memo, and the FITID "<A2>" is written escaped;
        // unescape turns it back before the comparison.
        add(a, {day(2024, 3, 2), 2500, u"Caf\u00E9 Cr\u00E8me"_s, u"Z\u00FCrich B\u00E4ckerei"_s, u"<A2>"_s, {}, {}});
        addSplit(a, {day(2024, 3, 3), -30, u"Market & Deli"_s, u"Weekly"_s, u"A3"_s, {}, {}},
                 {{u"Food"_s, -20}, {u"Home & Garden"_s, -10}});
        // This record has no FITID of its own, but expectReadBack requires a non-empty FITID from
        // the reader, so the written document must carry one anyway.
        add(s, {day(2024, 3, 4), -12.5, u"\u00C5se \u00D8stergaard"_s, {}, {}, {}, {}});
        add(c, {day(2024, 3, 5), -88.99, u"Grocery < Store"_s, u"Card & more"_s, u"C&1"_s, u"55"_s, {}});
        add(c, {day(2024, 3, 9), 100, u"Payment"_s, {}, u"C2"_s, {}, {}});
    }

    // Reverses the escaping so the written leaf text can be compared with the reader's decoded
    // value. "&amp;" is replaced last so that "&amp;lt;" becomes "&lt;" and not "<".
    static QString unescape(QString s)
    {
        s.replace(u"&lt;"_s, u"<"_s);
        s.replace(u"&gt;"_s, u">"_s);
        s.replace(u"&amp;"_s, u"&"_s);
        return s;
    }

    // Both readers get the same encoded bytes. Written records are matched to the reader's
    // transactions by index, so both must keep document order. Name and memo are compared only for
    // UTF8, as the code-page test's comment explains.
    void expectReadBack(const QStringList &lines, const QString &encoding)
    {
        const QByteArray bytes = testsupport::encodeOfxLines(lines, encoding);
        const QList<QStringList> written = records(lines);

        const testsupport::OnsgmlsRun sgml = testsupport::runOnsgmls(bytes);
        EXPECT_TRUE(sgml.errors.isEmpty()) << sgml.errors.join(u'\n').toStdString();
        // The SGML run also counts transactions, so a record that is dropped or merged fails here
        // even without a parse error.
        EXPECT_EQ(sgml.transactionCount, written.size());

        const testsupport::OfxdumpRun dump = testsupport::runOfxdump(bytes);
        EXPECT_EQ(dump.exitCode, 0);
        EXPECT_TRUE(dump.errors.isEmpty()) << dump.errors.join(u'\n').toStdString();
        EXPECT_EQ(dump.output.count(u"ofx_proc_transaction():"_s), written.size());
        // ASSERT rather than EXPECT, so the indexed loop below never reads past the reader's list.
        ASSERT_EQ(dump.transactions.size(), written.size());
        for (qsizetype i = 0; i < written.size(); ++i) {
            SCOPED_TRACE(i);
            const QStringList &w = written.at(i);
            const testsupport::OfxdumpTransaction &r = dump.transactions.at(i);
            EXPECT_EQ(r.amount, leaf(w, u"<TRNAMT>"_s));
            EXPECT_EQ(r.type, leaf(w, u"<TRNTYPE>"_s));
            // Identifiers are written escaped, and the reader returns them decoded.
            EXPECT_EQ(r.fitid, unescape(leaf(w, u"<FITID>"_s)));
            EXPECT_FALSE(r.fitid.isEmpty());
            EXPECT_EQ(r.checkNumber, unescape(leaf(w, u"<CHECKNUM>"_s)));
            EXPECT_EQ(r.refNumber, unescape(leaf(w, u"<REFNUM>"_s)));
            if (encoding == u"UTF8"_s) {
                EXPECT_EQ(r.name, unescape(leaf(w, u"<NAME>"_s)));
                EXPECT_EQ(r.memo, unescape(leaf(w, u"<MEMO>"_s)));
            }
        }
    }
};

TEST_F(OFXWriterValidation, EveryTargetReadsBackUtf8)
{
    QStringList targets;
    TOFXParser::FillOFXVersions(targets);
    // Each pass clears the fixture's transactions and sets the options up again before it picks
    // target index "target", so no target inherits the previous document.
    for (int target = 0; target < targets.size(); ++target) {
        SCOPED_TRACE(targets.at(target).toStdString());
        list.clear();
        finalizeTransactionModel();
        TOFXParser::initOptions();
        TOFXParser::FillOFXVersions(targets);
        TOFXParser::SetOFXVersion(target);
        TOFXParser::SetEncoding(u"UTF8"_s);
        addStatement();
        const QStringList lines = document();
        // The record count is checked first, so a change in how transactions become records fails
        // here rather than as shifted indices in expectReadBack.
        ASSERT_EQ(records(lines).size(), 7);
        expectReadBack(lines, u"UTF8"_s);
    }
}

// The code-page encodings: the header names the code page; libofx reads every one as 1252, so only the names of
// the UTF-8 documents are compared.
TEST_F(OFXWriterValidation, CodePageEncodingsReadBack)
{
    // The Western code page is tried under two spellings.
    for (const QString &encoding : {u"Western (ANSI)"_s, u"Western"_s, u"Polish"_s, u"Hebrew"_s, u"Japanese"_s}) {
        SCOPED_TRACE(encoding.toStdString());
        list.clear();
        finalizeTransactionModel();
        // Only target 0 is used, since the encoding is what varies here.
        selectTarget(0);
        TOFXParser::SetEncoding(encoding);
        addStatement();
        expectReadBack(document(), encoding);
    }
}

// The repeats keep distinct IDs, so the reader keeps all of them.
TEST_F(OFXWriterValidation, DeterministicRepeatsReadBack)
{
    selectTarget(0);
    TOFXParser::SetEncoding(u"UTF8"_s);
    // With deterministic references, three identical purchases must still get distinct FITIDs; the
    // NE checks below compare neighbouring transactions.
    TOFXParser::SetDeterministicReference(true);
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s, u"USD"_s);
    for (int i = 0; i < 3; ++i)
        add(a, {day(2024, 3, 1), -4.5, u"Coffee & Cake"_s, {}, {}, {}, {}});
    const QStringList lines = document();
    expectReadBack(lines, u"UTF8"_s);
    // expectReadBack returns nothing, so ofxdump is run again to get the FITIDs.
    const testsupport::OfxdumpRun dump = testsupport::runOfxdump(testsupport::encodeOfxLines(lines, u"UTF8"_s));
    ASSERT_EQ(dump.transactions.size(), 3);
    EXPECT_NE(dump.transactions.at(0).fitid, dump.transactions.at(1).fitid);
    EXPECT_NE(dump.transactions.at(1).fitid, dump.transactions.at(2).fitid);
}

// A NUL or a line break in a payee or memo (a workbook cell may hold one) would end the field in the reader.
TEST_F(OFXWriterValidation, ControlCharactersNeverCutANameOrMemo)
{
    selectTarget(0);
    TOFXParser::SetEncoding(u"UTF8"_s);
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s, u"USD"_s);
    // The payee holds a NUL and a CR LF pair, and the memo holds the control characters 0x01 and
    // 0x1B.
    add(a, {day(2024, 3, 1), -4.5, u"ACME"_s + QChar(0) + u"STORE\r\n#12"_s, u"card\x01 1234\x1B end"_s, {}, {}, {}});
    const QStringList lines = document();
    expectReadBack(lines, u"UTF8"_s);
    const testsupport::OfxdumpRun dump = testsupport::runOfxdump(testsupport::encodeOfxLines(lines, u"UTF8"_s));
    ASSERT_EQ(dump.transactions.size(), 1);
    // Each control character becomes one space. NUL gives one space and CR LF gives two, which
    // yields "ACME STORE  #12". In the memo, each of 0x01 and 0x1B adds a space next to an
    // existing one, which yields "card  1234  end".
    EXPECT_EQ(dump.transactions.at(0).name, u"ACME STORE  #12"_s);
    EXPECT_EQ(dump.transactions.at(0).memo, u"card  1234  end"_s);
}

// The faults the writer avoids, shown on the readers: REFNUM before FITID and a bare "&" in a FITID.
TEST_F(OFXWriterValidation, ReadersLoseFitidsOfTheOldForms)
{
    selectTarget(0);
    TOFXParser::SetEncoding(u"UTF8"_s);
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s, u"USD"_s);
    add(a, {day(2024, 3, 1), -4.5, u"Coffee"_s, {}, u"AB&C"_s, u"12"_s, u"REF"_s});
    QStringList lines = document();
    // The writer's own form reads back with the "&" decoded.
    EXPECT_EQ(testsupport::runOfxdump(testsupport::encodeOfxLines(lines, u"UTF8"_s)).transactions.value(0).fitid,
              u"AB&C"_s);

    // The same record in the old order with the "&" left bare.
    const qsizetype fitid = lines.indexOf(u"<FITID>AB&amp;C"_s);
    ASSERT_GE(fitid, 0);
    lines[fitid] = u"<FITID>AB&C"_s;
    // The REFNUM line moves to the FITID's index, which puts it ahead of the FITID line.
    lines.move(lines.indexOf(u"<REFNUM>REF"_s), fitid);
    const QByteArray old = testsupport::encodeOfxLines(lines, u"UTF8"_s);
    EXPECT_FALSE(testsupport::runOnsgmls(old).errors.isEmpty());
    // value(0) yields an empty FITID when no transaction is read, which also counts as lost.
    EXPECT_NE(testsupport::runOfxdump(old).transactions.value(0).fitid, u"AB&C"_s);
}

} // namespace
