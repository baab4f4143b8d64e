#include "ParserCommons.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <string_view>
#include <vector>

#include <QVarLengthArray>

#include "DateHelper.h"
#include "MatchHelper.h"
#include "runtime/RtlNumbers.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

QString CleanupText(const QString &s)
{
    // Most texts hold no such mark and come back shared. The test walks to the end and gathers into a number, not a
    // bool, so that the compiler makes it wide.
    const char16_t *d = QStringView(s).utf16();
    char16_t marks = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        marks |= (d[i] < 0x20) | (d[i] == 0x00B7) | (d[i] == 0x2022) | (d[i] == 0x2018);
    if (marks == 0)
        return s;
    QString r = s;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar c = r.at(i);
        if (c == QChar(0x00B7) || c == QChar(0x2022))
            r[i] = u'-';
        else if (c == QChar(0x2018))
            r[i] = u'\'';
        else if (c < QChar(0x20) && c != u'\t')
            r[i] = u' '; // a NUL or a line break would end the text in an OFX reader
    }
    return r;
}

namespace {

const QStringList &CheckWords()
{
    static const QStringList words{u"CHECK"_s, u"CHEQUE"_s, u"CHQ"_s, u"CHK"_s};
    return words;
}

// Bank phrases that a reference tail follows. Longer phrases stand before the shorter ones they contain: the
// first to match takes the tail.
const QStringList &PayeeTailPhrases()
{
    static const QStringList phrases{
        u"REF NO"_s,
        u"PURCHASE-VISA"_s,
        u"VISA DDA PUR AUT"_s,
        u"VISA DDA REF AUT"_s,
        u"VISA DDA PUR"_s,
        u"VISA DDA REF"_s,
        u"ACH DEPOSIT"_s,
        u"ACH DEBITT"_s,
        u"TELLER DEPOSIT"_s,
        u"MOBILE DEPOSIT"_s,
        u"CASH WITHDRAWAL"_s,
        u"DDA WITHDRAW AUT"_s,
        u"DDA PURCHASE AUT"_s,
        u"VISA DEBIT AUTHORIZATION EXPIRED"_s,
        u"VISA DEBIT AUTHORIZATION"_s,
        u"VISA DEBIT PURCHASE"_s,
        u"VISA DEBIT AUTH REVERSAL EXPIRED"_s,
        u"ONLINE BANKING PAYMENT"_s,
        u"ONLINE BANKING INTERAC PURCHASE"_s,
        u"ONLINE BANKING PURCHASE"_s,
        u"ONLINE BANKING 3RD PARTY DEPOSIT"_s,
        u"ONLINE BANKING THIRD PARTY DEPOSIT"_s,
        u"CONTACTLESS INTERAC PURCHASE"_s,
        u"INTERAC PURCHASE"_s,
        u"DEBIT CARD PURCHASE, AUT"_s,
        u"DEBIT CARD PAYMENT, AUT"_s,
        u"DEBIT CARD PURCHASE"_s,
        u"PENDING DEBIT PIN PURCHASE"_s,
        u"PENDING MOBILE WALLET AUTHORIZATION"_s,
        u"PENDING MOBILE WALLET PURCHASE"_s,
        u"MOBILE PURCHASE SIGN BASED"_s,
        u"MOBILE PURCHASE"_s,
        u"DEBIT POS, AUT"_s,
        u"DIRECT DEPOSIT"_s,
        u"RETURNED MERCHANDISE"_s,
        u"POS PURCHASE RECORD NO"_s,
        u"POS PURCHASE W/PIN RECORD NO"_s,
        u"POS PURCHASE"_s,
        u"CHECK CRD PURCHASE"_s,
        u"RECURRING CARD PURCHASE"_s,
        u"CARD PURCHASE RETURN"_s,
        u"CARD PURCHASE"_s,
        u"PAYPAL TRANSFER"_s,
        u"ONLINE TRANSFER FROM"_s,
        u"ONLINE TRANSFER TO"_s,
        u"ONLINE TRANSFER"_s,
        u"ONLINE PURCHASE"_s,
        u"RECURRING TRANSFER FROM"_s,
        u"RECURRING TRANSFER TO"_s,
        u"ONLINE WIRE TRANSFER VIA"_s,
        u"KARTU DEBIT"_s,
        u"TRSF E-BANKING DB"_s,
        u"REF. NO."_s,
        u"ABM DEPOSIT"_s,
        u"ABM WITHDRAWAL"_s,
        u"XXXXXX"_s,
        u"DBT CRD"_s,
        u"CARD NO"_s,
        u"DEPOSIT"_s,
        u"MACH ID"_s,
        u"CHECKCARD"_s,
        u"NO."_s,
        u"AUT"_s,
        u"AT "_s,
        u"JAN"_s,
        u"FEB"_s,
        u"MAR"_s,
        u"APR"_s,
        u"MAY"_s,
        u"JUN"_s,
        u"JUL"_s,
        u"AUG"_s,
        u"SEP"_s,
        u"OCT"_s,
        u"NOV"_s,
        u"DEC"_s,
        u"EUR"_s,
        u"MYR"_s,
        u"GBP"_s,
        u"KRW"_s,
        u"USD"_s,
        u"AUD"_s,
        u"?MCC="_s,
        u"REF"_s,
    };
    return phrases;
}

const QStringList &memoLeadInPhrases()
{
    static const QStringList phrases{
        u"On-line Banking bill payment to"_s,
        u"DIRECT DEBIT PAYMENT TO"_s,
        u"BILL PAYMENT TO"_s,
        u"TRANSFER REFERENCE"_s,
        u"CARD PAYMENT TO"_s,
        u"BILL PAYMENT VIA FASTER PAYMENT TO"_s,
        u"Direct Debit to"_s,
        u"Credit Payment to"_s,
        u"Debit Card Purchase at"_s,
        u"Debit Card Purchase,"_s,
        u"Online Bill Payment,"_s,
    };
    return phrases;
}

const QStringList &payeeFixedPhrases()
{
    static const QStringList phrases{
        u"VISA DDA REF AUT"_s,
        u"VISA DDA PUR AUT"_s,
        u"VISA DDA PUR"_s,
        u"DDA PURCHASE AUT"_s,
        u"DDA WITHDRAW AUT"_s,
        u"DDA WITHDRAW"_s,
        u"DDA PURCHASE"_s,
        u"CCD DEBIT"_s,
        u"WITHDRAWAL DEBIT CARD VISA CHECK"_s,
        u"RECURRING WITHDRAWAL"_s,
        u"CCD DEPOSIT"_s,
        u"ACH DEBIT"_s,
        u"ACH CREDIT"_s,
        u"POS DEBIT"_s,
        u"ACH ELECTRONIC DEBIT"_s,
        u"ACH ELECTRONIC CREDIT"_s,
        u"Bill Payment"_s,
        u"Incoming wire Transfer"_s,
        u"Incoming Wire Transactions"_s,
        u"Wire From"_s,
        u"ELECTRONIC PMT-WEB"_s,
        u"eTransfer Debit"_s,
        u"Store Purchase"_s,
        u"DEBIT CARD PURCHASE"_s,
        u"CARD PURCHASE RETURN"_s,
        u"CARD PURCHASE"_s,
        u"DEBIT PIN PURCHASE"_s,
        u"ACH PMT"_s,
        u"Pending DEBIT PURCHASE"_s,
        u"DIRECT DEBIT"_s,
        u"PENDING AUTHORIZATION"_s,
        u"PENDING DEBIT PIN PURCHASE"_s,
        u"PENDING PIN PURCHASE"_s,
        u"PENDING MOBILE WALLET AUTHORIZATION"_s,
        u"ACB CREDIT"_s,
        u"IBANK PAYMENT TO ABSA BANK"_s,
        u"LOAN PAYMENT"_s,
        u"CREDIT TRANSFER"_s,
        u"PAYMENT RECEIVED"_s,
        u"PAYMENT FROM"_s,
        u"PAYMENT TO"_s,
        u"CHECKCARD"_s,
        u"CKCD"_s,
        u"XXXX"_s,
        u"DEBIT"_s,
        u"CARD"_s,
        u"PURCHASE"_s,
        u"OUTWARD"_s,
        u"INWARD"_s,
        u"RECEIVED"_s,
        u")))"_s,
    };
    return phrases;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

QString removeIgnoringCase(const QString &s, const QString &phrase)
{
    return rtl::replace(s, phrase, QString(), rtl::ReplaceAll | rtl::IgnoreCase);
}

// A phrase list prepared once: each phrase upper-cased (ASCII), and for each pair of neighbouring characters the
// phrases that begin with it, that have it in their middle and that end with it. A phrase one of whose three pairs
// the text lacks cannot be in it, which rules out most phrases of a list before any search.
struct PhraseTable
{
    using Set = std::array<quint64, 2>; // phrase indexes

    QStringList phrases;
    QStringList upper;
    std::vector<std::array<Set, 3>> byPair = std::vector<std::array<Set, 3>>(1024);

    static quint16 pairCode(char16_t a, char16_t b) { return quint16((a * 37u ^ b) & 1023u); }
    static char16_t ascii(QChar c) { return c.unicode() < 128 ? c.unicode() : 0; }

    explicit PhraseTable(const QStringList &list)
        : phrases(list)
    {
        Q_ASSERT(list.size() <= 128);
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString u = rtl::upperAscii(list[i]);
            upper << u;
            Q_ASSERT(u.size() >= 2);
            const qsizetype at[3] = {1, u.size() / 2, u.size() - 1};
            for (int k = 0; k < 3; ++k)
                byPair[pairCode(u[at[k] - 1].unicode(), u[at[k]].unicode())][k][i >> 6] |= quint64(1) << (i & 63);
        }
    }

    // The phrases that may be in key (upper-cased ASCII; anything else stands for no character of a phrase).
    Set candidates(QStringView key) const { return candidatesOf(key, ascii); }
    // The same for the text that fold(c) makes of each character of t, without making it.
    template <typename Fold>
    Set candidatesOf(QStringView t, Fold fold) const
    {
        if (t.isEmpty())
            return {};
        if (phrases.size() <= 64) { // one word of phrase bits
            quint64 seen[3] = {};
            char16_t previous = fold(t[0]);
            for (qsizetype i = 1; i < t.size(); ++i) {
                const char16_t c = fold(t[i]);
                const std::array<Set, 3> &s = byPair[pairCode(previous, c)];
                previous = c;
                seen[0] |= s[0][0];
                seen[1] |= s[1][0];
                seen[2] |= s[2][0];
            }
            return {seen[0] & seen[1] & seen[2], 0};
        }
        std::array<Set, 3> seen{};
        char16_t previous = fold(t[0]);
        for (qsizetype i = 1; i < t.size(); ++i) {
            const char16_t c = fold(t[i]);
            const std::array<Set, 3> &s = byPair[pairCode(previous, c)];
            previous = c;
            for (int k = 0; k < 3; ++k) {
                seen[k][0] |= s[k][0];
                seen[k][1] |= s[k][1];
            }
        }
        return {seen[0][0] & seen[1][0] & seen[2][0], seen[0][1] & seen[1][1] & seen[2][1]};
    }
    static bool holds(const Set &set, qsizetype i) { return set[i >> 6] & (quint64(1) << (i & 63)); }
    // The first phrase of the set at or after i; -1 when none.
    static qsizetype next(const Set &set, qsizetype i)
    {
        if (i < 64) {
            if (const quint64 word = set[0] & (~quint64(0) << i))
                return std::countr_zero(word);
            i = 64;
        }
        if (i < 128) {
            if (const quint64 word = set[1] & (~quint64(0) << (i - 64)))
                return 64 + std::countr_zero(word);
        }
        return -1;
    }
    static bool isEmpty(const Set &set) { return (set[0] | set[1]) == 0; }
};

// The text as a case-blind search sees it against ASCII phrases: each character case-folded as QString's
// case-insensitive search folds it, then upper-cased; a character that folds to no ASCII one becomes 0, which no
// phrase holds. A phrase is in the text ignoring case exactly when its upper-cased form is in this key.
struct FoldedKey
{
    QString key;
    PhraseTable::Set candidates;

    static char16_t fold(QChar ch)
    {
        char16_t c = ch.unicode();
        if (c >= 128)
            c = QChar::isSurrogate(c) ? 0 : QChar::toCaseFolded(c);
        if (c >= 128)
            return 0;
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    }

    FoldedKey(QStringView t, const PhraseTable &table)
        : key(t.size(), Qt::Uninitialized)
    {
        char16_t *out = reinterpret_cast<char16_t *>(key.data());
        for (qsizetype i = 0; i < t.size(); ++i)
            out[i] = fold(t[i]);
        candidates = table.candidates(key);
    }
    // Whether some phrase of the table may be in t ignoring case; no key is made for that.
    static bool mayHoldAny(QStringView t, const PhraseTable &table)
    {
        return !PhraseTable::isEmpty(table.candidatesOf(t, fold));
    }
    bool holds(const PhraseTable &table, qsizetype i) const
    {
        return PhraseTable::holds(candidates, i) && key.contains(table.upper[i]);
    }
};

const PhraseTable &leadInTable()
{
    static const PhraseTable table(memoLeadInPhrases());
    return table;
}

const PhraseTable &tailTable()
{
    static const PhraseTable table(PayeeTailPhrases());
    return table;
}

// Whether phrase (upper-case ASCII) is in t ignoring case as FoldedKey folds it; no key is made for that.
bool holdsFolded(QStringView t, QStringView phrase)
{
    const qsizetype m = phrase.size();
    for (qsizetype i = 0; i + m <= t.size(); ++i) {
        qsizetype k = 0;
        while (k < m && FoldedKey::fold(t[i + k]) == phrase[k].unicode())
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

// rtl::trimView here: blanks are the characters up to U+0020, and most texts have none at their ends.
QStringView trimBlanks(QStringView s)
{
    const QChar *b = s.begin();
    const QChar *e = s.end();
    while (b != e && b->unicode() <= 0x20)
        ++b;
    while (e != b && e[-1].unicode() <= 0x20)
        --e;
    return QStringView(b, e);
}

// The text without blanks at its ends; the same text, not a copy, when it has none.
QString trimmed(const QString &s)
{
    const QStringView v = trimBlanks(s);
    return v.size() == s.size() ? s : v.toString();
}

// Every phrase of the table removed ignoring case, in the table's order; no copy when none is there.
QString removeTablePhrases(QString t, const PhraseTable &table)
{
    if (!FoldedKey::mayHoldAny(t, table))
        return t;
    FoldedKey key(t, table);
    for (qsizetype i = PhraseTable::next(key.candidates, 0); i >= 0; i = PhraseTable::next(key.candidates, i + 1)) {
        if (!key.holds(table, i))
            continue;
        t = removeIgnoringCase(t, table.phrases[i]);
        key = FoldedKey(t, table);
    }
    return t;
}

// Length of the reference tail that follows a bank phrase: " 0412 " in "CHECKCARD 0412 AMAZON.COM", also a time
// such as " 10:30A " and a letter that starts a number (" X1234").
qsizetype referenceTailLength(QStringView t, qsizetype start)
{
    // the blank, "#,-./:" and digits
    static constexpr auto separatorsAndDigits = [] {
        std::array<bool, 128> table{};
        for (const char c : std::string_view(" #,-./:0123456789"))
            table[std::size_t(c)] = true;
        return table;
    }();
    const auto separatorOrDigit = [](QChar c) { return c.unicode() < 128 && separatorsAndDigits[c.unicode()]; };
    // the end of a run of those from j on
    const auto runEnd = [&t, separatorOrDigit](qsizetype j) {
        return std::find_if_not(t.begin() + j, t.end(), separatorOrDigit) - t.begin();
    };
    qsizetype j = runEnd(start);
    while (j < t.size() && j != start) {
        const char16_t c = t[j].unicode();
        const char16_t prev = t[j - 1].unicode();
        const char16_t next = j + 1 < t.size() ? t[j + 1].unicode() : u'\0';
        const bool amPm = (c == u'A' || c == u'P' || c == u'a' || c == u'p') && prev != u' ' && next == u' ';
        const bool numberLetter = isAsciiLetter(QChar(c)) && prev == u' ' && isAsciiDigit(QChar(next));
        if (!amPm && !numberLetter)
            break;
        j = runEnd(j + 1);
    }
    return j - start;
}

// Letters a to z upper-cased; 0 for what is not ASCII, which no phrase holds.
constexpr auto upperAsciiOrZero = [](QChar ch) {
    const char16_t u = ch.unicode();
    return u >= 128 ? char16_t(0) : (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u;
};

// Where phrase (upper-case ASCII) first stands in t with t's letters a to z upper-cased; -1 when nowhere.
qsizetype indexOfUpperAscii(QStringView t, QStringView phrase)
{
    const auto sameLetter = [](QChar c, QChar p) { return upperAsciiOrZero(c) == p.unicode(); };
    const auto at = std::search(t.begin(), t.end(), phrase.begin(), phrase.end(), sameLetter);
    return at == t.end() ? -1 : at - t.begin();
}

// The working copy of a text that the stages below shorten in place.
using TextBuffer = QVarLengthArray<char16_t, 128>;

// "REF NO 1234 AT ACME" -> " ACME": each phrase that a reference follows goes with the reference. The result is t
// itself, a part of it, or a view of buffer when a phrase went, with blanks at its ends for the caller to trim (a
// part of t may lack the blank at one end). known: the phrases t may hold, when the caller has them.
QStringView removeTailPhrases(QStringView t, TextBuffer &buffer, const std::optional<PhraseTable::Set> &known)
{
    const PhraseTable &table = tailTable();
    PhraseTable::Set candidates = known ? *known : table.candidatesOf(t, upperAsciiOrZero);
    for (qsizetype i = PhraseTable::next(candidates, 0); i >= 0; i = PhraseTable::next(candidates, i + 1)) {
        const QString &phrase = table.upper[i];
        const qsizetype at = indexOfUpperAscii(t, phrase);
        if (at < 0)
            continue;
        const qsizetype start = at + phrase.size();
        qsizetype consumed = referenceTailLength(t, start);
        if (consumed == 0)
            continue; // "DIRECT DEPOSIT" at the end stays
        const qsizetype stop = start + consumed;
        if (stop + 3 <= t.size() && t[stop] == u'A' && t[stop + 1] == u'T' && t[stop + 2] == u' ')
            consumed += 3;
        const qsizetype from = start + consumed;
        // The phrase and its tail become one blank. A phrase the text did not hold before needs one of the two pairs
        // about that blank: when no such phrase is left in the list either, nothing more can go.
        PhraseTable::Set widened = candidates;
        const auto widen = [&](char16_t a, char16_t b) {
            for (const PhraseTable::Set &s : table.byPair[PhraseTable::pairCode(a, b)]) {
                widened[0] |= s[0];
                widened[1] |= s[1];
            }
        };
        if (at > 0)
            widen(upperAsciiOrZero(t[at - 1]), u' ');
        if (from < t.size())
            widen(u' ', upperAsciiOrZero(t[from]));
        const bool last = PhraseTable::next(widened, i + 1) < 0;
        // a blank at either end is the caller's to trim: no copy is made for it
        if (last && at == 0)
            return t.mid(from);
        if (last && from == t.size())
            return t.left(at);
        if (t.utf16() != buffer.constData()) {
            buffer.resize(t.size());
            std::copy(t.utf16(), t.utf16() + t.size(), buffer.data());
        }
        char16_t *d = buffer.data();
        d[at] = u' ';
        std::copy(d + from, d + t.size(), d + at + 1);
        buffer.resize(at + 1 + (t.size() - from));
        t = QStringView(buffer.constData(), buffer.size());
        if (last)
            break;
        candidates = table.candidatesOf(t, upperAsciiOrZero);
    }
    return t;
}

QString removeFixedPhrases(QString t)
{
    static const PhraseTable table(payeeFixedPhrases());
    if (t.contains(u'*'))
        t.remove(u'*');
    if (!FoldedKey::mayHoldAny(t, table))
        return t;
    FoldedKey key(t, table);
    for (qsizetype i = PhraseTable::next(key.candidates, 0); i >= 0; i = PhraseTable::next(key.candidates, i + 1)) {
        if (!key.holds(table, i))
            continue; // removing it would change nothing
        const QString &phrase = table.phrases[i];
        // "PURCHASES AT TARGET" keeps its word whole
        if (phrase == u"PURCHASE" && TMatchHelper::Match(t, u"\"PURCHASES\""_s, false, false))
            continue;
        t = removeIgnoringCase(t, phrase);
        key = FoldedKey(t, table);
    }
    return t;
}

// Whether the text, its letters a to z upper-cased, begins with prefix (upper case).
bool startsWithUpperAscii(QStringView text, QStringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype k = 0; k < prefix.size(); ++k) {
        char16_t c = text[k].unicode();
        if (c >= u'a' && c <= u'z')
            c -= 32;
        if (c != prefix[k].unicode())
            return false;
    }
    return true;
}

bool isNumberRunChar(QChar c)
{
    return c == u'-' || c == u'/' || isAsciiDigit(c);
}

// Store numbers, references and dates after the first word: "WALMART STORE 1234 BENTONVILLE AR" loses 1234,
// "AMAZON 12 X" keeps its two-character run, "SHELL 99" loses the number that ends it.
QString removeNumberRuns(QString t)
{
    qsizetype i = 0;
    while (i < t.size() && t[i] != u' ' && t[i] != u',')
        ++i;
    qsizetype runStart = -1;
    qsizetype runEnd = -1;
    while (i < t.size()) {
        const QChar c = t[i];
        if (isNumberRunChar(c)) {
            if (runStart < 0)
                runStart = i;
            runEnd = i;
        } else if ((c == u' ' || c == u',') && runStart >= 0) {
            const qsizetype start = runStart;
            const qsizetype span = runEnd - runStart + 1;
            runStart = -1;
            if (span >= 3) {
                t.remove(start, span);
                i = start;
                continue;
            }
        }
        ++i;
    }
    if (runStart >= 0 && runEnd == t.size() - 1)
        t.truncate(runStart);
    return t;
}

QString tidyPunctuation(QString t)
{
    if (t.contains(u','))
        t.replace(u',', u' ');
    t = trimmed(t);
    qsizetype dashes = 0;
    while (dashes < t.size() && t[dashes] == u'-')
        ++dashes;
    t.remove(0, dashes);
    while (t.contains(u"  "_s))
        t.replace(u"  "_s, u" "_s);
    t = trimmed(t);
    if (t.endsWith(u'-'))
        t.chop(1);
    return trimmed(t);
}

// The stages after the reference tails: the fixed phrases, a leading "AT " or comma, number runs, punctuation.
QString finishPayee(QString t)
{
    QString fallback = t;
    t = trimmed(removeFixedPhrases(t));
    if (t.isEmpty())
        t = fallback;
    fallback = t;

    if (t.startsWith(u"AT "_s))
        t.remove(0, 3);
    if (t.startsWith(u','))
        t.remove(0, 1);
    t = tidyPunctuation(removeNumberRuns(t));
    return t.isEmpty() ? fallback : t;
}

// Those stages read nothing but the text, which statements repeat: the load's context keeps what they made of it.
QString finishPayee(const TLoadContext &context, QStringView t)
{
    if (const QString *known = context.knownPayee(t))
        return *known;
    const QString payee = finishPayee(t.toString());
    context.keepPayee(t, payee);
    return payee;
}

// Whether a digit 1 to 9 is in s.
bool holdsDigitOneToNine(QStringView s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
}

// No digit 1-9, no date. Letters, a blank and a number of three or more digits ("ref 123456") are no date either,
// when no step of the date reading can take the letters away (day names, time zones, ordinal endings, "DE") and the
// date separators are marks: the number can be neither a day nor, with a word before it, a date without separators.
bool mayBeDate(const TLoadContext &context, QStringView s)
{
    if (!holdsDigitOneToNine(s))
        return false;
    qsizetype letters = 0;
    while (letters < s.size() && isAsciiLetter(s[letters]))
        ++letters;
    if (letters == 0 || letters > 8 || letters + 4 > s.size() || s[letters] != u' ')
        return true;
    if (!std::all_of(s.begin() + letters + 1, s.end(), isAsciiDigit))
        return true;
    // a pair or three letters that begins a day name, a time zone, an ordinal ending, "DE " or BALANCE
    for (qsizetype i = 0; i + 1 < letters; ++i) {
        const char16_t a = upperAsciiOrZero(s[i]);
        const char16_t b = upperAsciiOrZero(s[i + 1]);
        const char16_t c = i + 2 < letters ? upperAsciiOrZero(s[i + 2]) : u'\0';
        switch ((unsigned(a) << 8) | b) {
        case (u'S' << 8) | u'T':
        case (u'N' << 8) | u'D':
        case (u'R' << 8) | u'D':
        case (u'T' << 8) | u'H':
        case (u'D' << 8) | u'E':
        case (u'D' << 8) | u'T':
            return true;
        case (u'M' << 8) | u'O':
            if (c == u'N')
                return true;
            break;
        case (u'T' << 8) | u'U':
        case (u'S' << 8) | u'U':
            if (c == u'E' || c == u'N')
                return true;
            break;
        case (u'W' << 8) | u'E':
            if (c == u'D')
                return true;
            break;
        case (u'F' << 8) | u'R':
            if (c == u'I')
                return true;
            break;
        case (u'S' << 8) | u'A':
            if (c == u'T')
                return true;
            break;
        case (u'B' << 8) | u'A':
            if (c == u'L')
                return true;
            break;
        default:
            break;
        }
    }
    return !context.plainDateSeparators();
}

// The lead-in and the tail phrases side by side for each pair of characters, for the walk below.
struct PayeePairs
{
    // for the first and the last pair of a phrase (its middle one rules out few more) two words: the tail phrases
    // from bit 0 of the first word, the lead-in phrases from bit kLeadIn of the second
    using Entry = std::array<quint64, 4>;
    static constexpr int kLeadIn = 32;
    std::vector<Entry> byPair = std::vector<Entry>(1024);
    // ASCII characters upper-cased; kMark on "^" and "#"
    static constexpr quint16 kMark = 0x100;
    std::array<quint16, 128> character{};

    PayeePairs(const PhraseTable &leadIns, const PhraseTable &tails)
    {
        Q_ASSERT(tails.phrases.size() <= 64 + kLeadIn && leadIns.phrases.size() <= 64 - kLeadIn);
        for (std::size_t code = 0; code < byPair.size(); ++code) {
            for (const int k : {0, 2}) {
                byPair[code][k] = tails.byPair[code][k][0];
                byPair[code][k + 1] = tails.byPair[code][k][1] | (leadIns.byPair[code][k][0] << kLeadIn);
            }
        }
        for (char16_t c = 0; c < 128; ++c)
            character[c] = quint16(upperAsciiOrZero(QChar(c)) | ((c == u'^' || c == u'#') ? kMark : 0));
    }
    static PhraseTable::Set leadIns(const quint64 (&seen)[4]) { return {(seen[1] & seen[3]) >> kLeadIn, 0}; }
    static PhraseTable::Set tails(const quint64 (&seen)[4])
    {
        constexpr quint64 low = (quint64(1) << kLeadIn) - 1;
        return {seen[0] & seen[2], seen[1] & seen[3] & low};
    }
};

// The marks CleanupText replaces.
bool isTextMark(char16_t u)
{
    return u == 0x00B7 || u == 0x2022 || u == 0x2018;
}

// The stages of CleanupMemoForPayee; the result is a view of the memo, or of holder when the memo had to change. One
// walk over the memo finds the lead-in and the tail phrases it may hold, and its marks; tails receives those tail
// phrases when the result is a part of the memo as it came (else the tail stage looks again). With cleanupText, the
// memo is taken through CleanupText first.
QStringView memoForPayee(const TLoadContext &context, const QString &memo, QString &holder,
                         std::optional<PhraseTable::Set> *tails, bool cleanupText)
{
    const PhraseTable &leadIns = leadInTable();
    static const PayeePairs pairs(leadIns, tailTable());
    const QString *base = &memo; // no copy of the memo (and no count on its shared data) while nothing changes
    const QStringView m(memo);
    bool changed = false;
    if (!m.isEmpty()) {
        quint64 seen[4] = {};
        quint16 marks = 0;
        bool foldsToAscii = false; // a character beyond ASCII that a case-blind search reads as ASCII
        bool textMarks = false;
        const auto look = [&](QChar ch) -> char16_t {
            const char16_t u = ch.unicode();
            if (u < 128) {
                const quint16 e = pairs.character[u];
                marks |= e;
                return char16_t(e & 0x7F);
            }
            textMarks = textMarks || isTextMark(u);
            foldsToAscii = foldsToAscii || FoldedKey::fold(ch) != 0;
            return 0;
        };
        char16_t previous = look(m[0]);
        for (qsizetype i = 1; i < m.size(); ++i) {
            const char16_t c = look(m[i]);
            const PayeePairs::Entry &pair = pairs.byPair[PhraseTable::pairCode(previous, c)];
            for (int k = 0; k < 4; ++k)
                seen[k] |= pair[k];
            previous = c;
        }
        if (cleanupText && textMarks) {
            holder = CleanupText(memo);
            return memoForPayee(context, holder, holder, tails, false);
        }
        PhraseTable::Set leadCandidates = PayeePairs::leadIns(seen);
        if (foldsToAscii)
            leadCandidates = leadIns.candidatesOf(m, FoldedKey::fold);
        for (qsizetype i = PhraseTable::next(leadCandidates, 0); i >= 0; i = PhraseTable::next(leadCandidates, i + 1)) {
            if (holdsFolded(m, leadIns.upper[i])) {
                holder = removeTablePhrases(memo, leadIns);
                base = &holder;
                changed = true;
                break;
            }
        }
        bool hasMarks = (marks & PayeePairs::kMark) != 0;
        if (changed)
            hasMarks = std::any_of(holder.cbegin(), holder.cend(), [](QChar c) { return c == u'^' || c == u'#'; });
        if (hasMarks) {
            if (base != &holder) {
                holder = memo;
                base = &holder;
            }
            holder.remove(u'^');
            holder.replace(u'#', u' ');
            changed = true;
        }
        if (tails && !changed)
            *tails = PayeePairs::tails(seen);
    }
    QStringView t = trimBlanks(*base);

    // "12/31/2020 ACME": a first word of eight or more characters that is a date
    const qsizetype space = std::find(t.begin(), t.end(), u' ') - t.begin();
    const auto isDate = [&context](QStringView word) {
        return mayBeDate(context, word)
               && TDateHelper::ReadDate(context, word.toString(), TDateHelper::GetCurrentDateFormat(context), 0).ok;
    };
    if (space < t.size() && space >= 8 && isDate(t.left(space)))
        t = t.mid(space + 1);
    // "ACME 12/31/2020"
    if (t.size() >= 12 && t[t.size() - 11] == u' ' && isDate(t.right(10)))
        t.chop(11);
    return trimBlanks(t);
}

} // namespace

QString CleanupMemoForPayee(const QString &memo)
{
    return CleanupMemoForPayee(DefaultLoadContext(), memo);
}

QString CleanupMemoForPayee(const TLoadContext &context, const QString &memo)
{
    QString holder;
    const QStringView t = memoForPayee(context, memo, holder, nullptr, false);
    if (t.data() == memo.constData() && t.size() == memo.size())
        return memo;
    return t.data() == holder.constData() && t.size() == holder.size() ? holder : t.toString();
}

QString CleanupPayee(const QString &memo)
{
    return CleanupPayee(DefaultLoadContext(), memo);
}

QString CleanupPayee(const TLoadContext &context, const QString &memo)
{
    QString holder;
    std::optional<PhraseTable::Set> tails;
    QStringView t = memoForPayee(context, memo, holder, &tails, true);
    if (t.isEmpty())
        return memo;
    // Each stage that empties the text falls back to the last stage that left something.
    const QStringView fallback = startsWithUpperAscii(memo, u"LOAN PAYMENT NO") ? QStringView(memo) : t;

    TextBuffer buffer;
    t = trimBlanks(removeTailPhrases(t, buffer, tails));
    if (t.isEmpty())
        t = fallback;
    return finishPayee(context, t);
}

namespace {

// "CH" in either case anywhere in the text; a letter OR 0x20 is its small form, and no other character maps there.
bool holdsCh(QStringView text)
{
    // to the end, gathered into a number: a loop the compiler makes wide, and most memos hold no "CH"
    const char16_t *d = text.utf16();
    char16_t found = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        found |= ((d[i] | 0x20) == u'c') & ((d[i + 1] | 0x20) == u'h');
    return found != 0;
}

} // namespace

QString ExtractCheckFromMemo(const QString &text)
{
    // Every check word begins with "CH": most memos hold none and need no upper-cased copy.
    if (!holdsCh(text))
        return QString();
    QString m = rtl::upperAscii(text);
    if (m.contains(u" FOR CHE"_s)) // "PAYMENT FOR CHECK 1234": not a check of this account
        return QString();
    for (const QString &marker :
         {u"NUMBER"_s, u"NBR"_s, u"NUM"_s, u"NO"_s, u"."_s, u","_s, u"#"_s, u":"_s, u"-"_s, u"/"_s})
        m.replace(marker, u" "_s);

    QString result;
    for (const QString &word : CheckWords()) {
        const qsizetype at = m.indexOf(word);
        if (at < 0)
            continue;
        m = rtl::trim(QStringView(m).mid(at + word.size()));
        const qsizetype space = m.indexOf(u' ');
        const QString candidate = space < 0 ? m : m.left(space);
        int number = 0;
        // "CHECKCARD 1234" gives "CARD": no number
        if (rtl::tryReadInt(candidate, number) && number != 0) {
            result = candidate;
            break;
        }
    }
    return CleanUpCheck(result);
}

QString CleanUpCheck(const QString &text)
{
    QString t = rtl::trim(text);
    t.remove(u'*');
    t = removeIgnoringCase(t, u" T"_s);
    for (const QChar c : {QChar(u'^'), QChar(u'<'), QChar(u'>'), QChar(u'|'), QChar(0x2022)})
        t.remove(c);
    return rtl::trim(t);
}
