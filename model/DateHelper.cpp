#include "DateHelper.h"

#include <array>
#include <bitset>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include <QHash>
#include <QRegularExpression>

#include "model/MatchHelper.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlNumbers.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct DateState
{
    bool started = false;
    int currentYear = 0;
    QString preferred;
    QString confirmed;
    bool dotIsSeparator = true;
    std::optional<QStringList> separators;
    bool plainSeparators = false; // of separators: they hold no digit or letter
};

// Constant-initialised, so usable before any dynamic initialisation, and read without a guard at every call.
constinit DateState theState;
// not part of the state: a unit's start or end must not make two counts look alike
constinit quint64 confirmedCalls = 0;

inline DateState &rawState()
{
    return theState;
}

void startUnit(bool withStatementYear);

// The separators of dates under the locale's settings as they are now.
QStringList dateSeparatorsFor(bool dotIsSeparator)
{
    QStringList list;
    auto add = [&list](const QString &s) {
        if (!list.contains(s))
            list << s;
    };
    add(QString(FormatSettings().DateSeparator));
    add(u"/"_s);
    add(u"-"_s);
    if (dotIsSeparator)
        add(u"."_s);
    add(u"'"_s);
    return list;
}

inline DateState &state()
{
    DateState &s = rawState();
    if (!s.started)
        startUnit(false);
    return s;
}

int clockYear()
{
    return Clock::now().date().year();
}

// The value of a text: [blanks] [sign] decimal digits, within 32 bits; otherwise the default.
int intValue(QStringView s, int defaultValue)
{
    int v = 0;
    return rtl::tryReadInt(s, v) ? v : defaultValue;
}

const QString &monthAbbreviationList()
{
    static const QString list =
        u"\"JAN\",\"FEB\",\"MAR\",\"APR\",\"MAY\",\"JUN\",\"JUL\",\"AUG\",\"SEP\",\"OCT\",\"NOV\",\"DEC\""_s;
    return list;
}

bool hasLetter(QStringView s)
{
    for (const QChar c : s)
        if (c.isLetter())
            return true;
    return false;
}

// rtl::trim without a new text when nothing is to go.
void trimInPlace(QString &t)
{
    const QStringView v = rtl::trimView(t);
    if (v.size() != t.size())
        t = v.toString();
}

// QString::toCaseFolded with no table look-up for ASCII texts, where folding is lower-casing A-Z alone.
QString caseFolded(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() >= 128)
            return s.toCaseFolded();
    return rtl::lowerAscii(s);
}

bool hasDigit(QStringView s)
{
    for (const QChar c : s)
        if (c >= u'0' && c <= u'9')
            return true;
    return false;
}

// The characters and the pairs of neighbouring characters a text holds, hashed into bit sets: a pattern with a
// character or a pair the text lacks cannot occur in it, so most of the dozens of searches per cell
// ("GROCER STORE" holds no "DEC" and no "THURSDAY") end with a few bit tests.
class PairFilter
{
public:
    // Without triples the filter answers mayContain alone, as every build after keeps it.
    explicit PairFilter(QStringView s, bool triples = true)
        : m_withTriples(triples)
    {
        build(s);
    }
    using Triples = std::bitset<1024>;

    void build(QStringView s)
    {
        m_chars.reset();
        m_pairs.reset();
        m_triples.reset();
        for (qsizetype i = 0; i < s.size(); ++i) {
            m_chars[charKey(s[i])] = true;
            if (i > 0)
                m_pairs[pairKey(s[i - 1], s[i])] = true;
            if (m_withTriples && i > 1)
                m_triples[tripleKey(s[i - 2], s[i - 1], s[i])] = true;
        }
    }
    // The first three characters of every pattern; a pattern shorter than three lets every text through.
    static Triples firstTriplesOf(const QStringList &patterns)
    {
        Triples bits;
        for (const QString &p : patterns) {
            if (p.size() < 3)
                return bits.set();
            bits.set(tripleKey(p[0], p[1], p[2]));
        }
        return bits;
    }
    // False when none of the patterns firstTriplesOf described can occur: a whole table is skipped at once.
    bool mayHoldAny(const Triples &firstTriples) const
    {
        Q_ASSERT(m_withTriples);
        return (m_triples & firstTriples).any();
    }

    // The same test without building a filter, on s as it is (folded false) or on its case-folded copy (folded
    // true). Folding is ASCII lower-casing only for ASCII texts: any other character makes it answer true.
    static bool textMayHoldAny(QStringView s, const Triples &firstTriples, bool folded)
    {
        const auto fold = [folded](QChar c) { return folded && c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; };
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (folded && s[i].unicode() >= 128)
                return true;
            if (i > 1 && firstTriples[tripleKey(fold(s[i - 2]), fold(s[i - 1]), fold(s[i]))])
                return true;
        }
        return false;
    }

    bool mayContain(QStringView pattern) const
    {
        if (pattern.size() == 1)
            return m_chars[charKey(pattern[0])];
        for (qsizetype i = 1; i < pattern.size(); ++i)
            if (!m_pairs[pairKey(pattern[i - 1], pattern[i])])
                return false;
        return true;
    }

private:
    static std::size_t charKey(QChar a) { return a.unicode() & 255u; }
    static std::size_t tripleKey(QChar a, QChar b, QChar c)
    {
        return ((a.unicode() * 0x10001u + b.unicode() * 0x101u + c.unicode()) * 0x9E3779B1u) >> 22;
    }
    static std::size_t pairKey(QChar a, QChar b)
    {
        return ((a.unicode() * 0x10001u + b.unicode()) * 0x9E3779B1u) >> 22; // 10 bits
    }
    bool m_withTriples = true;
    std::bitset<256> m_chars;
    std::bitset<1024> m_pairs;
    Triples m_triples;
};

// In place, and without copying when the pattern is absent: every cell of a statement passes through here. The
// filter describes t and is rebuilt when t changes.
void replaceText(QString &t, PairFilter &filter, const QString &pattern, const QString &with, bool every)
{
    if (!filter.mayContain(pattern))
        return;
    const qsizetype at = t.indexOf(pattern);
    if (at < 0)
        return;
    if (every)
        t.replace(pattern, with);
    else
        t.replace(at, pattern.size(), with);
    filter.build(t);
}

// A text with its case-folded copy, for first-occurrence replacements found without regard to case. Folding
// keeps every character in place, so a position in the copy is one in the text (AO\u00dbT is found as ao\u00fbt).
class FoldedText
{
public:
    explicit FoldedText(const QString &s)
        : m_text(s)
        , m_folded(caseFolded(s))
        , m_filter(m_folded)
    {
    }
    // foldedPattern must be case-folded already.
    void replaceFirst(const QString &foldedPattern, const QString &with)
    {
        if (m_folded.size() != m_text.size()) { // never with Qt's simple folding; kept as a safe path
            m_text = rtl::replace(m_text, foldedPattern, with, rtl::ReplaceFirst | rtl::IgnoreCase);
            m_folded = caseFolded(m_text);
            m_filter.build(m_folded);
            return;
        }
        if (!m_filter.mayContain(foldedPattern))
            return;
        const qsizetype at = m_folded.indexOf(foldedPattern);
        if (at < 0)
            return;
        m_text.replace(at, foldedPattern.size(), with);
        m_folded.replace(at, foldedPattern.size(), with.toCaseFolded());
        m_filter.build(m_folded);
    }
    // False only when no replaceFirst with one of the patterns behind firstTriples would change anything.
    bool mayHoldAny(const PairFilter::Triples &firstTriples) const
    {
        return m_folded.size() != m_text.size() || m_filter.mayHoldAny(firstTriples);
    }
    // False only when replaceFirst(foldedPattern, ...) would change nothing.
    bool mayReplace(const QString &foldedPattern) const
    {
        if (m_folded.size() != m_text.size())
            return true;
        return m_filter.mayContain(foldedPattern) && m_folded.contains(foldedPattern);
    }
    const QString &text() const { return m_text; }

private:
    QString m_text;
    QString m_folded;
    PairFilter m_filter;
};

// "dic", "Jan." and "MAI" are month abbreviations, "JANUARY" is not; compared as TMatchHelper::Match does in
// exact mode.
bool isMonthAbbreviation(QStringView view)
{
    static const QStringList abbreviations = [] {
        QStringList l;
        for (const QString &m : TDateHelper::EnglishShortMonthNames())
            l << m.toUpper();
        return l;
    }();
    // 12, 2020, STORE 12: the month words hold no digit, and digits survive MonthToEnglish and normalisation
    if (!hasLetter(view) || hasDigit(view))
        return false;
    // short words (REF, JAN, MIETE) first in a table of their own: no text is made to look them up
    struct Short
    {
        char16_t text[12];
        qsizetype length = -1;
        bool result = false;
    };
    thread_local std::array<Short, 256> shortWords;
    Short *entry = nullptr;
    if (view.size() <= 12) {
        std::size_t h = std::size_t(view.size());
        for (const QChar c : view)
            h = h * 31 + c.unicode();
        entry = &shortWords[h % shortWords.size()];
        if (entry->length == view.size()
            && std::memcmp(entry->text, view.utf16(), std::size_t(view.size()) * sizeof(char16_t)) == 0)
            return entry->result;
    }
    const QString s = view.toString();
    // the answer depends on the text alone, and the first words of a statement's cells repeat (GROCER, CARD)
    constexpr qsizetype kMaxRemembered = 4096;
    thread_local QHash<QString, bool> remembered;
    const auto keepShort = [entry, &view](bool result) {
        if (entry) {
            std::memcpy(entry->text, view.utf16(), std::size_t(view.size()) * sizeof(char16_t));
            entry->length = view.size();
            entry->result = result;
        }
        return result;
    };
    const auto hit = remembered.constFind(s);
    if (hit != remembered.cend())
        return keepShort(*hit);
    const bool result = abbreviations.contains(TMatchHelper::normalizedValue(TDateHelper::MonthToEnglish(s)));
    if (remembered.size() >= kMaxRemembered)
        remembered.clear();
    remembered.insert(s, result);
    return keepShort(result);
}

// rtl::copy as a view into s: the rules below look at parts of every cell without copying them.
QStringView viewCopy(QStringView s, qsizetype index, qsizetype count)
{
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return {};
    return s.mid(index - 1, std::min(count, s.size() - index + 1));
}

QStringView viewFrom(QStringView s, qsizetype index)
{
    return viewCopy(s, index, s.size());
}

QString copyFrom(const QString &s, qsizetype index)
{
    return rtl::copy(s, index, s.size());
}

// rtl::pos for one character, without a search for a text
qsizetype posOf(QChar c, QStringView s, qsizetype from = 1)
{
    if (from < 1 || from > s.size())
        return 0;
    const qsizetype i = s.indexOf(c, from - 1);
    return i < 0 ? 0 : i + 1;
}

bool holdsBlankAfterFirstChar(QStringView s)
{
    return posOf(u' ', s, 2) > 0;
}

void blanksToSlashes(QString &t)
{
    t.replace(u' ', u'/');
}

// ---- the steps of ConvertDate that prepare the working text ----

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// 2012:03:01, also before a time of day: a year-first date written with colons gets slashes.
void colonsOfAYearFirstDate(QString &t)
{
    if (t.size() < 8 || t[4] != u':' || !isDigit(t[0]) || !isDigit(t[1]) || !isDigit(t[2]) || !isDigit(t[3]))
        return;
    qsizetype i = 5;
    for (int part = 0; part < 2; ++part) {
        const qsizetype start = i;
        while (i < t.size() && isDigit(t[i]) && i - start < 2)
            ++i;
        if (i == start)
            return;
        if (part == 0 && (i >= t.size() || t[i] != u':'))
            return;
        if (part == 0)
            ++i;
    }
    if (i < t.size() && t[i] != u' ')
        return;
    t[4] = u'/';
    t[t.indexOf(u':', 5)] = u'/';
}

// 2019.04.19. (Hungarian) and 19.04.2019.: the closing dot of a dotted date is no separator.
void dropClosingDot(QString &t)
{
    if (t.size() < 6 || !t.endsWith(u'.'))
        return;
    int dots = 0;
    for (qsizetype i = 0; i + 1 < t.size(); ++i) {
        if (t[i] == u'.')
            ++dots;
        else if (!isDigit(t[i]))
            return;
    }
    if (dots == 2)
        t.chop(1);
}

// " 10:30", "T10:30:00.000+01:00", " 9:30 PM EST", " 10:30 (UTC-05:00)": what may follow a date in a date cell.
bool isTimeOfDay(QStringView rest)
{
    static const QRegularExpression time(
        uR"(^[T ]\s*\d{1,2}:\d{2}(?::\d{2}(?:[.,]\d{1,9})?)?\s*(?:[AP]\.?M\.?)?\s*\(?\s*)"
        uR"((?:Z|UTC|GMT|AST|EST|EDT|CST|CDT|MST|MDT|PST|PDT|AKST|AKDT|HST|HAST|HADT|SST|SDT|CHST|CET|CEST|EET|EEST|)"
        uR"(WET|WEST|BST|MSK|JST|AEST|AEDT)?\s*(?:[+-]\d{1,2}(?::?\d{2})?)?\s*\)?\s*$)"_s);
    return time.match(rest).hasMatch();
}

// 01/02/2020 10:30, 2020-01-02T10:30:00 and 1/2/2020 9:30 PM lose their time; 10:30 1/2/2020 loses everything.
// False when more than a time of day was cut off ("2018-03-30T17:47:21 card 2018-11").
bool cutClockTime(QString &t)
{
    const qsizetype colon = posOf(u':', t);
    if (colon == 0)
        return true;
    qsizetype c = 0;
    for (qsizetype i = colon - 1; i >= 1; --i) {
        if (t[i - 1] == u' ' || t[i - 1] == u'T') {
            c = i;
            break;
        }
    }
    if (colon - c > 3)
        return true;
    const bool onlyTime = c > 0 && isTimeOfDay(QStringView(t).mid(c - 1));
    t = rtl::copy(t, 1, c - 1);
    return onlyTime;
}

// 03/15/2020 (UTC-05:00)
void cutZoneInParentheses(QString &t)
{
    const qsizetype blank = posOf(u' ', t);
    if (blank == 0)
        return;
    const qsizetype paren = posOf(u'(', t, blank + 1);
    if (paren > 0 && rtl::pos(u"UTC", t, paren + 1) > 0)
        t = rtl::copy(t, 1, blank - 1);
}

void removeDayNames(QString &t)
{
    static const auto folded = [](const QStringList &names) {
        QStringList l;
        for (const QString &n : names)
            l << n.toCaseFolded();
        return l;
    };
    static const QStringList longNames = folded(TDateHelper::EnglishLongDayNames());
    static const QStringList shortNames = folded(TDateHelper::EnglishShortDayNames());
    static const PairFilter::Triples firstTriples = PairFilter::firstTriplesOf(longNames + shortNames);
    if (hasLetter(t) && PairFilter::textMayHoldAny(t, firstTriples, true)) {
        FoldedText f(t);
        for (qsizetype d = 0; d < longNames.size() && f.mayHoldAny(firstTriples); ++d) {
            f.replaceFirst(longNames[d], QString());
            f.replaceFirst(shortNames[d], QString());
        }
        t = f.text();
    }
    trimInPlace(t);
}

// 1/2/2020,10:30:00: hh:mm:ss left over becomes one blank
void replaceSeconds(QString &t)
{
    const qsizetype p = posOf(u':', t);
    if (p == 0 || posOf(u':', t, p + 1) != p + 3)
        return;
    if (intValue(rtl::copy(t, p - 2, 2), -1) >= 0 && intValue(rtl::copy(t, p + 1, 2), -1) >= 0
        && intValue(rtl::copy(t, p + 4, 2), -1) >= 0 && p >= 3) {
        rtl::remove(t, p - 2, 8);
        rtl::insert(t, u" "_s, p - 2);
    }
}

void replaceTimeZones(QString &t)
{
    static const QStringList zones{u"AST"_s,  u"EST"_s,  u"EDT"_s, u"CST"_s,  u"CDT"_s,  u"MST"_s,
                                   u"MDT"_s,  u"PST"_s,  u"PDT"_s, u"AKST"_s, u"AKDT"_s, u"HST"_s,
                                   u"HAST"_s, u"HADT"_s, u"SST"_s, u"SDT"_s,  u"CHST"_s};
    static const PairFilter::Triples firstTriples = PairFilter::firstTriplesOf(zones);
    if (!hasLetter(t) || !PairFilter::textMayHoldAny(t, firstTriples, false))
        return;
    PairFilter filter(t);
    for (auto zone = zones.cbegin(); zone != zones.cend() && filter.mayHoldAny(firstTriples); ++zone)
        replaceText(t, filter, *zone, u" "_s, false); // 2/3/2020 EST
}

void cleanUpMarks(QString &t)
{
    struct Replacement
    {
        QString pattern;
        QString with;
        bool every;
    };
    // ordinal suffixes (1ST, 2ND, 3RD, 4TH), Spanish "DE", apostrophe years (JAN '20), stray marks
    static const Replacement table[] = {
        {u"#"_s, QString(), true},         {u" - "_s, u"/"_s, false},      {u"-"_s, u"/"_s, false},
        {u"/ "_s, u"/"_s, false},          {u"ST"_s, QString(), false},    {u"DE C"_s, u"DEC"_s, true},
        {u"DE "_s, QString(), false},      {u"ND"_s, QString(), false},    {u"RD"_s, QString(), false},
        {u"THURSDAY"_s, QString(), false}, {u"THUR"_s, QString(), false},  {u"THU"_s, QString(), false},
        {u"TH"_s, QString(), false},       {u"' "_s, u"/"_s, false},       {u"'"_s, u"/"_s, false},
        {u"'"_s, u"/"_s, false},           {u"\u00C2"_s, QString(), true}, {u"\u00A0"_s, QString(), true},
        {u"*"_s, QString(), true},         {u", "_s, u","_s, true},
    };
    // The ASCII characters the text holds: a pattern with one it lacks is not looked for (most cells hold none).
    struct Present
    {
        quint64 bits[2] = {0, 0};
        void build(QStringView s)
        {
            bits[0] = bits[1] = 0;
            for (const QChar c : s)
                if (c.unicode() < 128)
                    bits[c.unicode() >> 6] |= quint64(1) << (c.unicode() & 63);
        }
        bool mayHold(QStringView pattern) const
        {
            for (const QChar c : pattern)
                if (c.unicode() < 128 && !(bits[c.unicode() >> 6] & (quint64(1) << (c.unicode() & 63))))
                    return false;
            return true;
        }
    } present;
    // QString::indexOf prepares a search of its own per call: the patterns are a few characters long
    const auto find = [](QStringView text, QStringView pattern) -> qsizetype {
        const qsizetype last = text.size() - pattern.size();
        for (qsizetype i = 0; i <= last; ++i)
            if (text[i] == pattern[0] && text.sliced(i, pattern.size()) == pattern)
                return i;
        return -1;
    };
    present.build(t);
    for (const Replacement &r : table) {
        if (!present.mayHold(r.pattern))
            continue;
        const qsizetype at = find(t, r.pattern);
        if (at < 0)
            continue;
        if (r.every)
            t.replace(r.pattern, r.with);
        else
            t.replace(at, r.pattern.size(), r.with);
        present.build(t);
    }
}

// 3.25 and JAN.5 while dots separate dates; 12.50 stays (the day after the skipped digit would be 0)
void dotRule(QString &t)
{
    const qsizetype p = posOf(u'.', t);
    if (p <= 1 || t.contains(u'/') || t.contains(u','))
        return;
    const QStringView head = viewCopy(t, 1, p - 1);
    if (isMonthAbbreviation(head) || (intValue(head, 99) < 13 && TDateHelper::IsDotConsideredAsSeparator())) {
        const QStringView rest = rtl::trimView(viewFrom(t, p + 2));
        if (intValue(rest, 0) < 32)
            t.replace(u'.', u'/');
    }
}

// 5 JAN, 12 1 2020
void blankRule1(QString &t)
{
    const qsizetype p = posOf(u' ', t);
    if (p <= 1 || t.contains(u'/') || t.contains(u','))
        return;
    const QStringView rest = viewFrom(t, p + 1);
    if (!isMonthAbbreviation(rest) && intValue(rest, 99) >= 13)
        return;
    if (holdsBlankAfterFirstChar(rest) || intValue(viewCopy(t, 1, p - 1), 99) < 32)
        blanksToSlashes(t);
}

// JAN 5 2020, 5 JANUARY 2020
void blankRule2(QString &t)
{
    const qsizetype p = posOf(u' ', t);
    if (p <= 1)
        return;
    const QStringView head = viewCopy(t, 1, p - 1);
    const QStringView rest = viewFrom(t, p + 1);
    if (!isMonthAbbreviation(head) && intValue(head, 99) >= 13)
        return;
    const qsizetype restBlank = posOf(u' ', rest);
    if (restBlank > 0 && intValue(viewFrom(rest, restBlank + 1), 0) > 0)
        blanksToSlashes(t);
}

// JAN 5, 5 JAN, 1 15
void blankRule3(QString &t)
{
    const qsizetype p = posOf(u' ', t);
    if (p <= 1)
        return;
    const QStringView head = viewCopy(t, 1, p - 1);
    const QStringView rest = viewFrom(t, p + 1);
    const bool headIsMonth = isMonthAbbreviation(head) || intValue(head, 99) < 13;
    const bool restIsMonth = isMonthAbbreviation(rest) || intValue(rest, 99) < 13;
    if ((headIsMonth && intValue(rest, 99) < 32) || (restIsMonth && intValue(head, 99) < 32))
        blanksToSlashes(t);
}

// DEC05/DEC06 keeps its first date
void cutRepeatedMonth(QString &t)
{
    const qsizetype slash = posOf(u'/', t);
    if (slash < 5 || slash > 7)
        return;
    const QStringView month = viewCopy(t, 1, 3);
    if (month == viewCopy(t, slash + 1, 3) && isMonthAbbreviation(month))
        t = rtl::copy(t, 1, slash - 1);
}

bool holdsDigitOneToNine(const QString &t)
{
    for (const QChar c : t)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

// $1/2/2020 and +1/2/2020 are amounts, not dates; a text without a digit 1-9 is neither
bool rejectMoneyMarks(const QString &t)
{
    for (const QChar c : t) {
        if (c >= u'1' && c <= u'9')
            return false;
        if (c == u'$' || c == u'+' || c.unicode() == 0x0080 || c.unicode() == 0x00A3 || c.unicode() == 0x00A4
            || c.unicode() == 0x00A5)
            return true;
    }
    return true;
}

int charClass(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return 1;
    if (c == u' ' || c == u',' || c == u'-' || c == u'.' || c == u'/')
        return 0;
    return 2;
}

// 5JAN2020 becomes 5/JAN/2020
QString splitLettersFromDigits(const QString &t)
{
    const auto splitsBefore = [&t](qsizetype i) {
        const int prev = charClass(t[i - 1]);
        const int cur = charClass(t[i]);
        return prev != 0 && cur != 0 && prev != cur;
    };
    qsizetype splits = 0;
    for (qsizetype i = 1; i < t.size(); ++i)
        splits += splitsBefore(i) ? 1 : 0;
    if (splits == 0)
        return t;
    QString r(t.size() + splits, Qt::Uninitialized);
    QChar *out = r.data();
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (i > 0 && splitsBefore(i))
            *out++ = u'/';
        *out++ = t[i];
    }
    return r;
}

// QString::toUpper with no table look-up for ASCII texts, and no copy when nothing changes.
QString upperCased(const QString &s)
{
    bool lower = false;
    for (const QChar c : s) {
        if (c.unicode() >= 128)
            return rtl::upperLocale(s);
        lower = lower || (c >= u'a' && c <= u'z');
    }
    return lower ? rtl::upperAscii(s) : s;
}

// What rtl::splitDelimited(t, '/') gives, counted without making it: without quotes and blanks (which it reads
// as its own marks) a text of n slashes has n + 1 parts, and an empty one none. -1 when it cannot tell.
qsizetype slashPartsCount(const QString &t)
{
    if (t.isEmpty())
        return 0;
    qsizetype slashes = 0;
    for (const QChar c : t) {
        if (c.unicode() <= 0x20 || c == u'"')
            return -1;
        slashes += c == u'/' ? 1 : 0;
    }
    return slashes + 1;
}

bool isKeptLetter(QChar c)
{
    switch (c.unicode()) {
    case u'B':
    case u'G':
    case u'J':
    case u'L':
    case u'Q':
    case u'V':
    case u'X':
    case u'Z':
    case u'b':
    case u'g':
    case u'j':
    case u'l':
    case u'q':
    case u'v':
    case u'x':
    case u'z':
        return true;
    default:
        return false;
    }
}

// Separators that replace neither digits nor letters nor the gaps between them, as holdsNoDay needs.
bool plainSeparators(const QStringList &separators)
{
    for (const QString &separator : separators)
        if (separator.isEmpty() || hasDigit(separator) || hasLetter(separator))
            return false;
    return true;
}

// True only when convertDate is sure to refuse s, with no trace beyond a whole cell, under the year and the separators
// it would read (plain: plainSeparators of them). Every order needs a day: one or two digits worth 1 to 31 between
// non-digits (a sign at most before them). Without a colon or a parenthesis no step splits or shortens a run of digits,
// nor drops one but at the end of a text that keeps a month word's letter; removals only join runs. Runs of three
// digits or more, of zeros only, or of two digits worth 32 or more never make such a day, alone or joined. A number of
// 6 or 8 characters read without separators is all digits, signs and blanks and holds every digit of the text: a comma
// or a slash (both end as slashes), nine digits, a letter no step removes (B G J L Q V X Z: in no day name, time zone
// or ordinal, and a month word becomes another word), or, in a text without signs and control characters (spaces go), a
// count of digits other than 6 and 8 rule it out. The year added to a day and month is no day from 32 on.
bool holdsNoDay(QStringView s, int year, bool plain)
{
    if (!plain || (year >= 1 && year < 32))
        return false;
    enum : quint8 { Digit = 1, Stop = 2, SlashMark = 4, Kept = 8, SignOrControl = 16 };
    static const std::array<quint8, 128> kinds = [] {
        std::array<quint8, 128> k{};
        for (char16_t c = 0; c < 128; ++c) {
            const QChar q(c);
            k[c] = quint8((isDigit(q) ? Digit : 0) | (c == u':' || c == u'(' ? Stop : 0)
                          | (c == u',' || c == u'/' ? SlashMark : 0) | (isKeptLetter(q) ? Kept : 0)
                          | (c == u'+' || c == u'-' || c < 0x20 ? SignOrControl : 0));
        }
        return k;
    }();
    qsizetype digits = 0;
    quint8 seen = 0;
    const char16_t *const text = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t u = text[i];
        const quint8 kind = u < 128 ? kinds[u] : 0;
        if (!(kind & (Stop | Digit))) {
            seen |= kind;
            ++i;
            continue;
        }
        if (kind & Stop)
            return false;
        const qsizetype start = i;
        int value = u - u'0';
        ++i;
        if (i < n && unsigned(text[i]) - u'0' <= 9) {
            value = value * 10 + (text[i] - u'0');
            ++i;
        }
        while (i < n && unsigned(text[i]) - u'0' <= 9)
            ++i;
        const qsizetype length = i - start;
        digits += length;
        if (length < 3 && value != 0 && !(length == 2 && value >= 32))
            return false;
    }
    return (seen & (SlashMark | Kept)) || digits >= 9 || (!(seen & SignOrControl) && digits != 6 && digits != 8);
}

// What a conversion did beyond its answer.
struct ConvertTrace
{
    bool clockRead = false;      // the answer depends on the clock: not remembered
    qsizetype confirmed = -1;    // index of the order it confirmed
    bool wholeCell = true;       // nothing but a date and a time of day: only such a cell proves an order
    bool readSeparators = false; // the date separators were asked for, and so are kept from then on
};

struct OrderResult
{
    bool ok = false;
    TDate date = 0;
    int day = 0;
    int writtenYear = -1;
};

// The parts read under one order ("d/m/y": day first); monthNumeric turns false once a month word was read.
OrderResult tryOrder(const QString &order, const QStringList &parts, bool &monthNumeric)
{
    OrderResult r;
    QString dayPart, monthPart, yearPart;
    qsizetype index = 0;
    for (const QChar c : order) {
        const QChar l = c.unicode() >= 128 ? c.toLower() : c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
        if (l != u'd' && l != u'm' && l != u'y')
            continue;
        if (index >= parts.size())
            return r;
        (l == u'd' ? dayPart : l == u'm' ? monthPart : yearPart) = parts[index++];
    }

    const QStringView day = rtl::trimView(dayPart);
    const int d = intValue(day, 0);
    if (day.size() > 2 || d < 1)
        return r;

    const QStringView yearText = rtl::trimView(yearPart);
    const int w = (yearText.isEmpty() || yearPart.size() >= 5) ? -1 : intValue(yearText, -1);
    // two-digit years: 0-53 and 70-153 pass with a current year of 2024, 54-69 do not
    const int cy = TDateHelper::CurrentYear();
    if (w < 0 || w > 9998)
        return r;
    if (!(w > 1901 || (w < 70 && w + 2000 < cy + 30) || (w >= 70 && w <= 1901 && w + 1900 < cy + 30)))
        return r;
    int year = w;
    if (w < 100)
        year = w < 50 ? w + 2000 : w + 1900;

    const QStringView monthText = rtl::trimView(monthPart);
    if (monthText.isEmpty())
        return r;
    int month = 0;
    if (!rtl::tryReadInt(monthText, month)) {
        month = TDateHelper::LocateMonth(monthText.toString());
        if (month >= 1 && month <= 12)
            monthNumeric = false;
    }
    if (month < 1)
        return r;

    // 29 February of a year that is not a leap year fails like any impossible date
    if (!rtl::tryEncodeDate(year, month, d, r.date)) {
        r.date = 0;
        return r;
    }
    r.ok = true;
    r.day = d;
    r.writtenYear = w;
    return r;
}

// Whether a day of 13 to 31 proves the order, by the year written (w) and whether the text holds separators; the
// local time is read only when needed (it is costly to ask per cell).
bool confirmsNumeric(int w, bool separated, bool &clockRead)
{
    std::optional<int> clock;
    const auto year = [&clock, &clockRead] {
        clockRead = true;
        if (!clock)
            clock = clockYear();
        return *clock;
    };
    if (!separated && !(w > 2000 && w < year() + 100))
        return false;
    if (w > 2000)
        return true;
    if (w >= 100)
        return false;
    // a two-digit year of the last 20 years: a statement of some years back proves its order too
    const int full = w < 50 ? w + 2000 : w + 1900;
    return year() - 20 < full && full <= year();
}

// Only a day that cannot be a month proves the order, and only for a recent year written with separators:
// 13/01/2020 and 25/12/05 (in 2024) prove d/m/y, 25/12/04 and 010220 prove nothing.
bool confirms(const OrderResult &r, QStringView t, QStringView input, bool monthNumeric, bool &clockRead)
{
    if (!monthNumeric || r.day < 13 || r.day > 31)
        return false;
    if (intValue(t, 0) != 0)
        return false;
    const bool separated = input.contains(u'/') || input.contains(u'.') || input.contains(u'-');
    return confirmsNumeric(r.writtenYear, separated, clockRead);
}

void startUnit(bool withStatementYear)
{
    DateState &s = rawState();
    s.started = true;
    s.separators.reset();
    s.dotIsSeparator = true;
    TDateHelper::InitCurrentYear();
    if (withStatementYear)
        TDateHelper::StatementYear = s.currentYear;
    // a pattern beginning with the year gives m/d/y, not y/m/d
    const QString pattern = FormatSettings().ShortDateFormat;
    if (!pattern.isEmpty() && pattern[0].toUpper() == u'Y')
        TDateHelper::SetPreferredDateFormat(u"M/D/Y"_s);
    else
        TDateHelper::SetPreferredDateFormat(pattern);
}

} // namespace

int TDateHelper::StatementYear = Clock::now().date().year();

void TDateHelper::initialize()
{
    startUnit(true);
}

void TDateHelper::finalize()
{
    rawState() = DateState();
    StatementYear = clockYear();
}

// ---------------------------------------------------------------- recognition

namespace {

// An ASCII text in which none of the steps before the marks finds anything to do (no clock time, zone in
// parentheses, day name or time zone: every day name holds MON, TUE, WED, THU, FRI, SAT or SUN, every time zone ST
// or DT), and whether the marks step finds nothing either (no ordinal suffix, "DE", " - ", "/ ", apostrophe, "#"
// or "*"; "ST" is a zone's already).
enum class Quiet {
    Not,
    BeforeMarks, // only the marks step may find something
    Wholly,
};

Quiet quietness(QStringView t)
{
    enum : quint8 { NotQuiet = 1, Mark = 2 };
    struct Tables
    {
        std::array<quint8, 128> single{};
        std::array<quint8, 128 * 128> pair{};
        std::array<char, 128 * 128> dayStart{}; // the first letter of the day name a pair ends
    };
    static const Tables tables = [] {
        Tables k;
        k.single[u':'] = k.single[u'('] = NotQuiet;
        k.single[u'#'] = k.single[u'-'] = k.single[u'\''] = k.single[u'*'] = Mark;
        const auto at = [](char a, char b) { return std::size_t(a) * 128 + std::size_t(b); };
        k.pair[at('S', 'T')] = k.pair[at('D', 'T')] = NotQuiet;
        k.pair[at('N', 'D')] = k.pair[at('R', 'D')] = k.pair[at('T', 'H')] = k.pair[at('D', 'E')] = Mark;
        k.pair[at('/', ' ')] = Mark;
        for (const char *day : {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"})
            k.dayStart[at(day[1], day[2])] = day[0];
        return k;
    }();
    quint8 seen = 0;
    char16_t previous = 0;
    char16_t beforePrevious = 0;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u >= 128)
            return Quiet::Not;
        const std::size_t pair = std::size_t(previous) * 128 + u;
        const char day = tables.dayStart[pair];
        if (day != 0 && beforePrevious == char16_t(day))
            return Quiet::Not;
        seen |= tables.single[u] | tables.pair[pair];
        if (seen & NotQuiet)
            return Quiet::Not;
        beforePrevious = previous;
        previous = u;
    }
    return (seen & Mark) ? Quiet::BeforeMarks : Quiet::Wholly;
}

// charClass of every ASCII character, for walks that look at each character of a cell
const std::array<quint8, 128> &asciiClasses()
{
    static const std::array<quint8, 128> classes = [] {
        std::array<quint8, 128> k{};
        for (char16_t c = 0; c < 128; ++c)
            k[c] = quint8(charClass(QChar(c)));
        return k;
    }();
    return classes;
}

// A set of ASCII characters, one bit each.
struct AsciiMarks
{
    quint64 bits[2] = {0, 0};
    void add(char16_t c) { bits[c >> 6] |= quint64(1) << (c & 63); }
    qsizetype has(char16_t c) const { return qsizetype((bits[c >> 6] >> (c & 63)) & 1); }
};

// The slashes the working text will hold once letters and digits are split apart and every separator is a "/",
// as splitLettersFromDigits and the separator steps make them; month words change neither count. -1 when the text
// holds what the split at "/" reads as its own marks (quotes, blanks, control characters) or a separator is no
// single character.
qsizetype slashesToCome(QStringView t, const QStringList &separators)
{
    const std::array<quint8, 128> &classes = asciiClasses();
    AsciiMarks marks;
    marks.add(u'/');
    marks.add(u',');
    QChar wide[8]; // separators beyond ASCII
    qsizetype wideCount = 0;
    for (const QString &separator : separators) {
        if (separator.size() != 1)
            return -1;
        const char16_t c = separator[0].unicode();
        if (c < 128)
            marks.add(c);
        else if (wideCount < 8)
            wide[wideCount++] = separator[0];
        else
            return -1;
    }
    qsizetype slashes = 0;
    int previous = 0;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u == u'"')
            return -1;
        int current = 2;
        if (u < 128) {
            slashes += marks.has(u);
            current = classes[u];
        } else {
            for (qsizetype k = 0; k < wideCount; ++k)
                slashes += wide[k] == c ? 1 : 0;
        }
        slashes += previous != 0 && current != 0 && previous != current ? 1 : 0;
        previous = current;
    }
    return slashes;
}

// The separators as read, when they are and hold no digit or letter; else none.
const QStringList *plainSeparatorsRead()
{
    const DateState &st = rawState();
    return st.separators && st.plainSeparators ? &*st.separators : nullptr;
}

// True only when the rest of convertDate is sure to refuse the text as the marks step left it: the part count it
// comes to before the month words (slashesToCome) is four or more whether the blank rules turn every blank into a
// slash or none (blanks then go; a slash for a blank never lowers the count), and neither way can a repeated month
// cut the text short. Texts with a point are left to the rules. Only once the separators are read, so that reading
// them changes nothing.
bool noDateAhead(QStringView t, const QString &dateFormat)
{
    constexpr qsizetype kMax = 64;
    if (t.size() > kMax || dateFormat.startsWith(u'Y'))
        return false;
    const QStringList *separators = plainSeparatorsRead();
    if (!separators)
        return false;
    // slashesToCome of the text without its blanks, made in the same walk
    const std::array<quint8, 128> &classes = asciiClasses();
    AsciiMarks marks;
    marks.add(u'/');
    marks.add(u',');
    for (const QString &separator : *separators) {
        if (separator.size() != 1 || separator[0].unicode() >= 128)
            return false;
        marks.add(separator[0].unicode());
    }
    char16_t removed[kMax];
    qsizetype n = 0;
    qsizetype slashes = 0;
    int previous = 0;
    qsizetype firstSlashed = -1; // the first slash once every blank is one
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        if (u == u' ' || u == u'/') {
            if (firstSlashed < 0)
                firstSlashed = i;
            if (u == u' ')
                continue;
        }
        if (u <= 0x20 || u == u'"' || u == u'.' || u >= 128)
            return false;
        removed[n++] = u;
        const int current = classes[u];
        slashes += marks.has(u) + (previous != 0 && current != 0 && previous != current ? 1 : 0);
        previous = current;
    }
    if (slashes < 3)
        return false;
    // a repeated month cuts the text before its first slash at 5 to 7: not when its three letters differ
    const auto slashed = [&t](qsizetype i) { return t[i] == u' ' ? QChar(u'/') : t[i]; };
    if (firstSlashed >= 4 && firstSlashed <= 6 && firstSlashed + 4 <= t.size()) {
        bool same = true;
        for (qsizetype k = 0; k < 3 && same; ++k)
            same = slashed(k) == slashed(firstSlashed + 1 + k);
        if (same)
            return false;
    }
    const QStringView withoutBlanks(removed, n);
    const qsizetype slash = withoutBlanks.indexOf(u'/');
    return !(slash >= 4 && slash <= 6 && slash + 4 <= n
             && withoutBlanks.first(3) == withoutBlanks.sliced(slash + 1, 3));
}

// cleanUpMarks on an ASCII text kept in a buffer: the same replacements in the same order (the two beyond ASCII
// find nothing), each making the text shorter or leaving its length.
void cleanUpMarksAscii(char16_t *text, qsizetype &n, bool commasOnly)
{
    struct Replacement
    {
        QStringView pattern;
        QStringView with;
        bool every;
    };
    static constexpr Replacement table[] = {
        {u"#", u"", true},   {u" - ", u"/", false},     {u"-", u"/", false},   {u"/ ", u"/", false},
        {u"ST", u"", false}, {u"DE C", u"DEC", true},   {u"DE ", u"", false},  {u"ND", u"", false},
        {u"RD", u"", false}, {u"THURSDAY", u"", false}, {u"THUR", u"", false}, {u"THU", u"", false},
        {u"TH", u"", false}, {u"' ", u"/", false},      {u"'", u"/", false},   {u"'", u"/", false},
        {u"*", u"", true},   {u", ", u",", true},
    };
    if (commasOnly) { // every ", " becomes ",": one walk
        qsizetype out = 0;
        for (qsizetype in = 0; in < n; ++in) {
            text[out++] = text[in];
            if (text[in] == u',' && in + 1 < n && text[in + 1] == u' ')
                ++in;
        }
        n = out;
        return;
    }
    quint64 present[2] = {0, 0};
    const auto build = [&present, text, &n] {
        present[0] = present[1] = 0;
        for (qsizetype i = 0; i < n; ++i)
            present[text[i] >> 6] |= quint64(1) << (text[i] & 63);
    };
    const auto mayHold = [&present](QStringView pattern) {
        for (const QChar c : pattern)
            if (!(present[c.unicode() >> 6] & (quint64(1) << (c.unicode() & 63))))
                return false;
        return true;
    };
    const auto matchesAt = [text, &n](qsizetype i, QStringView pattern) {
        if (i + pattern.size() > n)
            return false;
        for (qsizetype k = 0; k < pattern.size(); ++k)
            if (text[i + k] != pattern[k].unicode())
                return false;
        return true;
    };
    build();
    for (const Replacement &r : table) {
        if ((commasOnly && &r != &table[std::size(table) - 1]) || !mayHold(r.pattern)) // ", " comes last
            continue;
        const char16_t first = r.pattern[0].unicode();
        qsizetype at = 0;
        while (at < n && (text[at] != first || !matchesAt(at, r.pattern)))
            ++at;
        if (at == n)
            continue;
        qsizetype out = at;
        qsizetype in = at;
        while (in < n) {
            if (matchesAt(in, r.pattern) && (r.every || in == at)) {
                for (const QChar c : r.with)
                    text[out++] = c.unicode();
                in += r.pattern.size();
            } else {
                text[out++] = text[in++];
            }
        }
        n = out;
        build();
    }
}

// The start of convertDate for an ASCII text that no step before the marks changes but for its trim, made on a
// copy of its own: true when noDateAhead refuses it, with no working text made at all.
bool quietNoDate(QStringView s, const QString &dateFormat)
{
    constexpr qsizetype kMax = 64;
    if (s.size() > kMax)
        return false;
    char16_t upper[kMax];
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 128)
            return false;
        upper[i] = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    }
    const QStringView t = rtl::trimView(QStringView(upper, s.size()));
    const Quiet quiet = quietness(t);
    if (quiet == Quiet::Not)
        return false;
    char16_t marked[kMax];
    qsizetype n = t.size();
    std::memcpy(marked, t.utf16(), std::size_t(n) * sizeof(char16_t));
    cleanUpMarksAscii(marked, n, quiet == Quiet::Wholly); // wholly quiet: only ", " may be found
    return noDateAhead(QStringView(marked, n), dateFormat);
}

bool convertDate(const QString &s, TDate &aDate, const QString &aDateFormat, int YearToUse, ConvertTrace &trace)
{
    aDate = 0;
    // (the separators are read only once the unit has started: nothing here starts it)
    if (rawState().separators && quietNoDate(s, aDateFormat.isEmpty() ? rawState().preferred : aDateFormat))
        return false;
    QString t = upperCased(s);
    if (t.contains(u'B') && t.contains(u"BALANCE"_s))
        return false;
    if (YearToUse == 0)
        YearToUse = TDateHelper::StatementYear;
    const QString dateFormat = aDateFormat.isEmpty() ? state().preferred : aDateFormat;
    // GROCER STORE, Debit: no step below brings in a digit, and without a digit 1-9 the money test refuses the
    // text; the state above is still started as before
    if (!holdsDigitOneToNine(t))
        return false;

    const Quiet quiet = quietness(t);
    if (quiet == Quiet::Wholly) {
        // REF 1234 MIETE WOHNUNG 4: of the steps up to the marks only the trim and ", " change it
        trimInPlace(t);
        if (t.contains(u','))
            t.replace(u", "_s, u","_s);
    } else if (quiet == Quiet::BeforeMarks) {
        // REF 1234 SUPERMARKT NORD 1234: no time, day name or zone to take off
        trimInPlace(t);
        cleanUpMarks(t);
    } else {
        colonsOfAYearFirstDate(t);
        trace.wholeCell = cutClockTime(t);
        cutZoneInParentheses(t);
        removeDayNames(t);
        replaceSeconds(t);
        replaceTimeZones(t);
        cleanUpMarks(t);
    }
    if (noDateAhead(t, dateFormat))
        return false;

    dropClosingDot(t);
    dotRule(t);
    blankRule1(t);
    blankRule2(t);
    blankRule3(t);
    t.remove(u' ');
    cutRepeatedMonth(t);

    if (rejectMoneyMarks(t))
        return false;
    if (t.startsWith(u"BALANCE"_s))
        return false;
    // Month words change letters into letters, so the parts are counted here already: four or more are no date
    // (read as a number of six or eight characters, parts with a slash in them are no day, month or year either).
    if (!dateFormat.startsWith(u'Y')) {
        if (t.contains(u'.') && !TDateHelper::IsDotConsideredAsSeparator())
            return false;
        trace.readSeparators = true;
        const QStringList separators = TDateHelper::GetDateSeparators();
        if (plainSeparators(separators) && slashesToCome(t, separators) >= 3)
            return false;
    }

    t = splitLettersFromDigits(TDateHelper::MonthToEnglish(t));
    if (t.contains(u'.') && !TDateHelper::IsDotConsideredAsSeparator())
        return false;
    t.replace(u',', u'/');
    trace.readSeparators = true;
    const QStringList separators = TDateHelper::GetDateSeparators();
    for (const QString &separator : separators) {
        if (separator != u"/"_s && t.contains(separator))
            t.replace(separator, u"/"_s);
    }
    // 20200131
    if (!t.contains(u'/') && t.size() == 8 && intValue(rtl::copy(t, 1, 4), -1) > 1900)
        t = rtl::copy(t, 1, 4) + u'/' + rtl::copy(t, 5, 2) + u'/' + rtl::copy(t, 7, 2);

    // REF/123/SUPERMARKTNORD/1234: neither two or three parts nor a number of 6 or 8 characters
    if (t.size() != 6 && t.size() != 8) {
        const qsizetype n = slashPartsCount(t);
        if (n >= 0 && n != 2 && n != 3)
            return false;
    }
    QStringList parts = rtl::splitDelimited(t, u'/');
    if (parts.size() == 2) { // 1/15: the year is always the last part
        if (YearToUse < 1)
            return false;
        parts << QString::number(YearToUse);
    }
    if (parts.size() != 3) { // 010220, 01022020
        if (t.size() == 6)
            parts = QStringList{rtl::copy(t, 1, 2), rtl::copy(t, 3, 2), rtl::copy(t, 5, 2)};
        else if (t.size() == 8 && dateFormat.startsWith(u'Y'))
            parts = QStringList{rtl::copy(t, 1, 4), rtl::copy(t, 5, 2), rtl::copy(t, 7, 2)};
        else if (t.size() == 8)
            parts = QStringList{rtl::copy(t, 1, 2), rtl::copy(t, 3, 2), rtl::copy(t, 5, 4)};
        else
            return false;
    }

    // the whole text names the first order: "dd/mm/yyyy" is none of them and starts at m/d/y
    const QStringList &orders = TDateHelper::GetDefaultDateFormats();
    qsizetype first = 0;
    for (qsizetype i = 0; i < orders.size(); ++i) {
        if (rtl::sameTextLocale(orders[i], dateFormat)) {
            first = i;
            break;
        }
    }
    bool monthNumeric = true;
    for (qsizetype k = 0; k < orders.size(); ++k) {
        const QString &order = orders[(first + k) % orders.size()];
        const OrderResult r = tryOrder(order, parts, monthNumeric);
        if (!r.ok)
            continue;
        aDate = r.date;
        if (trace.wholeCell && confirms(r, t, s, monthNumeric, trace.clockRead)) {
            TDateHelper::SetConfirmedDateFormat(order);
            trace.confirmed = (first + k) % orders.size();
        }
        // recognised dates carry 13:00; on or before 30 Dec 1899 they stay at midnight
        if (aDate > 0)
            aDate = std::floor(aDate) + 780.0 / 1440.0;
        return true;
    }
    return false;
}


// All convertDate reads of its order text: the order it tries first (the one the whole text names, m/d/y when none
// does) and whether an eight-character number is read year first.
struct OrderKey
{
    int first = 0;
    bool yearFirst = false;
    bool operator==(const OrderKey &) const = default;
};

OrderKey orderKeyOf(const QString &dateFormat)
{
    // the callers pass the same few texts over and over
    struct Seen
    {
        QString text;
        OrderKey key;
    };
    thread_local std::array<Seen, 4> seen;
    thread_local std::size_t next = 0;
    for (const Seen &k : seen)
        if (dateFormat.size() == k.text.size()
            && (dateFormat.constData() == k.text.constData()
                || std::memcmp(dateFormat.constData(), k.text.constData(), std::size_t(k.text.size()) * sizeof(QChar))
                       == 0))
            return k.key;
    OrderKey key;
    const QStringList &orders = TDateHelper::GetDefaultDateFormats();
    for (qsizetype i = 0; i < orders.size(); ++i) {
        if (rtl::sameTextLocale(orders[i], dateFormat)) {
            key.first = int(i);
            break;
        }
    }
    key.yearFirst = dateFormat.startsWith(u'Y');
    seen[next] = {dateFormat, key};
    next = (next + 1) % seen.size();
    return key;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// rtl::encodeDate of a valid date (year 1 to 9999) without a QDate: days since 30 December 1899.
TDate dayNumber(int year, int month, int day)
{
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400; // y >= 0
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return double(era * 146097 + dayOfEra - 719468 + 25569);
}

// SetConfirmedDateFormat of an item of the order list, once the unit has started: mostly the one confirmed already.
inline void confirmOrder(const QString &order)
{
    const QString &confirmed = rawState().confirmed;
    if (confirmed.constData() != order.constData() || confirmed.size() != order.size())
        TDateHelper::SetConfirmedDateFormat(order);
    else
        ++confirmedCalls; // counted as the call it stands for
}

inline void confirmOrder(int index)
{
    confirmOrder(TDateHelper::GetDefaultDateFormats()[index]);
}

enum class Numeric {
    Refused,
    Date,
    NotNumeric, // not such a text, or one left to convertDate
};

// Cells of digits and the marks . / - , alone ("01.02.2016", "12/31/2020", "-75,55", "924.45"), read as convertDate
// reads them, without building its texts. For such a text none of its steps before the dot test changes anything
// but the first "-" (it becomes "/") and a closing dot after two others (it goes); the dot rule only brings forward
// what the separator list does later, as "." is in that list whenever dots count. Then every mark becomes "/".
// Only while the separators are read and hold no digit or letter (plainSeparators), so reading them changes nothing.
// What a reading of such a cell did besides its answer.
struct NumericTrace
{
    int confirmed = -1; // index of the order it confirmed
    bool clockRead = false;
};

Numeric numericDate(QStringView s, TDate &aDate, const OrderKey &key, int year, bool dotIsSeparator,
                    NumericTrace &trace)
{
    constexpr qsizetype kMax = 32;
    const qsizetype n = s.size();
    if (n == 0 || n > kMax)
        return Numeric::NotNumeric;
    // one walk: the digit runs between the marks (parts beyond the third only counted) and what the rules ask of
    // the marks
    // a part's value is read only while it has nine digits at most: unsigned, the longer ones may wrap
    unsigned values[4] = {0, 0, 0, 0};
    qsizetype size[4] = {0, 0, 0, 0};
    qsizetype marks = 0;
    int dots = 0;
    unsigned digitsOr = 0;  // any digit 1 to 9 leaves a bit here
    bool separated = false; // the input holds "/", "." or "-"
    bool otherMarks = false;
    const char16_t *const text = s.utf16();
    qsizetype i = 0;
    while (true) {
        const qsizetype part = marks < 3 ? marks : 3;
        const qsizetype start = i;
        unsigned value = values[part];
        unsigned digit = 0;
        while (i < n && (digit = unsigned(text[i]) - u'0') <= 9) {
            value = value * 10 + digit;
            digitsOr |= digit;
            ++i;
        }
        values[part] = value;
        size[part] += i - start;
        if (i == n)
            break;
        const char16_t c = text[i++];
        if (c == u'.')
            ++dots;
        else if (c == u'/' || c == u'-')
            separated = otherMarks = true;
        else if (c == u',')
            otherMarks = true;
        else
            return Numeric::NotNumeric;
        ++marks;
    }
    separated = separated || dots > 0;
    const bool oneToNine = digitsOr != 0;
    if (marks == 0) // digits alone: the compact forms
        return Numeric::NotNumeric;
    if (!oneToNine)
        return Numeric::Refused;
    qsizetype length = n;
    // 2019.04.19. and 19.04.2019.: the closing dot goes, with the empty part after it
    if (n >= 6 && s[n - 1] == u'.' && !otherMarks && dots == 3) {
        --length;
        --marks;
        --dots;
    }
    if (dots > 0 && !dotIsSeparator)
        return Numeric::Refused;
    if (marks != 1 && marks != 2) {
        if (length != 6 && length != 8)
            return Numeric::Refused;
        return Numeric::NotNumeric;
    }
    bool emptyPart = false;
    for (qsizetype p = 0; p <= marks; ++p) {
        if (size[p] > 9) // past what an int holds: a month word is looked for
            return Numeric::NotNumeric;
        emptyPart = emptyPart || size[p] == 0;
    }
    // -75,55: every order reads each of the written parts as a day, a month or a year, and none of them is empty
    if (emptyPart)
        return Numeric::Refused;
    if (marks == 1) { // 1/15: the year is always the last part
        if (year < 1)
            return Numeric::Refused;
        values[2] = unsigned(year); // its decimal text: also a day under y/m/d
        size[2] = 1;
        for (int v = year; v >= 10; v /= 10)
            ++size[2];
    }
    const int cy = TDateHelper::CurrentYear();
    const QStringList &orders = TDateHelper::GetDefaultDateFormats();
    static constexpr int following[5] = {0, 1, 2, 0, 1};
    // the places of day, month and year under m/d/y, d/m/y, y/m/d
    static constexpr int dayAts[3] = {1, 0, 2};
    static constexpr int monthAts[3] = {0, 1, 1};
    static constexpr int yearAts[3] = {2, 2, 0};
    for (int k = 0; k < 3; ++k) {
        const int index = following[key.first + k];
        const int dayAt = dayAts[index];
        const int monthAt = monthAts[index];
        const int yearAt = yearAts[index];
        const int d = int(values[dayAt]);
        if (size[dayAt] > 2 || size[dayAt] == 0 || d < 1)
            continue;
        const int w = size[yearAt] == 0 || size[yearAt] >= 5 ? -1 : int(values[yearAt]);
        if (w < 0 || w > 9998)
            continue;
        if (!(w > 1901 || (w < 70 && w + 2000 < cy + 30) || (w >= 70 && w <= 1901 && w + 1900 < cy + 30)))
            continue;
        const int fullYear = w >= 100 ? w : w < 50 ? w + 2000 : w + 1900;
        const int month = int(values[monthAt]);
        if (size[monthAt] == 0 || month < 1)
            continue;
        if (fullYear < 1 || month > 12 || d > daysInMonth(fullYear, month))
            continue;
        // as confirms() decides for a text with separators and numeric parts
        if (d >= 13 && d <= 31 && confirmsNumeric(w, separated, trace.clockRead)) {
            confirmOrder(orders[index]);
            trace.confirmed = index;
        }
        const TDate date = dayNumber(fullYear, month, d);
        aDate = date > 0 ? date + 780.0 / 1440.0 : date;
        return Numeric::Date;
    }
    return Numeric::Refused;
}

// A text numericDate refuses for its empty first part, told without the state it reads: "-" first (so the closing
// dot rule never applies), then digits and the marks . , / - alone, two marks at most and runs of nine digits at most
// (so it neither counts parts beyond the third nor leaves a long run to the month words).
bool emptyFirstPart(QStringView s)
{
    const qsizetype n = s.size();
    if (n < 2 || n > 32 || s[0] != u'-')
        return false;
    int marks = 1;
    int run = 0;
    for (qsizetype i = 1; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++run > 9)
                return false;
            continue;
        }
        if ((c != u'.' && c != u',' && c != u'/' && c != u'-') || ++marks > 2)
            return false;
        run = 0;
    }
    return true;
}

// Equal lists; a list found equal by its items is shared from then on, so the next test compares one address (a
// list held here cannot change in place without leaving this one its own copy).
bool sameItems(QStringList &kept, const QStringList &now)
{
    if (kept != now)
        return false;
    kept = now;
    return true;
}

inline bool sameList(QStringList &kept, const QStringList &now)
{
    return (kept.constData() == now.constData() && kept.size() == now.size()) || sameItems(kept, now);
}

size_t textHash(QStringView s, const OrderKey &order, int year)
{
    size_t h = 0x9E3779B97F4A7C15ull ^ size_t(order.first * 2 + (order.yearFirst ? 1 : 0))
               ^ (size_t(unsigned(year)) << 8);
    for (const QChar c : s)
        h = (h ^ c.unicode()) * 0x100000001B3ull;
    return h ^ (h >> 29);
}

// Answers of ConvertDate per text, order and year. Cells repeat in a statement (dates, payees, amounts) and
// every cell is tried as a date several times while a file is detected and scanned. Besides its arguments, the
// answer depends on the state below: when any of it differs from what the answers were made under, they are all
// dropped. Any new state ConvertDate comes to read must be added here.
struct ConvertCache
{
    static constexpr std::size_t kSlots = 4096; // one answer per slot: no allocation, a repeat finds it at once
    struct Inputs
    {
        int currentYear = 0;
        bool dotIsSeparator = true;
        QStringList separators;
        QStringList shortMonthNames;
        QStringList longMonthNames;
    };
    static constexpr qsizetype kMaxText = 40; // longer texts are no dates worth remembering
    struct Result
    {
        bool ok = false;
        TDate date = 0;
        qsizetype confirmed = -1;
        bool wholeCell = true;
        bool readSeparators = false;
    };
    // The text is kept in the slot itself: a look-up reads one place in memory, not a text elsewhere.
    struct Slot
    {
        quint64 generation = 0; // valid while equal to the cache's
        size_t hash = 0;
        qsizetype length = 0;
        int year = 0;
        OrderKey order;
        char16_t text[kMaxText] = {};
        Result result;

        bool holds(size_t h, QStringView t, const OrderKey &k, int y) const
        {
            return hash == h && length == t.size() && year == y && order == k
                   && (length == 0 || std::memcmp(text, t.utf16(), std::size_t(length) * sizeof(char16_t)) == 0);
        }
        void keep(size_t h, QStringView t, const OrderKey &k, int y)
        {
            hash = h;
            length = t.size();
            year = y;
            order = k;
            if (length > 0)
                std::memcpy(text, t.utf16(), std::size_t(length) * sizeof(char16_t));
        }
    };
    // One long text besides: a header cell of megabytes is tried again and again while a layout is detected.
    static constexpr qsizetype kMinLong = 1024;
    // It keeps the state it was made under rather than a generation: detection switches the dot rule back and
    // forth, and the same text comes back under the same state.
    struct LongSlot
    {
        bool used = false;
        Inputs inputs;
        QString text; // shared with the caller's cell, not copied
        QString format;
        int year = 0;
        Result result;

        bool holds(const QString &t, const QString &f, int y) const
        {
            return year == y && text.size() == t.size() && format == f
                   && (text.constData() == t.constData() || text == t);
        }
    };
    // the answer of the call before, whatever way it was found
    struct Last
    {
        quint64 generation = 0; // valid while equal to the cache's
        qsizetype length = -1;
        int year = 0;
        OrderKey order;
        char16_t text[32] = {};
        bool ok = false;
        TDate date = 0;
        int confirmed = -1;
        bool wholeCell = true;
    };
    Inputs inputs;
    const TFormatSettings *formatSettings = &FormatSettings(); // replaced in place, never moved
    bool plainSeparators = false;                              // of inputs.separators
    quint64 generation = 1;
    Last last;
    std::vector<Slot> slots = std::vector<Slot>(kSlots);
    LongSlot longSlot;
};

} // namespace

bool TDateHelper::ConvertDate(const QString &s, TDate &aDate, const QString &aDateFormat, int YearToUse)
{
    bool wholeCell = true;
    return convertDateCell(s, aDate, aDateFormat, YearToUse, wholeCell);
}

bool TDateHelper::convertDateCell(const QString &s, TDate &aDate, const QString &aDateFormat, int YearToUse,
                                  bool &wholeCell)
{
    DateState &st = rawState();
    thread_local ConvertCache cache;
    if (st.started && s.size() >= ConvertCache::kMinLong) {
        ConvertTrace trace;
        const TFormatSettings &fs = FormatSettings();
        // The separators a call would read, also before it has read them: the dot rule's switch forgets them,
        // and a long cell must not be worked on whole again for that.
        const ConvertCache::Inputs now{st.currentYear, st.dotIsSeparator,
                                       st.separators ? *st.separators : dateSeparatorsFor(st.dotIsSeparator),
                                       fs.ShortMonthNames, fs.LongMonthNames};
        const QString format = aDateFormat.isEmpty() ? st.preferred : aDateFormat;
        const int year = YearToUse == 0 ? StatementYear : YearToUse;
        ConvertCache::LongSlot &slot = cache.longSlot;
        if (slot.used && slot.inputs.currentYear == now.currentYear && slot.inputs.dotIsSeparator == now.dotIsSeparator
            && slot.inputs.separators == now.separators && slot.inputs.shortMonthNames == now.shortMonthNames
            && slot.inputs.longMonthNames == now.longMonthNames && slot.holds(s, format, year)) {
            aDate = slot.result.date;
            wholeCell = slot.result.wholeCell;
            if (slot.result.readSeparators)
                GetDateSeparators(); // as the call would have: the same list, now kept
            if (slot.result.confirmed >= 0)
                SetConfirmedDateFormat(GetDefaultDateFormats()[slot.result.confirmed]);
            return slot.result.ok;
        }
        const bool ok = convertDate(s, aDate, aDateFormat, YearToUse, trace);
        wholeCell = trace.wholeCell;
        if (!trace.clockRead) {
            slot.used = true;
            slot.inputs = now;
            slot.text = s;
            slot.format = format;
            slot.year = year;
            slot.result = {ok, aDate, trace.confirmed, trace.wholeCell, trace.readSeparators};
        }
        return ok;
    }
    // before the unit starts or the separators are read, a call may set them up: it runs as it always did
    if (!st.started || !st.separators) {
        ConvertTrace trace;
        const bool ok = convertDate(s, aDate, aDateFormat, YearToUse, trace);
        wholeCell = trace.wholeCell;
        return ok;
    }

    // the state the answers depend on: when any of it differs from what they were made under, they all go
    ConvertCache::Inputs &in = cache.inputs;
    if (!sameList(in.separators, *st.separators)) {
        ++cache.generation; // every slot is out of date at once
        in.separators = *st.separators;
        cache.plainSeparators = plainSeparators(in.separators);
    }
    const qsizetype n = s.size();
    const char16_t *const text = reinterpret_cast<const char16_t *>(s.constData());
    // -75,55: refused by the numeric reading below whatever the order, the year and the rest of the state, with no
    // trace (its first part is empty), so refused here before any of it is looked at
    if (cache.plainSeparators && emptyFirstPart(QStringView(text, n))) {
        wholeCell = true;
        aDate = 0;
        return false;
    }
    const TFormatSettings *const fs = cache.formatSettings;
    if (in.currentYear != st.currentYear || in.dotIsSeparator != st.dotIsSeparator
        || !sameList(in.shortMonthNames, fs->ShortMonthNames) || !sameList(in.longMonthNames, fs->LongMonthNames)) {
        ++cache.generation;
        in.currentYear = st.currentYear;
        in.dotIsSeparator = st.dotIsSeparator;
        in.shortMonthNames = fs->ShortMonthNames;
        in.longMonthNames = fs->LongMonthNames;
    }
    const OrderKey order = orderKeyOf(aDateFormat.isEmpty() ? st.preferred : aDateFormat);
    const int year = YearToUse == 0 ? StatementYear : YearToUse;

    // The last cell read, with all its answer depends on besides the clock: the two date columns of a row, the rows
    // of a day and the tests made of one cell one after the other repeat it.
    ConvertCache::Last &last = cache.last;
    if (last.generation == cache.generation && last.length == n && last.year == year && last.order == order
        && std::memcmp(last.text, text, std::size_t(n) * sizeof(char16_t)) == 0) {
        if (last.confirmed >= 0)
            confirmOrder(last.confirmed);
        aDate = last.date;
        wholeCell = last.wholeCell;
        return last.ok;
    }
    const auto keep = [&](bool ok, int confirmed, bool whole) {
        if (n > qsizetype(std::size(last.text)))
            return;
        std::memcpy(last.text, text, std::size_t(n) * sizeof(char16_t));
        last.generation = cache.generation;
        last.length = n;
        last.order = order;
        last.year = year;
        last.ok = ok;
        last.date = aDate;
        last.confirmed = confirmed;
        last.wholeCell = whole;
    };

    wholeCell = true;
    // 01.02.2016, 12/31/2020, -75,55: dates and amounts, read at once
    if (cache.plainSeparators) {
        NumericTrace numericTrace;
        const Numeric numeric = numericDate(QStringView(text, n), aDate, order, year, st.dotIsSeparator, numericTrace);
        if (numeric != Numeric::NotNumeric) {
            // a refusal is cheaper to make again than to keep: -75,55 comes once
            if (numeric == Numeric::Refused) {
                aDate = 0;
                return false;
            }
            if (!numericTrace.clockRead)
                keep(true, numericTrace.confirmed, true);
            return true;
        }
    }
    // AT1234567890: distinct texts that miss below and would go through every step to no date
    if (holdsNoDay(QStringView(text, n), year, cache.plainSeparators)) {
        aDate = 0;
        keep(false, -1, true); // a payee tested in two columns of a row is refused once
        return false;
    }
    ConvertTrace trace;
    if (n > ConvertCache::kMaxText) {
        const bool ok = convertDate(s, aDate, aDateFormat, YearToUse, trace);
        wholeCell = trace.wholeCell;
        return ok;
    }
    const size_t hash = textHash(QStringView(text, n), order, year);
    ConvertCache::Slot &slot = cache.slots[hash % ConvertCache::kSlots];
    if (slot.generation == cache.generation && slot.holds(hash, QStringView(text, n), order, year)) {
        aDate = slot.result.date;
        wholeCell = slot.result.wholeCell;
        if (slot.result.confirmed >= 0)
            confirmOrder(int(slot.result.confirmed));
        keep(slot.result.ok, int(slot.result.confirmed), slot.result.wholeCell);
        return slot.result.ok;
    }
    const bool ok = convertDate(s, aDate, aDateFormat, YearToUse, trace);
    wholeCell = trace.wholeCell;
    if (!trace.clockRead) {
        slot.generation = cache.generation;
        slot.keep(hash, QStringView(text, n), order, year);
        slot.result = {ok, aDate, trace.confirmed, trace.wholeCell};
        keep(ok, int(trace.confirmed), trace.wholeCell);
    }
    return ok;
}

namespace {

// GetCurrentDateFormat without a new text per call: the preferred order is mostly an item of the order list itself,
// which its address tells; else the item is looked up again only when the preferred order is another text (the one
// kept here cannot change in place).
const QString &otherDateFormat(const QString &preferred);

const QString &currentDateFormat()
{
    const QString &preferred = state().preferred;
    const QStringList &orders = TDateHelper::GetDefaultDateFormats();
    for (const QString &order : orders)
        if (preferred.constData() == order.constData() && preferred.size() == order.size())
            return order;
    return otherDateFormat(preferred);
}

[[gnu::noinline]] const QString &otherDateFormat(const QString &preferred)
{
    const QStringList &orders = TDateHelper::GetDefaultDateFormats();
    thread_local QString seen;
    thread_local const QString *answer = nullptr;
    if (!answer || preferred.constData() != seen.constData() || preferred.size() != seen.size()) {
        const int index = TDateHelper::GetDateFormatIndex(preferred);
        answer = &orders[index < 0 ? 0 : index];
        seen = preferred;
    }
    return *answer;
}

} // namespace

bool TDateHelper::ConvertDate(const QString &s, TDate &aDate, int YearToUse)
{
    bool wholeCell = true;
    return convertDateCell(s, aDate, currentDateFormat(), YearToUse, wholeCell);
}

bool TDateHelper::IsDateCell(const QString &s)
{
    TDate d = 0;
    bool wholeCell = true;
    return convertDateCell(s, d, currentDateFormat(), 0, wholeCell) && wholeCell;
}

bool TDateHelper::IsDate(const QString &s, bool ignorealphas)
{
    Q_UNUSED(ignorealphas);
    TDate d = 0;
    bool wholeCell = true;
    return convertDateCell(s, d, currentDateFormat(), 0, wholeCell);
}

bool TDateHelper::FindDate(const QString &s, TDate &d1)
{
    static const QString months = monthAbbreviationList() + u",\"DIC\""_s;
    QString rest = s;
    while (true) { // PAID ON 12/01/2020
        const qsizetype blank = rtl::pos(u" ", rest);
        if (blank == 0)
            break;
        const QString word = rtl::copy(rest, 1, blank - 1);
        if (!word.isEmpty() && word[0] >= u'0' && word[0] <= u'9')
            break;
        if (TMatchHelper::Match(word, months, false, true))
            break;
        rest = copyFrom(rest, blank + 1);
    }
    return ConvertDate(rest, d1, -1);
}

bool TDateHelper::FindDateRange(const QString &s, TDate &d1, TDate &d2)
{
    d1 = 0;
    d2 = 0;
    QString t = rtl::upperAscii(s);
    const qsizetype from = rtl::pos(u"FROM", t);
    if (from > 0)
        t = rtl::trim(copyFrom(t, from + 4));

    auto split = [&](const QString &keyword, qsizetype skip, bool eitherWillDo) {
        const qsizetype p = rtl::pos(keyword, t);
        if (p <= 1)
            return false;
        FindDate(rtl::copy(t, 1, p - 1), d1);
        FindDate(copyFrom(t, p + skip), d2);
        if (!eitherWillDo)
            return d1 > 0 && d2 > 0;
        if (d1 <= 0 && d2 <= 0)
            return false;
        if (d1 <= 0)
            d1 = d2;
        if (d2 <= 0)
            d2 = d1;
        return true;
    };
    return split(u"TO"_s, 3, true) || split(u"THROUGH"_s, 8, false) || split(u"THRU"_s, 5, false)
           || split(u"-"_s, 1, false) || split(u"AU"_s, 3, true);
}

bool TDateHelper::TwoDatesTogether(const QString &s, QString &d1, QString &d2)
{
    const QStringList words = rtl::splitDelimited(s, u' ');
    if (words.size() != 4 || intValue(words[0], 0) <= 0 || intValue(words[2], 0) <= 0)
        return false;
    const QString first = words[0] + u' ' + words[1];
    const QString second = words[2] + u' ' + words[3];
    if (!IsDate(first, false) || !IsDate(second, false))
        return false;
    d1 = first;
    d2 = second;
    return true;
}

// ---------------------------------------------------------------- orders

const QStringList &TDateHelper::GetDefaultDateFormats()
{
    static constinit const QStringList *known = nullptr; // asked for at every recognised date: no guard once made
    if (known)
        return *known;
    static const QStringList formats = rtl::splitDelimited(u"m/d/y,d/m/y,y/m/d", u',');
    known = &formats;
    return formats;
}

int TDateHelper::GetDateFormatIndex(const QString &aShortDateFormat)
{
    const QString s = aShortDateFormat.isEmpty() ? rtl::trim(state().preferred) : aShortDateFormat;
    if (s.isEmpty())
        return -1;
    const QChar first = s[0].toLower();
    const QStringList &orders = GetDefaultDateFormats();
    for (qsizetype i = 0; i < orders.size(); ++i) {
        if (!orders[i].isEmpty() && orders[i][0] == first)
            return static_cast<int>(i);
    }
    return -1;
}

QString TDateHelper::GetDateFormatByIndex(int i, const QStringList *list)
{
    if (i < 0)
        i = 0;
    const QStringList &l = list ? *list : GetDefaultDateFormats();
    return i < l.size() ? l[i] : QString();
}

QString TDateHelper::GetCurrentDateFormat()
{
    return currentDateFormat();
}

QString TDateHelper::PreferredDateFormat()
{
    return state().preferred;
}

QString TDateHelper::ConfirmedDateFormat()
{
    return state().confirmed;
}

void TDateHelper::SetPreferredDateFormat(const QString &s)
{
    DateState &st = state();
    st.preferred = GetDateFormatByIndex(GetDateFormatIndex(s));
    st.confirmed = st.preferred;
}

quint64 TDateHelper::ConfirmedDateFormatCalls()
{
    state(); // the unit starts before a watch, not inside it
    return confirmedCalls;
}

void TDateHelper::SetConfirmedDateFormat(const QString &s)
{
    DateState &st = state();
    ++confirmedCalls;
    // the same text again, as a repeated cell confirms its order, costs one comparison
    if (st.confirmed.size() == s.size()
        && (st.confirmed.constData() == s.constData()
            || std::memcmp(st.confirmed.constData(), s.constData(), std::size_t(s.size()) * sizeof(QChar)) == 0))
        return;
    QString next(s); // shared, not copied
    st.confirmed.swap(next);
}

void TDateHelper::SetConfirmedAsPreferredDateFormat()
{
    DateState &st = state();
    st.preferred = st.confirmed;
}

bool TDateHelper::RescanNeeded()
{
    DateState &st = state();
    return GetDateFormatIndex(st.preferred) != GetDateFormatIndex(st.confirmed);
}

// ---------------------------------------------------------------- separators

QStringList TDateHelper::GetDateSeparators()
{
    DateState &st = state();
    if (!st.separators) {
        st.separators = dateSeparatorsFor(st.dotIsSeparator);
        st.plainSeparators = plainSeparators(*st.separators);
    }
    return *st.separators;
}

void TDateHelper::ConsiderDotAsSeparator(bool value)
{
    DateState &st = state();
    st.dotIsSeparator = value;
    st.separators.reset();
}

bool TDateHelper::IsDotConsideredAsSeparator()
{
    return state().dotIsSeparator;
}

// ---------------------------------------------------------------- patterns and month names

QString TDateHelper::NormalizeDateFormat(const QString &s)
{
    QString r;
    for (const QChar c : s) {
        if (c == u'"')
            continue;
        const QChar u = c.toUpper();
        if (u == u'D' || u == u'M' || u == u'Y')
            r += c;
        else
            r += u'"' + QString(c) + u'"';
    }
    return r;
}

QString TDateHelper::MonthToEnglish(const QString &s)
{
    struct Replacement
    {
        QString pattern;
        QString with;
    };
    // patterns are kept case-folded, as FoldedText looks for them
    const auto folded = [](std::initializer_list<Replacement> list) {
        std::vector<Replacement> v;
        for (const Replacement &r : list)
            v.push_back({r.pattern.toCaseFolded(), r.with});
        return v;
    };
    static const std::vector<Replacement> table = folded({
        // Afrikaans
        {u"Januarie"_s, u"January"_s},
        {u"Februarie"_s, u"February"_s},
        {u"Maart"_s, u"March"_s},
        {u"Mei"_s, u"May"_s},
        {u"Junie"_s, u"June"_s},
        {u"Julie"_s, u"July"_s},
        {u"Augustus"_s, u"August"_s},
        {u"Desember"_s, u"December"_s},
        // Portuguese
        {u"janeiro"_s, u"January"_s},
        {u"fevereiro"_s, u"February"_s},
        {u"mar\u00e7o"_s, u"March"_s},
        {u"abril"_s, u"April"_s},
        {u"maio"_s, u"May"_s},
        {u"junho"_s, u"June"_s},
        {u"julho"_s, u"July"_s},
        {u"agosto"_s, u"August"_s},
        {u"setembro"_s, u"September"_s},
        {u"outubro"_s, u"October"_s},
        {u"novembro"_s, u"November"_s},
        {u"dezembro"_s, u"December"_s},
        // Spanish
        {u"enero"_s, u"January"_s},
        {u"febrero"_s, u"February"_s},
        {u"marzo"_s, u"March"_s},
        {u"abril"_s, u"April"_s},
        {u"mayo"_s, u"May"_s},
        {u"junio"_s, u"June"_s},
        {u"julio"_s, u"July"_s},
        {u"agosto"_s, u"August"_s},
        {u"septiembre"_s, u"September"_s},
        {u"octubre"_s, u"October"_s},
        {u"noviembre"_s, u"November"_s},
        {u"diciembre"_s, u"December"_s},
        // French
        {u"janvier"_s, u"January"_s},
        {u"f\u00e9vrier"_s, u"February"_s},
        {u"mars"_s, u"March"_s},
        {u"avril"_s, u"April"_s},
        {u"mai"_s, u"May"_s},
        {u"juin"_s, u"June"_s},
        {u"juillet"_s, u"July"_s},
        {u"ao\u00fbt"_s, u"August"_s},
        {u"septembre"_s, u"September"_s},
        {u"octobre"_s, u"October"_s},
        {u"novembre"_s, u"November"_s},
        {u"d\u00e9cembre"_s, u"December"_s},
        // abbreviations; f\u017dvr, ao\u017et and d\u017dc are Mac Roman accents read as Windows-1252
        {u"f\u017dvr"_s, u"Feb"_s},
        {u"f\u00e9v"_s, u"Feb"_s},
        {u"fev"_s, u"Feb"_s},
        {u"avr"_s, u"Apr"_s},
        {u"ao\u00fb"_s, u"Aug"_s},
        {u"ao\u017et"_s, u"Aug"_s},
        {u"aou"_s, u"Aug"_s},
        {u"ago"_s, u"Aug"_s},
        {u"d\u00e9c"_s, u"Dec"_s},
        {u"d\u017dc"_s, u"Dec"_s},
        {u"dic"_s, u"Dec"_s},
        {u"juin"_s, u"Jun"_s},
        {u"juil"_s, u"Jul"_s},
        {u"abr"_s, u"apr"_s},
        {u"marzo"_s, u"mar"_s},
    });
    static const std::vector<Replacement> german = folded({
        {u"M\u00e4rz"_s, u"March"_s},
        {u"MYE"_s, u"May"_s},
        {u"Juni"_s, u"June"_s},
        {u"Juli"_s, u"July"_s},
        {u"Oktober"_s, u"October"_s},
        {u"Dezember"_s, u"December"_s},
    });
    const auto firstTriplesOf = [](const std::vector<Replacement> &v) {
        QStringList patterns;
        for (const Replacement &r : v)
            patterns << r.pattern;
        return PairFilter::firstTriplesOf(patterns);
    };
    static const PairFilter::Triples tableTriples = firstTriplesOf(table);
    static const PairFilter::Triples germanTriples = firstTriplesOf(german);
    static const PairFilter::Triples allTriples = tableTriples | germanTriples
                                                  | PairFilter::firstTriplesOf({u"januar"_s, u"februar"_s});
    if (!hasLetter(s)) // 01/02/2020
        return s;
    if (!PairFilter::textMayHoldAny(s, allTriples, true)) // CARD PURCHASE: no month word begins in it
        return s;
    FoldedText r(s);
    // GROCER STORE holds the start of no month word: the table is skipped once nothing of it can occur
    for (auto rep = table.cbegin(); rep != table.cend() && r.mayHoldAny(tableTriples); ++rep)
        r.replaceFirst(rep->pattern, rep->with);
    // Januar must not turn January into Januaryy; the upper-cased copy is made only when there is a Januar
    if (r.mayReplace(u"januar"_s) && !rtl::upperLocale(r.text()).contains(u"JANUARY"_s))
        r.replaceFirst(u"januar"_s, u"January"_s);
    if (r.mayReplace(u"februar"_s) && !rtl::upperLocale(r.text()).contains(u"FEBRUARY"_s))
        r.replaceFirst(u"februar"_s, u"February"_s);
    for (auto rep = german.cbegin(); rep != german.cend() && r.mayHoldAny(germanTriples); ++rep)
        r.replaceFirst(rep->pattern, rep->with);
    return r.text();
}

namespace {

// The upper-cased English and locale month names, made again when the locale's names change (tests and the
// settings page switch locales between calls).
struct MonthNameTable
{
    QStringList shortSource;
    QStringList longSource;
    bool built = false;
    QString names[12][4];
};

const MonthNameTable &monthNames()
{
    thread_local MonthNameTable table;
    const TFormatSettings &fs = FormatSettings();
    if (table.built && table.shortSource == fs.ShortMonthNames && table.longSource == fs.LongMonthNames)
        return table;
    table.shortSource = fs.ShortMonthNames;
    table.longSource = fs.LongMonthNames;
    for (int n = 0; n < 12; ++n) {
        table.names[n][0] = rtl::upperAscii(TDateHelper::EnglishShortMonthNames()[n]);
        table.names[n][1] = rtl::upperAscii(TDateHelper::EnglishLongMonthNames()[n]);
        table.names[n][2] = n < fs.ShortMonthNames.size() ? rtl::upperLocale(fs.ShortMonthNames[n]) : QString();
        table.names[n][3] = n < fs.LongMonthNames.size() ? rtl::upperLocale(fs.LongMonthNames[n]) : QString();
    }
    table.built = true;
    return table;
}

} // namespace

int TDateHelper::LocateMonth(const QString &s)
{
    const QString t = rtl::trim(rtl::upperAscii(MonthToEnglish(s)));
    if (t.size() < 3)
        return 0;
    const MonthNameTable &table = monthNames();
    for (int n = 0; n < 12; ++n) {
        for (const QString &name : table.names[n]) {
            if (name.startsWith(t))
                return n + 1;
        }
    }
    return 0;
}

bool TDateHelper::HasMonth(const QString &s)
{
    const int m = LocateMonth(s);
    return m >= 1 && m <= 12;
}

// ---------------------------------------------------------------- current year

int TDateHelper::CurrentYear()
{
    return state().currentYear;
}

void TDateHelper::SetCurrentYear(int y)
{
    state().currentYear = y;
}

void TDateHelper::InitCurrentYear()
{
    state().currentYear = clockYear();
}

// ---------------------------------------------------------------- tables

const QStringList &TDateHelper::EnglishLongMonthNames()
{
    static const QStringList names{u"January"_s,   u"February"_s, u"March"_s,    u"April"_s,
                                   u"May"_s,       u"June"_s,     u"July"_s,     u"August"_s,
                                   u"September"_s, u"October"_s,  u"November"_s, u"December"_s};
    return names;
}

const QStringList &TDateHelper::EnglishShortMonthNames()
{
    static const QStringList names{u"Jan"_s, u"Feb"_s, u"Mar"_s, u"Apr"_s, u"May"_s, u"Jun"_s,
                                   u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Oct"_s, u"Nov"_s, u"Dec"_s};
    return names;
}

const QStringList &TDateHelper::EnglishLongDayNames()
{
    static const QStringList names{u"MONDAY"_s, u"TUESDAY"_s,  u"WEDNESDAY"_s, u"THURSDAY"_s,
                                   u"FRIDAY"_s, u"SATURDAY"_s, u"SUNDAY"_s};
    return names;
}

const QStringList &TDateHelper::EnglishShortDayNames()
{
    static const QStringList names{u"MON"_s, u"TUE"_s, u"WED"_s, u"THU"_s, u"FRI"_s, u"SAT"_s, u"SUN"_s};
    return names;
}
