/*
 * Tests TMatchHelper's keyword matching, where a value is normalised by stripping symbols and
 * blanks and upper-casing, then compared with a comma-separated list of double-quoted items in
 * exact, starts-with or contains mode. A local wrapper turns a Mode into Match's two flags. Two
 * randomised loops use a fixed-seed linear congruential generator to build texts and check that
 * normalizedValue and Match give the same answers as a literal reference and plain string tests.
 * The MatchList tests cover header lists and the shared exclude list that records claimed header
 * keys, along with negative lists, dry runs and a very wide header.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/MatchHelper.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Contains is the mode in which both Match flags are false.
enum class Mode { Exact, StartsWith, Contains };

// At most one flag is set; a null extra leaves only the list's items in play, as the no-extra case
// in ExtraValueIsOneMoreItemWithoutNormalisation shows.
bool match(const QString &value, const QString &list, Mode mode, const QString &extra = QString())
{
    return TMatchHelper::Match(value, list, mode == Mode::Exact, mode == Mode::StartsWith, extra);
}
} // namespace

TEST(MatchHelper, MatchNormalisesValueAndItems)
{
    // Each row holds a value, a list of quoted items, a mode and the expected answer.
    const struct
    {
        QString value;
        QString list;
        Mode mode;
        bool expected;
    } cases[] = {
        {u"Check #"_s, u"\"CHECK\""_s, Mode::Exact, true},
        {u"Trans. Date"_s, u"\"TRANSDATE\""_s, Mode::Exact, true},
        {u"Trans. Date"_s, u"\"TRANS.DATE\""_s, Mode::Exact, true},
        {u"Posting Date"_s, u"\"DATE\""_s, Mode::Contains, true},
        {u"Posting Date"_s, u"\"DATE\""_s, Mode::StartsWith, false},
        {u"Posting Date"_s, u"\"DATE\""_s, Mode::Exact, false},
        {u"Payment Sent"_s, u"\"PAYMENTS\""_s, Mode::StartsWith, false},
        {u"Payments"_s, u"\"PAYMENTS\""_s, Mode::StartsWith, true},
        {u"jan."_s, u"\"JAN\",\"FEB\",\"MAR\""_s, Mode::Exact, true},
        {u"mar"_s, u"\"JAN\",\"FEB\",\"MAR\""_s, Mode::Exact, true},
        {u"JANUARY"_s, u"\"JAN\",\"FEB\",\"MAR\""_s, Mode::Exact, false},
        {u"JANUARY"_s, u"\"JAN\",\"FEB\",\"MAR\""_s, Mode::StartsWith, true},
        // the value loses "/", the item keeps it: never a match
        {u"Debit/Credit"_s, u"\"DEBIT/CREDIT\""_s, Mode::Exact, false},
        {u"Debit/Credit"_s, u"\"DEBIT/CREDIT\""_s, Mode::Contains, false},
        // commas stay in the value
        {u"Amount, USD"_s, u"\"AMOUNTUSD\""_s, Mode::Exact, false},
        // locale upper-casing on both sides
        {u"d\u00e9bit"_s, u"\"D\u00c9BIT\""_s, Mode::Exact, true},
        {u"D\u00c9BIT"_s, u"\"d\u00e9bit\""_s, Mode::Exact, true},
        {u"Amount \u20ac"_s, u"\"AMOUNT\""_s, Mode::Exact, true},
        // an empty item never occurs, but equals an empty value
        {u"abc"_s, u"\"\""_s, Mode::Contains, false},
        {u"()"_s, u"\"\""_s, Mode::Exact, true},
        {u"abc"_s, QString(), Mode::Contains, false},
    };
    for (const auto &c : cases) {
        // Without the trace, a failure inside the loop would not say which row failed.
        SCOPED_TRACE((c.value + u" / "_s + c.list).toStdString());
        EXPECT_EQ(match(c.value, c.list, c.mode), c.expected);
    }
}

// Most values take a quicker road than the rules' literal steps; both must give the same text.
TEST(MatchHelper, ValuesNormaliseAsTheRulesSay)
{
    // Reference normaliser: it removes each listed symbol, joins "payment s" into "payment_s"
    // case-insensitively, and only then removes blanks and upper-cases; with blanks removed first,
    // "Payment Sent" would become PAYMENTSENT and would start with PAYMENTS.
    const auto byTheRules = [](const QString &value) {
        QString v = value;
        for (const QChar c : u"():/$\u20AC\u00A3\u00A5\u00C2\u2122\u00AE*&\\|.=-#'`"_s)
            v.remove(c);
        // The size counted is what is left after symbol removal.
        if (v.size() > 5)
            v.replace(u"payment s"_s, u"payment_s"_s, Qt::CaseInsensitive);
        v.remove(u' ');
        return v.toUpper();
    };
    // Fixed samples cover repeated and adjacent phrases, mixed case, characters whose upper-case
    // form differs in length, a text of blanks only, and both the empty and the null string.
    const QString values[] = {
        u"Payment Sent"_s,
        u"payment s"_s,
        u"PAYMENT SPAYMENT S, payment  s"_s,
        u"x.payment-s"_s,
        u"Stra\u00DFe \u00DF"_s,
        u"\u00FF\u00B5\u00E9 \u00A0\u00C2\u00A3\u00A5\u00AE"_s,
        u"\u017Fome \u01C6 payment \u017F"_s,
        u"Amount \u20AC (USD)"_s,
        u"  "_s,
        QString(),
    };
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_EQ(TMatchHelper::normalizedValue(value), byTheRules(value));
    }
    // texts made of the characters that matter, in every order
    const QString alphabet = u"paymentsPAYMENTS .-#\u00DF\u00FF\u00B5\u00C2\u20AC\u017Fx1"_s;
    // The fixed seed makes the 3000 texts the same on every run, so a printed failing value can be
    // reproduced.
    quint32 seed = 12345;
    for (int n = 0; n < 3000; ++n) {
        QString value;
        // The length is 0 to 13 characters; the first seed gives 12345 % 14 = 11.
        const int length = int(seed % 14);
        for (int k = 0; k < length; ++k) {
            seed = seed * 1103515245u + 12345u;
            // The upper bits of the generator state are used because they vary more than the low
            // ones.
            value += alphabet[(seed >> 16) % alphabet.size()];
        }
        // One extra step between texts so the next length is not drawn from the state that picked
        // the last character.
        seed = seed * 1103515245u + 12345u;
        // ASSERT stops at the first mismatch instead of reporting thousands of failures.
        ASSERT_EQ(TMatchHelper::normalizedValue(value), byTheRules(value)) << value.toStdString();
    }
    // Upper-casing the sharp s gives SS, so the value normalises to STRASSE.
    EXPECT_TRUE(match(u"Stra\u00DFe"_s, u"\"STRASSE\""_s, Mode::Exact));
    EXPECT_FALSE(match(u"Payment Sent"_s, u"\"PAYMENTS\""_s, Mode::Contains));
    // The joined "payment_s" survives normalisation, so only an item with the underscore matches.
    EXPECT_TRUE(match(u"Payment Sent"_s, u"\"PAYMENT_SENT\""_s, Mode::Exact));
}

// A list of one item rules most values out from their raw text: the answers stay those of the normalised value.
TEST(MatchHelper, OneItemListsAnswerAsTheNormalisedValue)
{
    // Pieces that spell the list words across several draws, with removable symbols between them,
    // so a keyword often appears only after normalisation.
    const QString pieces[] = {u"open"_s, u"ING"_s, u"g"_s,      u" "_s,      u"bal"_s,   u"ance"_s, u"."_s,
                              u"-"_s,    u"b"_s,   u"\u00DF"_s, u"\u20AC"_s, u"x"_s,     u"to"_s,   u"TAL"_s,
                              u"A"_s,    u"L"_s,   u"gb"_s,     u"#"_s,      u"\u00C2"_s};
    const QString lists[] = {u"\"OPENING BALANCE\""_s, u"\"TOTAL\""_s, u"\"GB\""_s};
    quint32 seed = 4711;
    for (int n = 0; n < 4000; ++n) {
        QString value;
        const int length = int(seed % 12);
        for (int k = 0; k < length; ++k) {
            seed = seed * 1103515245u + 12345u;
            value += pieces[(seed >> 16) % std::size(pieces)];
        }
        seed = seed * 1103515245u + 12345u;
        const QString normalised = TMatchHelper::normalizedValue(value);
        for (const QString &list : lists) {
            // The item as the tests expect Match to use it, with quotes and blanks gone: "OPENING
            // BALANCE" becomes OPENINGBALANCE.
            const QString item = QString(list).remove(u'"').remove(u' ');
            // Whatever early rejection Match applies to the raw text, its answers must equal plain
            // string tests on the normalised value.
            ASSERT_EQ(match(value, list, Mode::Contains), normalised.contains(item)) << value.toStdString();
            ASSERT_EQ(match(value, list, Mode::StartsWith), normalised.startsWith(item)) << value.toStdString();
        }
    }
    // The dots, dash and blank vanish, leaving "01022024,OPENINGBALANCE,,10", which contains the
    // item; the commas remain but lie outside it.
    EXPECT_TRUE(match(u"01.02.2024,Opening -Bal.ance,,10"_s, u"\"OPENING BALANCE\""_s, Mode::Contains));
    // "Balanc" lacks the final letter, so the normalised row does not contain OPENINGBALANCE.
    EXPECT_FALSE(match(u"01.02.2024,Opening Balanc,,10"_s, u"\"OPENING BALANCE\""_s, Mode::Contains));
}

TEST(MatchHelper, ExtraValueIsOneMoreItemWithoutNormalisation)
{
    // The lower-case extra still matches the normalised MEMO, so case does not block it.
    EXPECT_TRUE(match(u"Memo"_s, u"\"NOTE\""_s, Mode::Exact, u"memo"_s));
    EXPECT_FALSE(match(u"Memo"_s, u"\"NOTE\""_s, Mode::Exact));
    // keeps its blank and dot, while the value loses them
    EXPECT_FALSE(match(u"St. John"_s, u"\"NOTE\""_s, Mode::Exact, u"ST. JOHN"_s));
    EXPECT_FALSE(match(u"St. John"_s, u"\"NOTE\""_s, Mode::Contains, u"ST. JOHN"_s));
}

TEST(MatchHelper, MatchListNumberedHeadersTakeOneRoleEach)
{
    const QStringList headers{u"Date"_s, u"Amount"_s, u"Amount #3"_s};
    QStringList exclude;
    // The first exact match is index 1, and its key AMOUNT is recorded.
    EXPECT_EQ(TMatchHelper::MatchList(headers, u"\"AMOUNT\""_s, true, false, QString(), &exclude), 1);
    EXPECT_EQ(exclude, QStringList{u"AMOUNT"_s});
    // A "#" followed by an integer takes no part in matching, so "Amount #3" answers AMOUNT; its
    // recorded key keeps the number, which sets it apart from plain AMOUNT.
    EXPECT_EQ(TMatchHelper::MatchList(headers, u"\"AMOUNT\""_s, true, false, QString(), &exclude), 2);
    EXPECT_EQ(exclude, (QStringList{u"AMOUNT"_s, u"AMOUNT #3"_s}));
    // Both candidates are claimed, so the answer is -1 and nothing more is recorded.
    EXPECT_EQ(TMatchHelper::MatchList(headers, u"\"AMOUNT\""_s, true, false, QString(), &exclude), -1);
    EXPECT_EQ(exclude.size(), 2);
}

TEST(MatchHelper, MatchListDryLeavesExcludeListAlone)
{
    const QStringList headers{u"Date"_s, u"Amount"_s, u"Amount #3"_s};
    QStringList exclude;
    // With the last flag true, the call only looks: each pass finds index 1 again and records
    // nothing.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TMatchHelper::MatchList(headers, u"\"AMOUNT\""_s, true, false, QString(), &exclude, QString(), false,
                                          true),
                  1);
    EXPECT_TRUE(exclude.isEmpty());
}

TEST(MatchHelper, MatchListExclusionNegativeListAndHashKeys)
{
    // "Balance Date" is ruled out by the negative list even though DATE would match it
    EXPECT_EQ(TMatchHelper::MatchList({u"Balance Date"_s, u"Posting Date"_s}, u"\"DATE\""_s, false, false, QString(),
                                      nullptr, u"\"BALANCE\""_s),
              1);
    // starts-with negative test only rules out headers that begin with the word
    EXPECT_EQ(TMatchHelper::MatchList({u"Date Balance"_s}, u"\"DATE\""_s, false, false, QString(), nullptr,
                                      u"\"BALANCE\""_s, true),
              0);
    // exclusion ignores case
    QStringList exclude{u"amount"_s};
    // The lower-case exclude entry still rules out "Amount".
    EXPECT_EQ(TMatchHelper::MatchList({u"Amount"_s}, u"\"AMOUNT\""_s, true, false, QString(), &exclude), -1);
    // a "#" followed by no integer is part of the key
    EXPECT_EQ(TMatchHelper::MatchList({u"Amount #x"_s}, u"\"AMOUNTX\""_s, true, false, QString(), nullptr), 0);
    EXPECT_EQ(TMatchHelper::MatchList({u"Amount #x"_s}, u"\"AMOUNT\""_s, true, false, QString(), nullptr), -1);
    // no exclude list: nothing is excluded, nothing recorded
    EXPECT_EQ(TMatchHelper::MatchList({u"Amount"_s}, u"\"AMOUNT\""_s, true, false, QString(), nullptr), 0);
    // An empty header list gives -1.
    EXPECT_EQ(TMatchHelper::MatchList({}, u"\"AMOUNT\""_s, true, false, QString(), nullptr), -1);
}

// A header of many cells is searched by the characters its names hold: the answers stay those of a short header.
TEST(MatchHelper, MatchListOverAWideHeader)
{
    // 3000 filler headers "a0" to "a2999" share letters with the keywords; the four real headers
    // follow at indices 3000 to 3003.
    QStringList headers;
    for (int i = 0; i < 3000; ++i)
        headers << u"a"_s + QString::number(i);
    headers << u"Balance Date"_s << u"Fee"_s << u"Posting Date"_s << u"Amount #2"_s;
    QStringList exclude;
    // "Balance Date" at 3000 is ruled out by the negative list, so "Posting Date" at 3002 is
    // found.
    EXPECT_EQ(TMatchHelper::MatchList(headers, u"\"DATE\""_s, false, false, QString(), &exclude, u"\"BALANCE\""_s),
              3002);
    EXPECT_EQ(TMatchHelper::MatchList(headers, u"\"AMOUNT\""_s, true, false, QString(), &exclude), 3003);
    EXPECT_EQ(TMatchHelper::MatchList(headers, u"\"A12\""_s, true, false, QString(), &exclude), 12);
    // Starts-with skips the already claimed "a12" and finds "a120".
    EXPECT_EQ(TMatchHelper::MatchList(headers, u"\"A12\""_s, false, true, QString(), &exclude), 120);
    // "Balance Date" at 3000 contains an E and was only ruled out by a negative list, never
    // recorded, so it is found now; "Fee" at 3001 comes after it.
    EXPECT_EQ(TMatchHelper::MatchList(headers, u"\"E\""_s, false, false, QString(), &exclude), 3000);
    EXPECT_EQ(exclude, (QStringList{u"POSTING DATE"_s, u"AMOUNT #2"_s, u"A12"_s, u"A120"_s, u"BALANCE DATE"_s}));
}

// A long value answers as a short one does, wherever the keyword stands, also after the value changes.
TEST(MatchHelperLong, LongValuesAnswerAsShortOnes)
{
    // A 3000-character filler makes each value far longer than any item.
    const QString filler = QString(3000, u'x');
    // Blanks after the commas are part of the list text; "Q" is a one-letter item.
    const QString list = u"\"AMOUNT\", \"DATE\", \"Q\""_s;
    const struct
    {
        QString value;
        bool contains;
        bool starts;
    } cases[] = {
        {u"Amount"_s + filler, true, true},
        {filler + u"Trans. Date"_s, true, false},
        {filler + u"DAT"_s, false, false},
        {filler + u"q"_s + filler, true, false},
        {u"amoun"_s + filler + u"t"_s, false, false},
    };
    // Each call follows one on a different value, and the second round checks that earlier calls
    // do not change later answers.
    for (int round = 0; round < 2; ++round) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.value.left(12).toStdString());
            EXPECT_EQ(TMatchHelper::Match(c.value, list, false, false), c.contains);
            EXPECT_EQ(TMatchHelper::Match(c.value, list, false, true), c.starts);
            // Exact never matches, because every value is longer than every item.
            EXPECT_FALSE(TMatchHelper::Match(c.value, list, true, false));
        }
    }
}
