#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "TestSupport.h"
#include "model/DateHelper.h"
#include "model/ParserCommons.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ParserCommons : public ::testing::Test
{
protected:
    void SetUp() override { TDateHelper::initialize(); }
};

struct TextCase
{
    QString input;
    QString expected;
};

} // namespace

TEST_F(ParserCommons, CleanupMemoForPayeeDropsLeadInsMarksAndDates)
{
    const TextCase cases[] = {
        {u"Direct Debit to ACME LTD"_s, u"ACME LTD"_s},
        {u"DIRECT DEBIT TO ACME LTD"_s, u"ACME LTD"_s},
        {u"On-line Banking bill payment to Hydro"_s, u"Hydro"_s},
        {u"^ACME#12^"_s, u"ACME 12"_s},
        {u"12/31/2020 ACME"_s, u"ACME"_s},
        // a six-character date at the front is too short to be taken for one
        {u"1/2/20 ACME"_s, u"1/2/20 ACME"_s},
        {u"ACME 12/31/2020"_s, u"ACME"_s},
        {u"ACME LTD 12/31/2020 "_s, u"ACME LTD"_s},
        {u"CHECKCARD 0412"_s, u"CHECKCARD 0412"_s},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(CleanupMemoForPayee(c.input), c.expected);
    }
}

// The date test is skipped where the text cannot be a date; what it cuts must still be what IsDate finds.
TEST_F(ParserCommons, CleanupMemoForPayeeCutsWhatIsDateFinds)
{
    const QString tails[] = {
        u"ref 123456"_s, u"REF 010120"_s, u"MON 010120"_s, u"est 010120"_s,  u"Sat 010120"_s, u"ND 1012020"_s,
        u"de 0101202"_s, u"X 01012020"_s, u"Jan 123456"_s, u"MAI 010120"_s,  u"ref 000000"_s, u"A 12/31/20"_s,
        u"12/31/2020"_s, u"BALANCE 12"_s, u"Markt GmbH"_s, u"xy 1.2.2020"_s, u"ab 12:3045"_s,
    };
    for (const QString &tail : tails) {
        SCOPED_TRACE(tail.toStdString());
        TDateHelper::initialize();
        const bool date = TDateHelper::IsDate(tail);
        TDateHelper::initialize();
        const QString memo = u"ACME "_s + tail;
        EXPECT_EQ(CleanupMemoForPayee(memo), date ? u"ACME"_s : memo);
    }
    // the last three hold a digit 1 to 9, if any, only after their eighth character
    const QString heads[] = {u"Supermarkt"_s, u"12/31/2020"_s,  u"20201231"_s,    u"AT1207388624"_s,
                             u"Jan-5-2020"_s, u"December-09"_s, u"December.09"_s, u"Dezember-0000"_s};
    for (const QString &head : heads) {
        SCOPED_TRACE(head.toStdString());
        TDateHelper::initialize();
        const bool date = TDateHelper::IsDate(head);
        TDateHelper::initialize();
        const QString memo = head + u" ACME"_s;
        EXPECT_EQ(CleanupMemoForPayee(memo), date ? u"ACME"_s : memo);
    }
}

TEST_F(ParserCommons, CleanupPayeeDerivesTheName)
{
    const TextCase cases[] = {
        {u"POS PURCHASE 1234 WALMART"_s, u"WALMART"_s},
        {u"Debit Card Purchase, AUT 0412 STARBUCKS"_s, u"STARBUCKS"_s},
        {u"CARD PURCHASE 10:30A STARBUCKS"_s, u"STARBUCKS"_s},
        {u"CHECKCARD 0412 AMAZON.COM 12345"_s, u"AMAZON.COM"_s},
        {u"ONLINE TRANSFER TO SAVINGS 12345"_s, u"SAVINGS"_s},
        {u"REF NO 1234 AT ACME"_s, u"ACME"_s},
        {u"VISA DDA PUR AUT 123456 WHOLEFDS #1234 SEATTLE WA"_s, u"WHOLEFDS SEATTLE WA"_s},
        {u"ACH DEBIT ACME INSURANCE"_s, u"ACME INSURANCE"_s},
        {u"*SHOP*ONLINE"_s, u"SHOPONLINE"_s},
        {u"AT TARGET"_s, u"TARGET"_s},
        {u",ACME"_s, u"ACME"_s},
        {u"ACME, LTD -"_s, u"ACME LTD"_s},
        {u"--ACME  LTD"_s, u"ACME LTD"_s},
        {u"ACME\u00B7STORE"_s, u"ACME-STORE"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(CleanupPayee(c.input), c.expected);
    }
}

TEST_F(ParserCommons, CleanupPayeeRemovesNumberRunsAfterTheFirstWord)
{
    const TextCase cases[] = {
        {u"WALMART STORE 1234 BENTONVILLE AR"_s, u"WALMART STORE BENTONVILLE AR"_s},
        {u"SHELL 99"_s, u"SHELL"_s},
        {u"AMAZON 12 X"_s, u"AMAZON 12 X"_s},
        {u"7-ELEVEN 12345"_s, u"7-ELEVEN"_s},
        {u"12345 ACME"_s, u"12345 ACME"_s},
        {u"ACME 12-34/5 X"_s, u"ACME X"_s},
        // letters inside the run go with it: the run spans from its first to its last digit
        {u"ACME 12AB3 X"_s, u"ACME X"_s},
        // two runs in a row: the scan resumes where the first was
        {u"ACME 123 456 X"_s, u"ACME X"_s},
        {u"ACME 12X"_s, u"ACME 12X"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(CleanupPayee(c.input), c.expected);
    }
}

TEST_F(ParserCommons, CleanupPayeeKeepsWhatItCannotImprove)
{
    const TextCase cases[] = {
        // a tail phrase at the very end consumes nothing
        {u"DIRECT DEPOSIT"_s, u"DIRECT DEPOSIT"_s},
        {u"ABC DEPOSIT"_s, u"ABC DEPOSIT"_s},
        // "PURCHASES" blocks the removal of "PURCHASE"; "AT " right before a letter consumes nothing
        {u"PURCHASES AT TARGET"_s, u"PURCHASES AT TARGET"_s},
        {QString(), QString()},
        // stages that would empty the text fall back to the last one that left something
        {u"REF NO 1234"_s, u"REF NO"_s},
        {u"DEBIT CARD"_s, u"DEBIT CARD"_s},
        {u"ACH DEBIT"_s, u"ACH DEBIT"_s},
        {u"- 12"_s, u"- 12"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(CleanupPayee(c.input), c.expected);
    }
}

TEST_F(ParserCommons, CleanupPayeeReturnsTheMemoAsGivenWhenTheFirstStageEmptiesIt)
{
    // only a lead-in phrase and marks: the memo comes back untouched, blanks included
    EXPECT_EQ(CleanupPayee(u" Direct Debit to ^"_s), u" Direct Debit to ^"_s);
    EXPECT_EQ(CleanupPayee(u"# ^"_s), u"# ^"_s);
}

TEST_F(ParserCommons, ExtractCheckFromMemoFindsTheNumberAfterACheckWord)
{
    const TextCase cases[] = {
        {u"CHECK 1234"_s, u"1234"_s},
        {u"CHQ NO. 0042"_s, u"0042"_s},
        {u"CHECK #1234"_s, u"1234"_s},
        {u"Cheque number: 77"_s, u"77"_s},
        {u"chk nbr 5 paid"_s, u"5"_s},
        {u"CHECK 0"_s, QString()},
        {u"CHECKCARD 1234 PURCHASE"_s, QString()},
        {u"CHECK 12345678901"_s, QString()},
        {u"CHECK 2147483647"_s, u"2147483647"_s},
        {u"CHECK 2147483648"_s, QString()},
        {u"PAYMENT FOR CHECK 1234"_s, QString()},
        {u"Paid for cheque 1234"_s, QString()},
        {u"1234"_s, QString()},
        {QString(), QString()},
        // "NO" goes inside words too: "NOTE" becomes " TE"
        {u"CHECK NOTE 5"_s, QString()},
        {u"CHECK NO5"_s, u"5"_s},
        // a word that fails leaves the text shortened for the next: "CHEQUE" is looked for after "CHECK"
        {u"CHECK X CHQ 9"_s, u"9"_s},
        // the word anywhere in a longer memo, or after a lone "c"
        {u"Rent acc 12, check 4471"_s, u"4471"_s},
        {u"1234567Check 88"_s, u"88"_s},
        {u"cc ac Ac \u0143H \u0163h cH"_s, QString()},
        // the word at every place of a longer memo, and "C" at the end
        {u"Paid to ACME Chk 31"_s, u"31"_s},
        {u"Paid to ACMEX Chk 31"_s, u"31"_s},
        {u"Paid: ACME GmbH Berlin CHQ 8"_s, u"8"_s},
        {u"Paid to ACME, Hamburg, C"_s, QString()},
        {u"ABCDEFGCHQ 5"_s, u"5"_s},
        {u"ABCDEFGHIJKLMNOcHQ 6"_s, u"6"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(ExtractCheckFromMemo(c.input), c.expected);
    }
}

TEST_F(ParserCommons, CleanUpCheckRemovesMarkers)
{
    const TextCase cases[] = {
        {u"*1234 T"_s, u"1234"_s}, {u"00123"_s, u"00123"_s}, {u" <12|3> "_s, u"123"_s},
        {u"^5\u2022"_s, u"5"_s},   {u"12 t3"_s, u"123"_s},   {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(CleanUpCheck(c.input), c.expected);
    }
}

// Phrases are found without regard to case also where a character outside ASCII folds into a letter of theirs.
TEST_F(ParserCommons, CleanupPayeeFindsPhrasesThroughCaseFolding)
{
    EXPECT_EQ(CleanupPayee(u"CHEC\u212ACARD ACME"_s), u"ACME"_s);
    EXPECT_EQ(CleanupPayee(u"bill payment ACME"_s), u"ACME"_s);
    EXPECT_EQ(CleanupMemoForPayee(u"direct debit payment to ACME"_s), u"ACME"_s);
}

// Wherever the marks stand, and next to characters just below and above them, the result is the one of a plain
// walk.
TEST_F(ParserCommons, CleanupTextAgreesWithAPlainWalkOnRandomTexts)
{
    const char16_t alphabet[] = {u'a',   u' ',   0x00B6, 0x00B7, 0x00B8, 0x00FC, 0x2017, 0x2018,
                                 0x2019, 0x2021, 0x2022, 0x2023, 0x0000, 0x0009, 0x001F, 0x007F};
    QRandomGenerator random(7);
    for (int round = 0; round < 20000; ++round) {
        QString text(qsizetype(random.bounded(40)), u'a');
        // mostly plain letters, so that one mark stands alone
        for (int marks = random.bounded(3); marks > 0 && !text.isEmpty(); --marks)
            text[random.bounded(int(text.size()))] = QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
        QString expected = text;
        for (QChar &c : expected) {
            if (c == QChar(0x00B7) || c == QChar(0x2022))
                c = u'-';
            else if (c == QChar(0x2018))
                c = u'\'';
            else if (c.unicode() < 0x20 && c != u'\t')
                c = u' ';
        }
        ASSERT_EQ(CleanupText(text), expected) << text.toStdString();
    }
}
