// The recognisers as they were before their speed-ups, kept verbatim so the equivalence tests compare every result
// of the fast code with the slow one.
#pragma once

#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cmath>
#include <optional>
#include <vector>

#include "model/DateHelper.h"
#include "model/AmountHelper.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlNumbers.h"
#include "runtime/RtlText.h"

namespace reference {
using namespace Qt::Literals::StringLiterals;

namespace match {
// Punctuation that never counts in a value: "Check #" is "CHECK", "Trans. Date" is "TRANSDATE".
constexpr char16_t kIgnoredChars[] = u"():/$\u20AC\u00A3\u00A5\u00C2\u2122\u00AE*&\\|.=-#'`";

QString normaliseValue(const QString &value)
{
    QString v;
    v.reserve(value.size());
    for (const QChar c : value) {
        bool ignored = false;
        for (const char16_t r : kIgnoredChars) {
            if (r && c.unicode() == r) {
                ignored = true;
                break;
            }
        }
        if (!ignored)
            v += c;
    }
    // "Payment Sent" must not read as "PAYMENTSENT", which starts with the keyword PAYMENTS
    if (v.size() > 5)
        v = rtl::replace(v, u"payment s"_s, u"payment_s"_s, rtl::ReplaceAll | rtl::IgnoreCase);
    v.remove(u' ');
    return rtl::upperLocale(v);
}

QStringList normaliseItems(const QString &matchesAsString, const QString &extraValue)
{
    QString list = rtl::upperLocale(matchesAsString);
    list.remove(u' ');
    list.remove(u'.');
    QStringList items = rtl::splitCommaText(list);
    const QString extra = rtl::upperLocale(extraValue);
    if (!extra.isEmpty() && !items.contains(extra, Qt::CaseInsensitive))
        items << extra;
    return items;
}

// "AMOUNT #2" is looked up as "AMOUNT", so numbered copies of a header take the same role.
QString keyOfHeader(const QString &header)
{
    const qsizetype hash = header.indexOf(u'#');
    if (hash < 0)
        return header;
    int number = 0;
    if (!rtl::tryReadInt(QStringView(header).mid(hash + 1), number))
        return header;
    return rtl::trim(QStringView(header).left(hash));
}


bool Match(const QString &sValue, const QString &MatchesAsString, bool HasToBeExact,
                         bool HastoStartWith, const QString &ExtraValue = QString())
{
    const QString value = normaliseValue(sValue);
    const QStringList items = normaliseItems(MatchesAsString, ExtraValue);
    for (const QString &item : items) {
        if (HasToBeExact) {
            if (item == value)
                return true;
            continue;
        }
        if (item.isEmpty())
            continue;
        const qsizetype at = value.indexOf(item);
        if (at < 0)
            continue;
        if (!HastoStartWith || at == 0)
            return true;
    }
    return false;
}

int MatchList(const QStringList &list, const QString &MatchesAsString, bool HasToBeExact,
                            bool HastoStartWith, const QString &ExtraValue, QStringList *ExcludeList,
                            const QString &NegativeMatch, bool NegativeMatchStart, bool dry)
{
    int result = -1;
    QString found;
    for (qsizetype i = 0; i < list.size() && result < 0; ++i) {
        const QString h = rtl::upperLocale(list[i]);
        if (ExcludeList && ExcludeList->contains(h, Qt::CaseInsensitive))
            continue;
        if (!NegativeMatch.isEmpty() && Match(h, NegativeMatch, false, NegativeMatchStart))
            continue;
        if (Match(keyOfHeader(h), MatchesAsString, HasToBeExact, HastoStartWith, ExtraValue)) {
            result = static_cast<int>(i);
            found = h;
        }
    }
    if (result >= 0 && ExcludeList && !found.isEmpty() && !dry)
        ExcludeList->append(found);
    return result;
}

} // namespace match

namespace date {
using match::normaliseValue;
QString MonthToEnglish(const QString &s);
int LocateMonth(const QString &s);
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
    static const QString list = u"\"JAN\",\"FEB\",\"MAR\",\"APR\",\"MAY\",\"JUN\",\"JUL\",\"AUG\",\"SEP\",\"OCT\",\"NOV\",\"DEC\""_s;
    return list;
}

bool hasLetter(const QString &s)
{
    for (const QChar c : s)
        if (c.isLetter())
            return true;
    return false;
}

// In place, and without copying when the pattern is absent: every cell of a statement passes through here.
void replaceText(QString &t, const QString &pattern, const QString &with, bool every)
{
    const qsizetype at = t.indexOf(pattern);
    if (at < 0)
        return;
    if (every)
        t.replace(pattern, with);
    else
        t.replace(at, pattern.size(), with);
}

// A text with its case-folded copy, for first-occurrence replacements found without regard to case. Folding
// keeps every character in place, so a position in the copy is one in the text (AO\u00dbT is found as ao\u00fbt).
class FoldedText
{
public:
    explicit FoldedText(const QString &s)
        : m_text(s)
        , m_folded(s.toCaseFolded())
    {
    }
    // foldedPattern must be case-folded already.
    void replaceFirst(const QString &foldedPattern, const QString &with)
    {
        if (m_folded.size() != m_text.size()) { // never with Qt's simple folding; kept as a safe path
            m_text = rtl::replace(m_text, foldedPattern, with, rtl::ReplaceFirst | rtl::IgnoreCase);
            m_folded = m_text.toCaseFolded();
            return;
        }
        const qsizetype at = m_folded.indexOf(foldedPattern);
        if (at < 0)
            return;
        m_text.replace(at, foldedPattern.size(), with);
        m_folded.replace(at, foldedPattern.size(), with.toCaseFolded());
    }
    const QString &text() const { return m_text; }

private:
    QString m_text;
    QString m_folded;
};

// "dic", "Jan." and "MAI" are month abbreviations, "JANUARY" is not; compared as TMatchHelper::Match does in
// exact mode.
bool isMonthAbbreviation(const QString &s)
{
    static const QStringList abbreviations = [] {
        QStringList l;
        for (const QString &m : TDateHelper::EnglishShortMonthNames())
            l << m.toUpper();
        return l;
    }();
    if (!hasLetter(s)) // 12, 2020
        return false;
    return abbreviations.contains(normaliseValue(MonthToEnglish(s)));
}

QString copyFrom(const QString &s, qsizetype index)
{
    return rtl::copy(s, index, s.size());
}

bool holdsBlankAfterFirstChar(const QString &s)
{
    return rtl::pos(u" ", s, 2) > 0;
}

void blanksToSlashes(QString &t)
{
    t.replace(u' ', u'/');
}

// ---- the steps of ConvertDate that prepare the working text ----

// 01/02/2020 10:30, 2020-01-02T10:30:00 and 1/2/2020 9:30 PM lose their time; 10:30 1/2/2020 loses everything.
void cutClockTime(QString &t)
{
    const qsizetype colon = rtl::pos(u":", t);
    if (colon == 0)
        return;
    qsizetype c = 0;
    for (qsizetype i = colon - 1; i >= 1; --i) {
        if (t[i - 1] == u' ' || t[i - 1] == u'T') {
            c = i;
            break;
        }
    }
    if (colon - c <= 3)
        t = rtl::copy(t, 1, c - 1);
}

// 03/15/2020 (UTC-05:00)
void cutZoneInParentheses(QString &t)
{
    const qsizetype blank = rtl::pos(u" ", t);
    if (blank == 0)
        return;
    const qsizetype paren = rtl::pos(u"(", t, blank + 1);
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
    if (hasLetter(t)) {
        FoldedText f(t);
        for (qsizetype d = 0; d < longNames.size(); ++d) {
            f.replaceFirst(longNames[d], QString());
            f.replaceFirst(shortNames[d], QString());
        }
        t = f.text();
    }
    t = rtl::trim(t);
}

// 1/2/2020,10:30:00: hh:mm:ss left over becomes one blank
void replaceSeconds(QString &t)
{
    const qsizetype p = rtl::pos(u":", t);
    if (p == 0 || rtl::pos(u":", t, p + 1) != p + 3)
        return;
    if (intValue(rtl::copy(t, p - 2, 2), -1) >= 0 && intValue(rtl::copy(t, p + 1, 2), -1) >= 0
        && intValue(rtl::copy(t, p + 4, 2), -1) >= 0 && p >= 3) {
        rtl::remove(t, p - 2, 8);
        rtl::insert(t, u" "_s, p - 2);
    }
}

void replaceTimeZones(QString &t)
{
    static const QStringList zones{u"AST"_s, u"EST"_s,  u"EDT"_s,  u"CST"_s,  u"CDT"_s, u"MST"_s,
                                   u"MDT"_s, u"PST"_s,  u"PDT"_s,  u"AKST"_s, u"AKDT"_s, u"HST"_s,
                                   u"HAST"_s, u"HADT"_s, u"SST"_s, u"SDT"_s,  u"CHST"_s};
    if (!hasLetter(t))
        return;
    for (const QString &zone : zones) // 2/3/2020 EST
        replaceText(t, zone, u" "_s, false);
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
        {u"#"_s, QString(), true},        {u" - "_s, u"/"_s, false},     {u"-"_s, u"/"_s, false},
        {u"/ "_s, u"/"_s, false},         {u"ST"_s, QString(), false},   {u"DE C"_s, u"DEC"_s, true},
        {u"DE "_s, QString(), false},     {u"ND"_s, QString(), false},   {u"RD"_s, QString(), false},
        {u"THURSDAY"_s, QString(), false}, {u"THUR"_s, QString(), false}, {u"THU"_s, QString(), false},
        {u"TH"_s, QString(), false},      {u"' "_s, u"/"_s, false},      {u"'"_s, u"/"_s, false},
        {u"'"_s, u"/"_s, false},          {u"\u00C2"_s, QString(), true}, {u"\u00A0"_s, QString(), true},
        {u"*"_s, QString(), true},        {u", "_s, u","_s, true},
    };
    // no replacement brings a letter in: a text without letters skips the letter patterns
    const bool letters = hasLetter(t);
    for (const Replacement &r : table) {
        if (letters || !hasLetter(r.pattern))
            replaceText(t, r.pattern, r.with, r.every);
    }
}

// 3.25 and JAN.5 while dots separate dates; 12.50 stays (the day after the skipped digit would be 0)
void dotRule(QString &t)
{
    const qsizetype p = rtl::pos(u".", t);
    if (p <= 1 || t.contains(u'/') || t.contains(u','))
        return;
    const QString head = rtl::copy(t, 1, p - 1);
    if (isMonthAbbreviation(head) || (intValue(head, 99) < 13 && TDateHelper::IsDotConsideredAsSeparator())) {
        const QString rest = rtl::trim(copyFrom(t, p + 2));
        if (intValue(rest, 0) < 32)
            t.replace(u'.', u'/');
    }
}

// 5 JAN, 12 1 2020
void blankRule1(QString &t)
{
    const qsizetype p = rtl::pos(u" ", t);
    if (p <= 1 || t.contains(u'/') || t.contains(u','))
        return;
    const QString rest = copyFrom(t, p + 1);
    if (!isMonthAbbreviation(rest) && intValue(rest, 99) >= 13)
        return;
    if (holdsBlankAfterFirstChar(rest) || intValue(rtl::copy(t, 1, p - 1), 99) < 32)
        blanksToSlashes(t);
}

// JAN 5 2020, 5 JANUARY 2020
void blankRule2(QString &t)
{
    const qsizetype p = rtl::pos(u" ", t);
    if (p <= 1)
        return;
    const QString head = rtl::copy(t, 1, p - 1);
    const QString rest = copyFrom(t, p + 1);
    if (!isMonthAbbreviation(head) && intValue(head, 99) >= 13)
        return;
    const qsizetype restBlank = rtl::pos(u" ", rest);
    if (restBlank > 0 && intValue(copyFrom(rest, restBlank + 1), 0) > 0)
        blanksToSlashes(t);
}

// JAN 5, 5 JAN, 1 15
void blankRule3(QString &t)
{
    const qsizetype p = rtl::pos(u" ", t);
    if (p <= 1)
        return;
    const QString head = rtl::copy(t, 1, p - 1);
    const QString rest = copyFrom(t, p + 1);
    const bool headIsMonth = isMonthAbbreviation(head) || intValue(head, 99) < 13;
    const bool restIsMonth = isMonthAbbreviation(rest) || intValue(rest, 99) < 13;
    if ((headIsMonth && intValue(rest, 99) < 32) || (restIsMonth && intValue(head, 99) < 32))
        blanksToSlashes(t);
}

// DEC05/DEC06 keeps its first date
void cutRepeatedMonth(QString &t)
{
    const qsizetype slash = rtl::pos(u"/", t);
    if (slash < 5 || slash > 7)
        return;
    const QString month = rtl::copy(t, 1, 3);
    if (month == rtl::copy(t, slash + 1, 3) && isMonthAbbreviation(month))
        t = rtl::copy(t, 1, slash - 1);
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
    QString r;
    r.reserve(t.size() + 4);
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (i > 0) {
            const int prev = charClass(t[i - 1]);
            const int cur = charClass(t[i]);
            if (prev != 0 && cur != 0 && prev != cur)
                r += u'/';
        }
        r += t[i];
    }
    return r;
}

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
        const QChar l = c.toLower();
        if (l != u'd' && l != u'm' && l != u'y')
            continue;
        if (index >= parts.size())
            return r;
        (l == u'd' ? dayPart : l == u'm' ? monthPart : yearPart) = parts[index++];
    }

    const QString day = rtl::trim(dayPart);
    const int d = intValue(day, 0);
    if (day.size() > 2 || d < 1)
        return r;

    const QString yearText = rtl::trim(yearPart);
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

    const QString monthText = rtl::trim(monthPart);
    if (monthText.isEmpty())
        return r;
    int month = 0;
    if (!rtl::tryReadInt(monthText, month)) {
        month = LocateMonth(monthText);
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

// Only a day that cannot be a month proves the order, and only for a recent year written with separators:
// 13/01/2020 proves d/m/y, 25/12/19 (in 2024) and 010220 prove nothing.
bool confirms(const OrderResult &r, const QString &t, const QString &input, bool monthNumeric)
{
    if (!monthNumeric || r.day < 13 || r.day > 31)
        return false;
    if (intValue(t, 0) != 0)
        return false;
    std::optional<int> clock; // read only when needed: the local time is costly to ask per cell
    const auto year = [&clock] {
        if (!clock)
            clock = clockYear();
        return *clock;
    };
    const int w = r.writtenYear;
    const bool separated = input.contains(u'/') || input.contains(u'.') || input.contains(u'-');
    if (!separated && !(w > 2000 && w < year() + 100))
        return false;
    return w > 2000 || (year() % 100 - 5 < w && w <= year() % 100);
}
bool ConvertDate(const QString &s, TDate &aDate, const QString &aDateFormat, int YearToUse)
{
    aDate = 0;
    QString t = rtl::upperLocale(s);
    if (t.contains(u"BALANCE"_s))
        return false;
    if (YearToUse == 0)
        YearToUse = TDateHelper::StatementYear;
    const QString dateFormat = aDateFormat.isEmpty() ? TDateHelper::PreferredDateFormat() : aDateFormat;

    cutClockTime(t);
    cutZoneInParentheses(t);
    removeDayNames(t);
    replaceSeconds(t);
    replaceTimeZones(t);
    cleanUpMarks(t);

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

    t = splitLettersFromDigits(MonthToEnglish(t));
    if (t.contains(u'.') && !TDateHelper::IsDotConsideredAsSeparator())
        return false;
    t.replace(u',', u'/');
    for (const QString &separator : TDateHelper::GetDateSeparators()) {
        if (separator != u"/"_s)
            t.replace(separator, u"/"_s);
    }
    // 20200131
    if (!t.contains(u'/') && t.size() == 8 && intValue(rtl::copy(t, 1, 4), -1) > 1900)
        t = rtl::copy(t, 1, 4) + u'/' + rtl::copy(t, 5, 2) + u'/' + rtl::copy(t, 7, 2);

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
        if (confirms(r, t, s, monthNumeric))
            TDateHelper::SetConfirmedDateFormat(order);
        // recognised dates carry 13:00; on or before 30 Dec 1899 they stay at midnight
        if (aDate > 0)
            aDate = std::floor(aDate) + 780.0 / 1440.0;
        return true;
    }
    return false;
}
QString MonthToEnglish(const QString &s)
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
        {u"Januarie"_s, u"January"_s}, {u"Februarie"_s, u"February"_s}, {u"Maart"_s, u"March"_s},
        {u"Mei"_s, u"May"_s}, {u"Junie"_s, u"June"_s}, {u"Julie"_s, u"July"_s}, {u"Augustus"_s, u"August"_s},
        {u"Desember"_s, u"December"_s},
        // Portuguese
        {u"janeiro"_s, u"January"_s}, {u"fevereiro"_s, u"February"_s}, {u"mar\u00e7o"_s, u"March"_s},
        {u"abril"_s, u"April"_s}, {u"maio"_s, u"May"_s}, {u"junho"_s, u"June"_s}, {u"julho"_s, u"July"_s},
        {u"agosto"_s, u"August"_s}, {u"setembro"_s, u"September"_s}, {u"outubro"_s, u"October"_s},
        {u"novembro"_s, u"November"_s}, {u"dezembro"_s, u"December"_s},
        // Spanish
        {u"enero"_s, u"January"_s}, {u"febrero"_s, u"February"_s}, {u"marzo"_s, u"March"_s},
        {u"abril"_s, u"April"_s}, {u"mayo"_s, u"May"_s}, {u"junio"_s, u"June"_s}, {u"julio"_s, u"July"_s},
        {u"agosto"_s, u"August"_s}, {u"septiembre"_s, u"September"_s}, {u"octubre"_s, u"October"_s},
        {u"noviembre"_s, u"November"_s}, {u"diciembre"_s, u"December"_s},
        // French
        {u"janvier"_s, u"January"_s}, {u"f\u00e9vrier"_s, u"February"_s}, {u"mars"_s, u"March"_s},
        {u"avril"_s, u"April"_s}, {u"mai"_s, u"May"_s}, {u"juin"_s, u"June"_s}, {u"juillet"_s, u"July"_s},
        {u"ao\u00fbt"_s, u"August"_s}, {u"septembre"_s, u"September"_s}, {u"octobre"_s, u"October"_s},
        {u"novembre"_s, u"November"_s}, {u"d\u00e9cembre"_s, u"December"_s},
        // abbreviations; f\u017dvr, ao\u017et and d\u017dc are Mac Roman accents read as Windows-1252
        {u"f\u017dvr"_s, u"Feb"_s}, {u"f\u00e9v"_s, u"Feb"_s}, {u"fev"_s, u"Feb"_s}, {u"avr"_s, u"Apr"_s},
        {u"ao\u00fb"_s, u"Aug"_s}, {u"ao\u017et"_s, u"Aug"_s}, {u"aou"_s, u"Aug"_s}, {u"ago"_s, u"Aug"_s},
        {u"d\u00e9c"_s, u"Dec"_s}, {u"d\u017dc"_s, u"Dec"_s}, {u"dic"_s, u"Dec"_s}, {u"juin"_s, u"Jun"_s},
        {u"juil"_s, u"Jul"_s}, {u"abr"_s, u"apr"_s}, {u"marzo"_s, u"mar"_s},
    });
    static const std::vector<Replacement> german = folded({
        {u"M\u00e4rz"_s, u"March"_s}, {u"MYE"_s, u"May"_s}, {u"Juni"_s, u"June"_s}, {u"Juli"_s, u"July"_s},
        {u"Oktober"_s, u"October"_s}, {u"Dezember"_s, u"December"_s},
    });
    if (!hasLetter(s)) // 01/02/2020
        return s;
    FoldedText r(s);
    for (const Replacement &rep : table)
        r.replaceFirst(rep.pattern, rep.with);
    // Januar must not turn January into Januaryy
    if (!rtl::upperLocale(r.text()).contains(u"JANUARY"_s))
        r.replaceFirst(u"januar"_s, u"January"_s);
    if (!rtl::upperLocale(r.text()).contains(u"FEBRUARY"_s))
        r.replaceFirst(u"februar"_s, u"February"_s);
    for (const Replacement &rep : german)
        r.replaceFirst(rep.pattern, rep.with);
    return r.text();
}

int LocateMonth(const QString &s)
{
    const QString t = rtl::trim(rtl::upperAscii(MonthToEnglish(s)));
    if (t.size() < 3)
        return 0;
    const TFormatSettings &fs = FormatSettings();
    for (int n = 0; n < 12; ++n) {
        const QString names[] = {
            rtl::upperAscii(TDateHelper::EnglishShortMonthNames()[n]),
            rtl::upperAscii(TDateHelper::EnglishLongMonthNames()[n]),
            n < fs.ShortMonthNames.size() ? rtl::upperLocale(fs.ShortMonthNames[n]) : QString(),
            n < fs.LongMonthNames.size() ? rtl::upperLocale(fs.LongMonthNames[n]) : QString(),
        };
        for (const QString &name : names) {
            if (name.startsWith(t))
                return n + 1;
        }
    }
    return 0;
}
} // namespace date

namespace amount {
constexpr qsizetype kMaxAmountText = 120;

bool isAsciiUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

// ISO codes of every currency Qt's locale data knows, built once.
const QSet<QString> &currencyCodes()
{
    static const QSet<QString> codes = [] {
        QSet<QString> set;
        const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale &l : locales) {
            const QString code = l.currencySymbol(QLocale::CurrencyIsoCode);
            if (code.size() == 3 && isAsciiUpper(code[0]) && isAsciiUpper(code[1]) && isAsciiUpper(code[2]))
                set.insert(code);
        }
        return set;
    }();
    return codes;
}

bool isCurrencyCodeAt(const QString &t, qsizetype i)
{
    return i >= 0 && i + 3 <= t.size() && isAsciiUpper(t[i]) && isAsciiUpper(t[i + 1]) && isAsciiUpper(t[i + 2])
        && currencyCodes().contains(t.mid(i, 3));
}

// A currency code set off by a blank ("100.00 CAD", "AUD 100.00", "-100.00 NZD") goes like USD or EUR do;
// otherwise the final D of CAD, AUD, NZD, HKD or SGD would read as a debit marker.
void removeCurrencyCode(QString &t)
{
    qsizetype n = t.size();
    if (n >= 5 && isCurrencyCodeAt(t, n - 3) && t[n - 4] == u' ') {
        qsizetype cut = n - 4;
        while (cut > 0 && t[cut - 1] == u' ')
            --cut;
        if (cut > 0 && !isAsciiUpper(t[cut - 1]))
            t.truncate(cut);
    }
    const qsizetype start = t.startsWith(u'-') ? 1 : 0;
    n = t.size();
    if (n >= start + 5 && isCurrencyCodeAt(t, start) && t[start + 3] == u' ') {
        qsizetype end = start + 4;
        while (end < n && t[end] == u' ')
            ++end;
        if (end < n && !isAsciiUpper(t[end]))
            t.remove(start, end - start);
    }
}

void removeEvery(QString &t, const QString &what)
{
    t = rtl::replace(t, what, QString(), rtl::ReplaceAll);
}

void debitCreditMarkers(QString &t)
{
    if (t.endsWith(u" DR"_s))                               // 100.00 DR
        t = rtl::replace(t, u" DR"_s, u"-"_s, rtl::ReplaceAll);
    if (t.size() > 2 && t.endsWith(u"DR"_s)) {              // 100.00DR, a debit like 100.00 DR
        t.chop(2);
        t.prepend(u'-');
    }
    if (t.endsWith(u"OD"_s))                                // 100.00 OD (overdrawn)
        t = rtl::replace(t, u"OD"_s, u"-"_s, rtl::ReplaceAll);
    if (t.endsWith(u" D"_s))                                // 100.00 D
        t = rtl::replace(t, u" D"_s, u"-"_s, rtl::ReplaceAll);
    if (t.endsWith(u'D')) {                                 // 100.00D
        t.chop(1);
        t.prepend(u'-');
    }
    if (t.endsWith(u'C'))                                   // 100.00C stays positive
        t.chop(1);
    // a CR marker makes the amount negative too: cards list charges as credits to the card account
    t = rtl::replace(t, u" CR"_s, u"-"_s, rtl::ReplaceFirst); // 100.00 CR
    t = rtl::replace(t, u"CR "_s, u"-"_s, rtl::ReplaceFirst); // CR 100.00
    if (t.endsWith(u"CR"_s))                                // 100.00CR
        t = rtl::replace(t, u"CR"_s, u"-"_s, rtl::ReplaceFirst);
    if (t.endsWith(u"DB"_s))                                // 100.00 DB
        t = rtl::replace(t, u"DB"_s, u"-"_s, rtl::ReplaceFirst);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAmountChar(QChar c, QChar ds)
{
    return c == u'-' || isDigit(c) || c == u'E' || c == u'e' || c == ds;
}


QString AmountCleanup(const QString &s)
{
    QString t = rtl::upperAscii(rtl::trim(s));

    if (t.contains(u'(') && t.contains(u')')) { // (1,234.56)
        t.remove(t.indexOf(u')'), 1);
        t.remove(t.indexOf(u'('), 1);
        t.prepend(u'-');
    }
    for (const QString &minus : {u"\u00AF$"_s, u"_$"_s, u"\u0096"_s})
        t = rtl::replace(t, minus, u"-"_s, rtl::ReplaceAll);

    // "--" first: (-5) became --5 above, and a double minus cancels
    for (const QString &mark : {u"--"_s, u"+"_s, u"#"_s, u"("_s, u")"_s, u"US$"_s, u"USD"_s, u"GBP"_s, u"EUR"_s,
                                u"AED"_s, u"\u00E2\u201A\u00AC"_s, u"$"_s, u"\u20AC"_s, u"\u00A3"_s, u"\u00A5"_s,
                                u"\u00C2"_s, u"\u00A8"_s, u"\u00A4"_s, u"POS"_s})
        removeEvery(t, mark);
    removeCurrencyCode(t);

    debitCreditMarkers(t);

    for (const QString &noise : {u"R"_s, u"KT"_s, u"\u00A0"_s, u"'"_s}) // 1'234.50, 1 000,00 with U+00A0
        removeEvery(t, noise);

    // 1.234,56: the comma third from the end is the decimal mark
    if (t.size() >= 3 && t[t.size() - 3] == u',') {
        t.remove(u'.');
        const qsizetype comma = t.size() - 3;
        if (comma >= 0) // ",.5" loses its dot and is too short to hold the comma there
            t[comma] = u'.';
    }
    return t;
}

bool TryConvertAmount(const QString &s, double &value, bool strict)
{
    value = 0;
    if (s.size() > kMaxAmountText)
        return false;

    QString t = AmountCleanup(s);
    qsizetype len = t.size();

    // 1.234.56: a point two places from the end with another point before it
    if (len >= 3 && t[len - 3] == u'.') {
        const qsizetype firstDot = t.indexOf(u'.');
        const qsizetype firstComma = t.indexOf(u',');
        if (firstDot < len - 3 && firstComma < len - 3)
            return false;
    }

    if (len >= 1 && len <= kMaxAmountText - 1 && t.endsWith(u'-')) { // 5-
        t.chop(1);
        t.prepend(u'-');
    }

    if (!strict) { // Total 5.00
        qsizetype b = 0;
        while (b < t.size() && !(t[b] == u'+' || t[b] == u',' || t[b] == u'-' || t[b] == u'.' || isDigit(t[b])))
            ++b;
        t.remove(0, b);
    }
    t = rtl::trim(t);

    const qsizetype d = rtl::pos(u".", t);
    const qsizetype c = rtl::pos(u",", t);
    const qsizetype sp = rtl::pos(u" ", t);
    len = t.size();
    if (d > 0 && c > 0 && c < d) {                  // 1,234.56
        t.remove(u',');
    } else if (d > 0 && c > 0 && d < c) {           // 1.234,56
        t.remove(u'.');
        t.replace(u',', u'.');
    } else if (sp > 0 && c > 0 && sp < c) {         // 1 234,56
        t.remove(u' ');
        t.replace(u',', u'.');
    } else if (c > 0 && d == 0 && (c + 2 == len || c + 4 == len || c + 1 == len)) { // 12,50  1,2345  12,5
        t.replace(u',', u'.');
    }
    // 1,234 is left to the locale: grouping under ".", a decimal comma under ","

    const QChar ds = FormatSettings().DecimalSeparator;
    if (ds != u' ')
        t.remove(u' ');
    if (ds != u',')
        t.remove(u',');
    if (ds != u'.') {
        const qsizetype dot = t.indexOf(u'.');
        if (dot >= 0)
            t[dot] = ds;
    }

    if (!strict) {
        qsizetype e = t.size();
        while (e > 0 && !isAmountChar(t[e - 1], ds))
            --e;
        t.truncate(e);
    }

    if (t.isEmpty() || t == QString(ds) || t.contains(u'E') || t.contains(u'e'))
        return false;
    double v = 0;
    if (!rtl::tryReadFloat(t, v, ds) || v > TAmountHelper::MaxAmount)
        return false;
    value = v;
    return true;
}


} // namespace amount

} // namespace reference
