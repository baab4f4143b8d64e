#include "DateHelper.h"

#include <array>
#include <bitset>
#include <cmath>
#include <cstring>

#include <QHash>
#include <QRegularExpression>

#include "model/MatchHelper.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlNumbers.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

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

bool hasDigit(QStringView s)
{
    for (const QChar c : s)
        if (c >= u'0' && c <= u'9')
            return true;
    return false;
}

// The neighbouring pairs of characters of a text, folded as a search without regard to case folds them: the text
// holds a pattern, in any case, only where it holds the pattern's first and last pairs. One pass over the text tells
// most patterns of a long list (month, day and zone words) absent, without a search for each.
class FoldedPairs
{
public:
    explicit FoldedPairs(const QString &text)
        : m_text(text)
    {
    }

    // The pairs are read at the first question after the text changed.
    bool mayHold(QStringView pattern)
    {
        const qsizetype n = pattern.size();
        if (n < 2)
            return true;
        if (m_stale)
            take();
        return m_held.test(key(pattern[0], pattern[1])) && m_held.test(key(pattern[n - 2], pattern[n - 1]));
    }
    void changed() { m_stale = true; }

private:
    static constexpr std::size_t Keys = 4096;
    static char16_t folded(QChar c)
    {
        const char16_t u = c.unicode();
        if (u < 0x80)
            return u >= u'A' && u <= u'Z' ? char16_t(u + 0x20) : u;
        return c.toCaseFolded().unicode();
    }
    static std::size_t key(char16_t a, char16_t b) { return (std::size_t(a) * 0x9E37 + b) % Keys; }
    static std::size_t key(QChar a, QChar b) { return key(folded(a), folded(b)); }
    void take()
    {
        m_held.reset();
        const QChar *p = m_text.constData();
        const qsizetype n = m_text.size();
        char16_t previous = n > 0 ? folded(p[0]) : 0;
        for (qsizetype i = 1; i < n; ++i) {
            const char16_t c = folded(p[i]);
            m_held.set(key(previous, c));
            previous = c;
        }
        m_stale = false;
    }

    const QString &m_text;
    std::bitset<Keys> m_held;
    bool m_stale = true;
};

// The first occurrence of pattern, found without regard to case, becomes with; pairs are those of t.
void replaceFirstIgnoringCase(QString &t, FoldedPairs &pairs, const QString &pattern, const QString &with)
{
    if (!pairs.mayHold(pattern))
        return;
    const qsizetype at = t.indexOf(pattern, 0, Qt::CaseInsensitive);
    if (at < 0)
        return;
    t.replace(at, pattern.size(), with);
    pairs.changed();
}

bool replaceFirst(QString &t, const QString &pattern, const QString &with)
{
    const qsizetype at = t.indexOf(pattern);
    if (at < 0)
        return false;
    t.replace(at, pattern.size(), with);
    return true;
}

// replaceFirst for the patterns of a list in turn.
void replaceFirst(QString &t, FoldedPairs &pairs, const QString &pattern, const QString &with)
{
    if (pairs.mayHold(pattern) && replaceFirst(t, pattern, with))
        pairs.changed();
}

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
    return abbreviations.contains(TMatchHelper::normalizedValue(TDateHelper::MonthToEnglish(view.toString())));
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

// "24 LUG 2024. 02:59:45", "24.07.2024. 02:59": once the time is cut, the dot closing the year goes.
void dropDotAfterYear(QString &t)
{
    qsizetype dot = t.size() - 1;
    while (dot >= 0 && t[dot].unicode() <= u' ')
        --dot;
    constexpr qsizetype kYear = 4;
    if (dot < kYear || t[dot] != u'.' || (dot > kYear && isDigit(t[dot - kYear - 1])))
        return;
    for (qsizetype i = dot - kYear; i < dot; ++i)
        if (!isDigit(t[i]))
            return;
    t.remove(dot, 1);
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
    if (onlyTime)
        dropDotAfterYear(t);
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
    FoldedPairs pairs(t);
    for (qsizetype d = 0; d < TDateHelper::EnglishLongDayNames().size(); ++d) {
        replaceFirstIgnoringCase(t, pairs, TDateHelper::EnglishLongDayNames()[d], QString());
        replaceFirstIgnoringCase(t, pairs, TDateHelper::EnglishShortDayNames()[d], QString());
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
    FoldedPairs pairs(t);
    for (const QString &zone : zones)
        replaceFirst(t, pairs, zone, u" "_s); // 2/3/2020 EST
}

// The first ordinal suffix after a day number goes (1ST, 22ND, 3RD, 4TH); the same letters in a word stay, so month
// words keep them ("AGOSTO", "STYCZNIA", "AUGUST 1ST").
bool removeFirstOrdinal(QString &t, QStringView suffix)
{
    for (qsizetype at = t.indexOf(suffix, 1); at > 0; at = t.indexOf(suffix, at + 1)) {
        if (isDigit(t[at - 1])) {
            t.remove(at, suffix.size());
            return true;
        }
    }
    return false;
}

void cleanUpMarks(QString &t)
{
    enum class Occurrence { Every, First, FirstOrdinal };
    struct Replacement
    {
        QString pattern;
        QString with;
        Occurrence occurrence;
    };
    using enum Occurrence;
    // ordinal suffixes, Spanish "DE", apostrophe years (JAN '20), stray marks
    static const Replacement table[] = {
        {u"#"_s, QString(), Every},
        {u" - "_s, u"/"_s, First},
        {u"-"_s, u"/"_s, First},
        {u"/ "_s, u"/"_s, First},
        {u"ST"_s, QString(), FirstOrdinal},
        {u"DE C"_s, u"DEC"_s, Every},
        {u"DE "_s, QString(), First},
        {u"ND"_s, QString(), FirstOrdinal},
        {u"RD"_s, QString(), FirstOrdinal},
        {u"THURSDAY"_s, QString(), First},
        {u"THUR"_s, QString(), First},
        {u"THU"_s, QString(), First},
        {u"TH"_s, QString(), FirstOrdinal},
        {u"' "_s, u"/"_s, First},
        {u"'"_s, u"/"_s, First},
        {u"'"_s, u"/"_s, First},
        {u"\u00C2"_s, QString(), Every},
        {u"\u00A0"_s, QString(), Every},
        {u"*"_s, QString(), Every},
        {u", "_s, u","_s, Every},
    };
    FoldedPairs pairs(t);
    for (const Replacement &r : table) {
        if (!pairs.mayHold(r.pattern))
            continue;
        bool changed = false;
        switch (r.occurrence) {
        case Every:
            changed = t.contains(r.pattern);
            if (changed)
                t.replace(r.pattern, r.with);
            break;
        case First:
            changed = replaceFirst(t, r.pattern, r.with);
            break;
        case FirstOrdinal:
            changed = removeFirstOrdinal(t, r.pattern);
            break;
        }
        if (changed)
            pairs.changed();
    }
}

// 3.25 and JAN.5 while dots separate dates; 12.50 stays (the day after the skipped digit would be 0)
void dotRule(const TLoadContext &context, QString &t)
{
    const qsizetype p = posOf(u'.', t);
    if (p <= 1 || t.contains(u'/') || t.contains(u','))
        return;
    const QStringView head = viewCopy(t, 1, p - 1);
    if (isMonthAbbreviation(head) || (intValue(head, 99) < 13 && context.dotIsSeparator())) {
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

// A written year the two-digit-year window lets through: with a current year of 2024, 0-53 and 70-153 pass, 54-69
// do not, nor do 154-1901.
bool inYearWindow(const TLoadContext &context, int w)
{
    const int cy = context.currentYear;
    return w >= 0 && w <= 9998
           && (w > 1901 || (w < 70 && w + 2000 < cy + 30) || (w >= 70 && w <= 1901 && w + 1900 < cy + 30));
}

struct OrderResult
{
    bool ok = false;
    TDate date = 0;
    int day = 0;
    int writtenYear = -1;
};

// The parts read under one order ("d/m/y": day first); monthNumeric turns false once a month word was read.
OrderResult tryOrder(const TLoadContext &context, const QString &order, const QStringList &parts, bool &monthNumeric)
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
    if (!inYearWindow(context, w))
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


// Whether a day of 13 to 31 proves the order, by the year written (w) and whether the text holds separators.
bool provesNumeric(const TLoadContext &context, int w, bool separated)
{
    // the clock is asked only when needed, and at the call when the context holds no year of it
    const auto clock = [&context] { return context.clockYear != 0 ? context.clockYear : clockYear(); };
    if (!separated && !(w > 2000 && w < clock() + 100))
        return false;
    if (w > 2000)
        return true;
    if (w >= 100)
        return false;
    // a two-digit year of the last 20 years: a statement of some years back proves its order too
    const int full = w < 50 ? w + 2000 : w + 1900;
    const int year = clock();
    return year - 20 < full && full <= year;
}

// Only a day that cannot be a month proves the order, and only for a recent year written with separators:
// 13/01/2020 and 25/12/05 (in 2024) prove d/m/y, 25/12/04 and 010220 prove nothing.
bool proves(const TLoadContext &context, const OrderResult &r, QStringView t, QStringView input, bool monthNumeric)
{
    if (!monthNumeric || r.day < 13 || r.day > 31)
        return false;
    if (intValue(t, 0) != 0)
        return false;
    const bool separated = input.contains(u'/') || input.contains(u'.') || input.contains(u'-');
    return provesNumeric(context, r.writtenYear, separated);
}

// The index of the order the whole text names ("D/M/Y" names d/m/y), m/d/y when it names none ("dd/mm/yyyy").
int firstOrderOf(const QString &dateFormat)
{
    const QStringList &orders = TDateHelper::GetDefaultDateFormats();
    for (qsizetype i = 0; i < orders.size(); ++i) // mostly an order's own text
        if (orders[i] == dateFormat)
            return int(i);
    for (qsizetype i = 0; i < orders.size(); ++i)
        if (rtl::sameTextLocale(orders[i], dateFormat))
            return int(i);
    return 0;
}

TDate atOnePm(TDate date)
{
    // recognised dates carry 13:00; on or before 30 Dec 1899 they stay at midnight
    return date > 0 ? std::floor(date) + 780.0 / 1440.0 : date;
}

// ---- reading a text step by step

// What surrounds a date goes: a clock time, a zone, day names, seconds, ordinal endings and marks. False when more
// than a time of day was cut off: the text may then hold a date, but is no date cell.
bool stripSurroundings(QString &t)
{
    colonsOfAYearFirstDate(t);
    const bool wholeCell = cutClockTime(t);
    cutZoneInParentheses(t);
    removeDayNames(t);
    replaceSeconds(t);
    replaceTimeZones(t);
    cleanUpMarks(t);
    return wholeCell;
}

// Dots and blanks that separate the parts become slashes ("3.25", "5 JAN 2020"); the other blanks go.
void slashesForDotsAndBlanks(const TLoadContext &context, QString &t)
{
    dropClosingDot(t);
    dotRule(context, t);
    blankRule1(t);
    blankRule2(t);
    blankRule3(t);
    t.remove(u' ');
    cutRepeatedMonth(t);
}

// A month word (English by now) before a dot: "JAN", "SEPT", "DECEMBER".
bool isEnglishMonthWord(QStringView word)
{
    if (word.size() < 3)
        return false;
    for (const QString &name : TDateHelper::EnglishLongMonthNames())
        if (name.startsWith(word, Qt::CaseInsensitive))
            return true;
    return false;
}

// "5/Dec./2020" (of "5 déc. 2020"), "24Jul.2024": the dot that abbreviates a month word separates nothing.
void dropAbbreviationDots(QString &t)
{
    for (qsizetype dot = t.indexOf(u'.'); dot >= 0; dot = t.indexOf(u'.', dot)) {
        qsizetype start = dot;
        while (start > 0 && t[start - 1].isLetter())
            --start;
        const bool letterAfter = dot + 1 < t.size() && t[dot + 1].isLetter();
        if (!letterAfter && isEnglishMonthWord(QStringView(t).mid(start, dot - start)))
            t.remove(dot, 1);
        else
            ++dot;
    }
}

// The day, month and year parts of the working text, every separator a slash; t is left as the parts came from it.
// False when it has no two or three parts and is no number of six or eight characters.
bool datePartsOf(const TLoadContext &context, QString &t, const QString &dateFormat, int year, QStringList &parts)
{
    t = TDateHelper::MonthToEnglish(t);
    dropAbbreviationDots(t);
    t = splitLettersFromDigits(t);
    if (t.contains(u'.') && !context.dotIsSeparator())
        return false;
    t.replace(u',', u'/');
    for (const QString &separator : context.dateSeparators())
        if (separator != u"/"_s && t.contains(separator))
            t.replace(separator, u"/"_s);
    // 20200131
    if (!t.contains(u'/') && t.size() == 8 && intValue(rtl::copy(t, 1, 4), -1) > 1900)
        t = rtl::copy(t, 1, 4) + u'/' + rtl::copy(t, 5, 2) + u'/' + rtl::copy(t, 7, 2);
    parts = rtl::splitDelimited(t, u'/');
    if (parts.size() == 2) { // 1/15: the year is always the last part
        if (year < 1)
            return false;
        parts << QString::number(year);
    }
    if (parts.size() == 3)
        return true;
    if (t.size() == 6) // 010220
        parts = QStringList{rtl::copy(t, 1, 2), rtl::copy(t, 3, 2), rtl::copy(t, 5, 2)};
    else if (t.size() == 8 && dateFormat.startsWith(u'Y'))
        parts = QStringList{rtl::copy(t, 1, 4), rtl::copy(t, 5, 2), rtl::copy(t, 7, 2)};
    else if (t.size() == 8) // 01022020
        parts = QStringList{rtl::copy(t, 1, 2), rtl::copy(t, 3, 2), rtl::copy(t, 5, 4)};
    else
        return false;
    return true;
}

// The orders tried from the first one on, until one reads the parts as a valid date.
TDateReading readParts(const TLoadContext &context, const QStringList &parts, int first, QStringView t,
                       QStringView input, bool wholeCell)
{
    const QStringList &orders = TDateHelper::GetDefaultDateFormats();
    bool monthNumeric = true;
    for (int k = 0; k < 3; ++k) {
        const int index = (first + k) % 3;
        const OrderResult r = tryOrder(context, orders[index], parts, monthNumeric);
        if (!r.ok)
            continue;
        TDateReading reading;
        reading.ok = true;
        reading.date = atOnePm(r.date);
        reading.order = index;
        reading.wholeCell = wholeCell;
        if (wholeCell && proves(context, r, t, input, monthNumeric))
            reading.provedOrder = index;
        return reading;
    }
    return {};
}

TDateReading readText(const TLoadContext &context, const QString &s, const QString &dateFormat, int first, int year)
{
    QString t = rtl::upperLocale(s);
    if (t.contains(u"BALANCE"_s))
        return {};
    // GROCER STORE, Debit: no step below brings in a digit, and without a digit 1-9 the money test refuses the text
    if (!holdsDigitOneToNine(t))
        return {};
    const bool wholeCell = stripSurroundings(t);
    slashesForDotsAndBlanks(context, t);
    if (rejectMoneyMarks(t) || t.startsWith(u"BALANCE"_s))
        return {};
    QStringList parts;
    if (!datePartsOf(context, t, dateFormat, year, parts))
        return {};
    return readParts(context, parts, first, t, s, wholeCell);
}

// ---- digits and marks alone, read at once

// A cell of digits and the marks . / - , alone ("01.02.2016", "12/31/2020", "-75,55", "924.45"), cut at its marks:
// the first three parts, and the rest counted in a fourth. A part's value is read only while it has nine digits at
// most (unsigned, the longer ones may wrap).
struct DigitParts
{
    unsigned values[4] = {0, 0, 0, 0};
    qsizetype sizes[4] = {0, 0, 0, 0};
    qsizetype marks = 0;
    qsizetype length = 0;
    int dots = 0;
    bool separated = false;  // "/", "." or "-"
    bool otherMarks = false; // "/", "-" or ","
    bool oneToNine = false;  // a digit 1 to 9
};

bool cutAtMarks(QStringView s, DigitParts &p)
{
    p.length = s.size();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        const qsizetype part = std::min<qsizetype>(p.marks, 3);
        if (c >= u'0' && c <= u'9') {
            p.values[part] = p.values[part] * 10 + unsigned(c - u'0');
            ++p.sizes[part];
            p.oneToNine = p.oneToNine || c != u'0';
            continue;
        }
        if (c == u'.')
            ++p.dots;
        else if (c == u'/' || c == u'-')
            p.separated = p.otherMarks = true;
        else if (c == u',')
            p.otherMarks = true;
        else
            return false;
        ++p.marks;
    }
    p.separated = p.separated || p.dots > 0;
    return true;
}

enum class Numeric {
    Refused,
    Date,
    NotNumeric, // not such a text, or one left to the reading of texts
};

// The orders tried on parts cut from digits and marks, as readParts tries them on texts.
bool readDigitParts(const TLoadContext &context, const DigitParts &p, const QString &dateFormat, TDateReading &reading)
{
    const int first = firstOrderOf(dateFormat);
    // the places of day, month and year under m/d/y, d/m/y, y/m/d
    static constexpr int dayAts[3] = {1, 0, 2};
    static constexpr int monthAts[3] = {0, 1, 1};
    static constexpr int yearAts[3] = {2, 2, 0};
    for (int k = 0; k < 3; ++k) {
        const int index = (first + k) % 3;
        const int dayAt = dayAts[index];
        const int monthAt = monthAts[index];
        const int yearAt = yearAts[index];
        const int d = int(p.values[dayAt]);
        const int month = int(p.values[monthAt]);
        const int w = p.sizes[yearAt] == 0 || p.sizes[yearAt] >= 5 ? -1 : int(p.values[yearAt]);
        if (p.sizes[dayAt] > 2 || d < 1 || p.sizes[monthAt] == 0 || month < 1 || month > 12
            || !inYearWindow(context, w))
            continue;
        const int year = w >= 100 ? w : w < 50 ? w + 2000 : w + 1900;
        if (year < 1 || d > daysInMonth(year, month))
            continue;
        reading.ok = true;
        reading.date = atOnePm(dayNumber(year, month, d));
        reading.order = index;
        if (d >= 13 && d <= 31 && provesNumeric(context, w, p.separated))
            reading.provedOrder = index;
        return true;
    }
    return false;
}

// Such a cell read as the reading of texts reads it, without building its texts: none of its steps before the dot
// test changes anything but the first "-" (it becomes "/") and a closing dot after two others (it goes); the dot
// rule only brings forward what the separator list does later, as "." is in that list whenever dots count. Then
// every mark becomes "/". Only while the separators are marks alone, which digits never meet.
Numeric readDigitsAndMarks(const TLoadContext &context, QStringView s, const QString &dateFormat, int year,
                           TDateReading &reading)
{
    DigitParts p;
    if (s.isEmpty() || s.size() > 32 || !cutAtMarks(s, p) || p.marks == 0) // digits alone: the compact forms
        return Numeric::NotNumeric;
    if (!p.oneToNine)
        return Numeric::Refused;
    // 2019.04.19. and 19.04.2019.: the closing dot goes, with the empty part after it
    if (p.length >= 6 && s.back() == u'.' && !p.otherMarks && p.dots == 3) {
        --p.length;
        --p.marks;
        --p.dots;
    }
    if (p.dots > 0 && !context.dotIsSeparator())
        return Numeric::Refused;
    if (p.marks != 1 && p.marks != 2)
        return p.length == 6 || p.length == 8 ? Numeric::NotNumeric : Numeric::Refused;
    for (qsizetype part = 0; part <= p.marks; ++part) {
        if (p.sizes[part] > 9) // past what an int holds: a month word is looked for
            return Numeric::NotNumeric;
        if (p.sizes[part] == 0) // -75,55: every order reads each written part as a day, a month or a year
            return Numeric::Refused;
    }
    if (p.marks == 1) { // 1/15: the year is always the last part
        if (year < 1)
            return Numeric::Refused;
        p.values[2] = unsigned(year); // its decimal text: also a day under y/m/d
        p.sizes[2] = QString::number(year).size();
    }
    return readDigitParts(context, p, dateFormat, reading) ? Numeric::Date : Numeric::Refused;
}

// ---- the default context

struct DefaultContext
{
    bool started = false;
    TLoadContext context;
};

DefaultContext &defaults()
{
    static DefaultContext d = [] {
        DefaultContext fresh;
        fresh.context.statementYear = clockYear();
        return fresh;
    }();
    return d;
}

void startUnit(bool withStatementYear)
{
    DefaultContext &d = defaults();
    d.started = true;
    d.context.setDotIsSeparator(true);
    TDateHelper::InitCurrentYear();
    if (withStatementYear)
        d.context.statementYear = d.context.currentYear;
    // a pattern beginning with the year gives m/d/y, not y/m/d
    const QString pattern = FormatSettings().ShortDateFormat;
    if (!pattern.isEmpty() && pattern[0].toUpper() == u'Y')
        TDateHelper::SetPreferredDateFormat(u"M/D/Y"_s);
    else
        TDateHelper::SetPreferredDateFormat(pattern);
}

} // namespace

TLoadContext &DefaultLoadContext()
{
    DefaultContext &d = defaults();
    if (!d.started)
        startUnit(false);
    return d.context;
}

int &TDateHelper::StatementYear = defaults().context.statementYear;

void TDateHelper::initialize()
{
    startUnit(true);
}

void TDateHelper::finalize()
{
    DefaultContext &d = defaults();
    d.started = false;
    d.context = TLoadContext();
    d.context.statementYear = clockYear();
}

// ---------------------------------------------------------------- recognition

TDateReading TDateHelper::ReadDate(const TLoadContext &context, const QString &s, const QString &aDateFormat,
                                   int YearToUse)
{
    // A date with its day name, clock time and zone takes less than a third of this. A longer text is a memo, or a
    // damaged file's line read as one cell: read as none, it passes none of the steps below, each costing its length.
    if (s.size() > LongestDateText)
        return {};
    const QString &dateFormat = aDateFormat.isEmpty() ? context.preferredDateFormat : aDateFormat;
    const int year = YearToUse == 0 ? context.statementYear : YearToUse;
    if (context.plainDateSeparators()) {
        // 01.02.2016, -75,55: read at once; AT1234567890: no day in it
        TDateReading reading;
        switch (readDigitsAndMarks(context, s, dateFormat, year, reading)) {
        case Numeric::Date:
            return reading;
        case Numeric::Refused:
            return {};
        case Numeric::NotNumeric:
            break;
        }
        if (holdsNoDay(s, year, true))
            return {};
    }
    const int first = firstOrderOf(dateFormat);
    if (context.clockYear == 0) // the default context reads the clock at every proof
        return readText(context, s, dateFormat, first, year);
    const TLoadContext::TextReadingKey key{s, first, dateFormat.startsWith(u'Y'), year, context.dotIsSeparator()};
    if (const TDateReading *known = context.knownReading(key))
        return *known;
    const TDateReading reading = readText(context, s, dateFormat, first, year);
    context.keepReading(key, reading);
    return reading;
}

void TDateHelper::Prove(TLoadContext &context, const TDateReading &reading)
{
    if (reading.provedOrder >= 0)
        context.confirmedDateFormat = GetDefaultDateFormats()[reading.provedOrder];
}

bool TDateHelper::ConvertDate(TLoadContext &context, const QString &s, TDate &aDate, const QString &aDateFormat,
                              int YearToUse)
{
    const TDateReading reading = ReadDate(context, s, aDateFormat, YearToUse);
    Prove(context, reading);
    aDate = reading.date;
    return reading.ok;
}

bool TDateHelper::ConvertDate(TLoadContext &context, const QString &s, TDate &aDate, int YearToUse)
{
    return ConvertDate(context, s, aDate, GetCurrentDateFormat(context), YearToUse);
}

bool TDateHelper::IsDate(TLoadContext &context, const QString &s)
{
    TDate d = 0;
    return ConvertDate(context, s, d, 0);
}

bool TDateHelper::IsDateCell(TLoadContext &context, const QString &s)
{
    const TDateReading reading = ReadDate(context, s, GetCurrentDateFormat(context), 0);
    Prove(context, reading);
    return reading.ok && reading.wholeCell;
}

const QString &TDateHelper::GetCurrentDateFormat(const TLoadContext &context)
{
    const int index = GetDateFormatIndex(context.preferredDateFormat.isEmpty() ? u"m"_s : context.preferredDateFormat);
    return GetDefaultDateFormats()[index < 0 ? 0 : index];
}

bool TDateHelper::RescanNeeded(const TLoadContext &context)
{
    return GetDateFormatIndex(context.preferredDateFormat) != GetDateFormatIndex(context.confirmedDateFormat);
}

void TDateHelper::SetConfirmedAsPreferredDateFormat(TLoadContext &context)
{
    context.preferredDateFormat = context.confirmedDateFormat;
}

bool TDateHelper::ConvertDate(const QString &s, TDate &aDate, const QString &aDateFormat, int YearToUse)
{
    return ConvertDate(DefaultLoadContext(), s, aDate, aDateFormat, YearToUse);
}

bool TDateHelper::ConvertDate(const QString &s, TDate &aDate, int YearToUse)
{
    return ConvertDate(DefaultLoadContext(), s, aDate, YearToUse);
}

bool TDateHelper::IsDate(const QString &s, bool ignorealphas)
{
    Q_UNUSED(ignorealphas);
    return IsDate(DefaultLoadContext(), s);
}

bool TDateHelper::IsDateCell(const QString &s)
{
    return IsDateCell(DefaultLoadContext(), s);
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
    static const QStringList formats = rtl::splitDelimited(u"m/d/y,d/m/y,y/m/d", u',');
    return formats;
}

int TDateHelper::GetDateFormatIndex(const QString &aShortDateFormat)
{
    if (aShortDateFormat.isEmpty()) {
        const QString preferred = rtl::trim(DefaultLoadContext().preferredDateFormat);
        return preferred.isEmpty() ? -1 : GetDateFormatIndex(preferred);
    }
    const QChar first = aShortDateFormat[0].toLower();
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
    return GetCurrentDateFormat(DefaultLoadContext());
}

QString TDateHelper::PreferredDateFormat()
{
    return DefaultLoadContext().preferredDateFormat;
}

QString TDateHelper::ConfirmedDateFormat()
{
    return DefaultLoadContext().confirmedDateFormat;
}

void TDateHelper::SetPreferredDateFormat(const QString &s)
{
    TLoadContext &context = DefaultLoadContext();
    context.preferredDateFormat = GetDateFormatByIndex(GetDateFormatIndex(s));
    context.confirmedDateFormat = context.preferredDateFormat;
}

void TDateHelper::SetConfirmedDateFormat(const QString &s)
{
    DefaultLoadContext().confirmedDateFormat = s;
}

void TDateHelper::SetConfirmedAsPreferredDateFormat()
{
    SetConfirmedAsPreferredDateFormat(DefaultLoadContext());
}

bool TDateHelper::RescanNeeded()
{
    return RescanNeeded(DefaultLoadContext());
}

// ---------------------------------------------------------------- separators

QStringList TDateHelper::GetDateSeparators()
{
    return DefaultLoadContext().dateSeparators();
}

void TDateHelper::ConsiderDotAsSeparator(bool value)
{
    DefaultLoadContext().setDotIsSeparator(value);
}

bool TDateHelper::IsDotConsideredAsSeparator()
{
    return DefaultLoadContext().dotIsSeparator();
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

namespace {

// Month words of the languages the keyword lists serve that the replacements of MonthToEnglish miss or mangle
// ("dicembre" would become "Decembre", "januari" "Januaryi"), January first: Italian, Spanish, Portuguese, French,
// German, Dutch, Nordic, Polish, Czech and Russian abbreviations, and names with their genitive forms.
constexpr const char16_t *kMonthAbbreviations[12] = {
    // gen ene janv sty led янв
    u"gen ene janv sty led \u044f\u043d\u0432",
    // févr fevr lut úno фев февр
    u"f\u00e9vr fevr lut \u00fano \u0444\u0435\u0432 \u0444\u0435\u0432\u0440",
    // mär mrz mrt bře мар
    u"m\u00e4r mrz mrt b\u0159e \u043c\u0430\u0440",
    // kwi dub апр
    u"kwi dub \u0430\u043f\u0440",
    // mag maj kvě май
    u"mag maj kv\u011b \u043c\u0430\u0439",
    // giu cze čvn июн
    u"giu cze \u010dvn \u0438\u044e\u043d",
    // lug lip čvc июл
    u"lug lip \u010dvc \u0438\u044e\u043b",
    // sie srp авг
    u"sie srp \u0430\u0432\u0433",
    // set wrz zář сен сент
    u"set wrz z\u00e1\u0159 \u0441\u0435\u043d \u0441\u0435\u043d\u0442",
    // ott out okt paź říj окт
    u"ott out okt pa\u017a \u0159\u00edj \u043e\u043a\u0442",
    // lis ноя нояб
    u"lis \u043d\u043e\u044f \u043d\u043e\u044f\u0431",
    // dez des gru pro дек
    u"dez des gru pro \u0434\u0435\u043a",
};
constexpr const char16_t *kMonthNames[12] = {
    // gennaio januari styczeń stycznia leden ledna январь января
    u"gennaio januari stycze\u0144 stycznia leden ledna \u044f\u043d\u0432\u0430\u0440\u044c "
    u"\u044f\u043d\u0432\u0430\u0440\u044f",
    // febbraio februari fevrier luty lutego únor února февраль февраля
    u"febbraio februari fevrier luty lutego \u00fanor \u00fanora \u0444\u0435\u0432\u0440\u0430\u043b\u044c "
    u"\u0444\u0435\u0432\u0440\u0430\u043b\u044f",
    // marts marzec marca březen března март марта
    u"marts marzec marca b\u0159ezen b\u0159ezna \u043c\u0430\u0440\u0442 \u043c\u0430\u0440\u0442\u0430",
    // aprile kwiecień kwietnia duben dubna апрель апреля
    u"aprile kwiecie\u0144 kwietnia duben dubna \u0430\u043f\u0440\u0435\u043b\u044c "
    u"\u0430\u043f\u0440\u0435\u043b\u044f",
    // maggio maja květen května мая
    u"maggio maja kv\u011bten kv\u011btna \u043c\u0430\u044f",
    // giugno czerwiec czerwca červen června июнь июня
    u"giugno czerwiec czerwca \u010derven \u010dervna \u0438\u044e\u043d\u044c \u0438\u044e\u043d\u044f",
    // luglio lipiec lipca červenec července июль июля
    u"luglio lipiec lipca \u010dervenec \u010dervence \u0438\u044e\u043b\u044c \u0438\u044e\u043b\u044f",
    // aout augusti sierpień sierpnia srpen srpna август августа
    u"aout augusti sierpie\u0144 sierpnia srpen srpna \u0430\u0432\u0433\u0443\u0441\u0442 "
    u"\u0430\u0432\u0433\u0443\u0441\u0442\u0430",
    // settembre setiembre wrzesień września září сентябрь сентября
    u"settembre setiembre wrzesie\u0144 wrze\u015bnia z\u00e1\u0159\u00ed "
    u"\u0441\u0435\u043d\u0442\u044f\u0431\u0440\u044c \u0441\u0435\u043d\u0442\u044f\u0431\u0440\u044f",
    // ottobre październik października říjen října октябрь октября
    u"ottobre pa\u017adziernik pa\u017adziernika \u0159\u00edjen \u0159\u00edjna "
    u"\u043e\u043a\u0442\u044f\u0431\u0440\u044c \u043e\u043a\u0442\u044f\u0431\u0440\u044f",
    // listopad listopada listopadu ноябрь ноября
    u"listopad listopada listopadu \u043d\u043e\u044f\u0431\u0440\u044c \u043d\u043e\u044f\u0431\u0440\u044f",
    // dicembre decembre grudzień grudnia prosinec prosince декабрь декабря
    u"dicembre decembre grudzie\u0144 grudnia prosinec prosince \u0434\u0435\u043a\u0430\u0431\u0440\u044c "
    u"\u0434\u0435\u043a\u0430\u0431\u0440\u044f",
};

// Upper-cased word -> English abbreviation or name.
const QHash<QString, QString> &wholeMonthWords()
{
    static const QHash<QString, QString> words = [] {
        QHash<QString, QString> table;
        const auto add = [&table](const char16_t *list, const QString &english) {
            for (const QString &word : QString::fromUtf16(list).split(u' ', Qt::SkipEmptyParts))
                table.insert(word.toUpper(), english);
        };
        for (int m = 0; m < 12; ++m) {
            add(kMonthAbbreviations[m], TDateHelper::EnglishShortMonthNames()[m]);
            add(kMonthNames[m], TDateHelper::EnglishLongMonthNames()[m]);
        }
        return table;
    }();
    return words;
}

// "24 lug 2024" becomes "24 Jul 2024", "stycznia" "January". Short words such as "set", "out" and "pro" are also
// parts of ordinary words ("SETTLEMENT", "CASH OUT", "PROFIT"): only a whole word counts, letters bounded by
// non-letters ("lug.", "24LUG2024").
QString wholeMonthWordsToEnglish(const QString &s)
{
    constexpr qsizetype kShortest = 3;
    constexpr qsizetype kLongest = 12; // "października"
    const QHash<QString, QString> &words = wholeMonthWords();
    QString t;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < s.size();) {
        if (!s[i].isLetter()) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < s.size() && s[end].isLetter())
            ++end;
        if (end - i >= kShortest && end - i <= kLongest) {
            const auto found = words.constFind(s.mid(i, end - i).toUpper());
            if (found != words.cend()) {
                t += QStringView(s).mid(copied, i - copied);
                t += *found;
                copied = end;
            }
        }
        i = end;
    }
    if (copied == 0)
        return s;
    t += QStringView(s).mid(copied);
    return t;
}

} // namespace

QString TDateHelper::MonthToEnglish(const QString &s)
{
    struct Replacement
    {
        QString pattern;
        QString with;
    };
    static const std::vector<Replacement> table = {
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
    };
    static const std::vector<Replacement> german = {
        {u"M\u00e4rz"_s, u"March"_s}, {u"MYE"_s, u"May"_s},         {u"Juni"_s, u"June"_s},
        {u"Juli"_s, u"July"_s},       {u"Oktober"_s, u"October"_s}, {u"Dezember"_s, u"December"_s},
    };
    if (!hasLetter(s)) // 01/02/2020
        return s;
    // whole words first: the replacements below would take "dic" out of "dicembre"
    QString t = wholeMonthWordsToEnglish(s);
    FoldedPairs pairs(t);
    for (const Replacement &r : table)
        replaceFirstIgnoringCase(t, pairs, r.pattern, r.with);
    // Januar must not turn January into Januaryy
    if (pairs.mayHold(u"januar") && !rtl::upperLocale(t).contains(u"JANUARY"_s))
        replaceFirstIgnoringCase(t, pairs, u"januar"_s, u"January"_s);
    if (pairs.mayHold(u"februar") && !rtl::upperLocale(t).contains(u"FEBRUARY"_s))
        replaceFirstIgnoringCase(t, pairs, u"februar"_s, u"February"_s);
    for (const Replacement &r : german)
        replaceFirstIgnoringCase(t, pairs, r.pattern, r.with);
    return t;
}

int TDateHelper::LocateMonth(const QString &s)
{
    const QString t = rtl::trim(rtl::upperAscii(MonthToEnglish(s)));
    if (t.size() < 3)
        return 0;
    const TFormatSettings &fs = FormatSettings();
    for (int n = 0; n < 12; ++n) {
        const QString names[] = {
            rtl::upperAscii(EnglishShortMonthNames()[n]),
            rtl::upperAscii(EnglishLongMonthNames()[n]),
            n < fs.ShortMonthNames.size() ? rtl::upperLocale(fs.ShortMonthNames[n]) : QString(),
            n < fs.LongMonthNames.size() ? rtl::upperLocale(fs.LongMonthNames[n]) : QString(),
        };
        for (const QString &name : names)
            if (name.startsWith(t))
                return n + 1;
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
    return DefaultLoadContext().currentYear;
}

void TDateHelper::SetCurrentYear(int y)
{
    DefaultLoadContext().currentYear = y;
}

void TDateHelper::InitCurrentYear()
{
    // the unit's own start calls this too: the context is reached without starting it again
    defaults().context.currentYear = clockYear();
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
