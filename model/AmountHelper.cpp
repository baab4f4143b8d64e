#include "AmountHelper.h"

#include <bitset>

#include <QLocale>
#include <QSet>

#include "runtime/FormatSettings.h"
#include "runtime/RtlNumbers.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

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

// The characters a text holds, hashed into a bit set: the thirty marks looked for in every cell are mostly
// absent ("-10.10" holds no letter at all), and a missing character rules a mark out without a search.
class CharSet
{
public:
    explicit CharSet(QStringView s) { build(s); }
    void build(QStringView s)
    {
        m_bits.reset();
        for (const QChar c : s)
            m_bits[c.unicode() & 255u] = true;
    }
    bool mayContain(QStringView pattern) const
    {
        for (const QChar c : pattern)
            if (!m_bits[c.unicode() & 255u])
                return false;
        return true;
    }

private:
    std::bitset<256> m_bits;
};

// rtl::replace builds a new text even when the pattern is absent, which is the usual case for every cell. The set
// describes t and is rebuilt when t changes.
void replaceIn(QString &t, CharSet &set, const QString &what, const QString &with, int flags)
{
    if (set.mayContain(what) && t.contains(what)) {
        t = rtl::replace(t, what, with, flags);
        set.build(t);
    }
}

void removeEvery(QString &t, CharSet &set, const QString &what)
{
    replaceIn(t, set, what, QString(), rtl::ReplaceAll);
}

void debitCreditMarkers(QString &t)
{
    if (t.endsWith(u" DR"_s)) // 100.00 DR
        t = rtl::replace(t, u" DR"_s, u"-"_s, rtl::ReplaceAll);
    if (t.size() > 2 && t.endsWith(u"DR"_s)) { // 100.00DR, a debit like 100.00 DR
        t.chop(2);
        t.prepend(u'-');
    }
    if (t.endsWith(u"OD"_s)) // 100.00 OD (overdrawn)
        t = rtl::replace(t, u"OD"_s, u"-"_s, rtl::ReplaceAll);
    if (t.endsWith(u" D"_s)) // 100.00 D
        t = rtl::replace(t, u" D"_s, u"-"_s, rtl::ReplaceAll);
    if (t.endsWith(u'D')) { // 100.00D
        t.chop(1);
        t.prepend(u'-');
    }
    if (t.endsWith(u'C')) // 100.00C stays positive
        t.chop(1);
    // a CR marker makes the amount negative too: cards list charges as credits to the card account
    if (t.contains(u" CR"_s))
        t = rtl::replace(t, u" CR"_s, u"-"_s, rtl::ReplaceFirst); // 100.00 CR
    if (t.contains(u"CR "_s))
        t = rtl::replace(t, u"CR "_s, u"-"_s, rtl::ReplaceFirst); // CR 100.00
    if (t.endsWith(u"CR"_s))                                      // 100.00CR
        t = rtl::replace(t, u"CR"_s, u"-"_s, rtl::ReplaceFirst);
    if (t.endsWith(u"DB"_s)) // 100.00 DB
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

} // namespace

QString TAmountHelper::AmountCleanup(const QString &s)
{
    QString t = rtl::upperAscii(rtl::trimView(s));

    if (t.contains(u'(') && t.contains(u')')) { // (1,234.56)
        t.remove(t.indexOf(u')'), 1);
        t.remove(t.indexOf(u'('), 1);
        t.prepend(u'-');
    }
    CharSet set(t);
    // the minus sign, dashes and the full-width and small hyphen-minus are minus signs too: "\u2212125,50",
    // "12.50\u2212"
    for (const QString &minus :
         {u"\u00AF$"_s, u"_$"_s, u"\u0096"_s, u"\u2212"_s, u"\u2013"_s, u"\u2014"_s, u"\uFF0D"_s, u"\uFE63"_s})
        replaceIn(t, set, minus, u"-"_s, rtl::ReplaceAll);

    // "--" first: (-5) became --5 above, and a double minus cancels
    for (const QString &mark : {u"--"_s, u"+"_s, u"#"_s, u"("_s, u")"_s, u"US$"_s, u"USD"_s, u"GBP"_s, u"EUR"_s,
                                u"AED"_s, u"\u00E2\u201A\u00AC"_s, u"$"_s, u"\u20AC"_s, u"\u00A3"_s, u"\u00A5"_s,
                                u"\u00C2"_s, u"\u00A8"_s, u"\u00A4"_s, u"POS"_s})
        removeEvery(t, set, mark);
    removeCurrencyCode(t);

    // every marker holds a C or a D: "-10.10" has none
    if (t.contains(u'C') || t.contains(u'D'))
        debitCreditMarkers(t);
    set.build(t);

    for (const QString &noise : {u"R"_s, u"KT"_s, u"\u00A0"_s, u"'"_s}) // 1'234.50, 1 000,00 with U+00A0
        removeEvery(t, set, noise);

    // 1.234,56: the comma third from the end is the decimal mark
    if (t.size() >= 3 && t[t.size() - 3] == u',') {
        t.remove(u'.');
        const qsizetype comma = t.size() - 3;
        if (comma >= 0) // ",.5" loses its dot and is too short to hold the comma there
            t[comma] = u'.';
    }
    return t;
}

namespace {

enum class Quick {
    Amount,
    Refused,
    Unknown, // left to tryConvertAmount
};

// rtl::tryReadFloat without its text for the number library: up to fifteen digits and 22 decimals, the digits
// as an integer and the power of ten are exact doubles, so one division rounds as the library's reading does.
bool readDecimal(QStringView s, double &value, QChar ds)
{
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    qsizetype i = 0;
    qsizetype n = s.size();
    while (i < n && s[i] == u' ')
        ++i;
    while (n > i && s[n - 1] == u' ')
        --n;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    quint64 digits = 0;
    int count = 0;
    int decimals = 0;
    while (i < n && isDigit(s[i]) && count < 16) {
        digits = digits * 10 + (s[i++].unicode() - u'0');
        ++count;
    }
    if (i < n && s[i] == ds && count < 16) {
        ++i;
        while (i < n && isDigit(s[i]) && count < 16) {
            digits = digits * 10 + (s[i++].unicode() - u'0');
            ++count;
            ++decimals;
        }
    }
    if (count > 15 || decimals > 22 || (i < n && isDigit(s[i])))
        return rtl::tryReadFloat(s, value, ds);
    if (count == 0 || i != n)
        return false;
    double v = double(digits);
    if (decimals > 0)
        v /= powers[decimals];
    value = negative ? -v : v;
    return true;
}

// The last steps of tryConvertAmount on a text of a sign, digits and at most one point or comma between digits (at
// mark, -1 when none; point: it reads as a decimal point): what the locale's separator makes of the mark, and the
// conversion. A point becomes the separator, a comma goes unless it is the separator; digits and the sign stay.
Quick convertCleaned(QStringView t, qsizetype mark, bool point, double &value)
{
    static const TFormatSettings *const settings = &FormatSettings(); // replaced in place, never moved
    const char16_t ds = settings->DecimalSeparator.unicode();
    if (ds == u'.' || ds == u',') {
        // what readDecimal makes of the text below, read from t at once: the mark is the separator, or it goes
        static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const char16_t *const text = t.utf16();
        const qsizetype n = t.size();
        const bool negative = n > 0 && text[0] == u'-';
        const qsizetype count = n - (negative ? 1 : 0) - (mark >= 0 ? 1 : 0);
        if (count >= 1 && count <= 15) {
            quint64 digits = 0;
            for (qsizetype k = negative ? 1 : 0; k < n; ++k)
                if (k != mark)
                    digits = digits * 10 + (text[k] - u'0');
            const int decimals = mark >= 0 && (point || ds == u',') ? int(n - mark - 1) : 0;
            double v = double(digits);
            if (decimals > 0)
                v /= powers[decimals];
            v = negative ? -v : v;
            if (v > TAmountHelper::MaxAmount)
                return Quick::Refused;
            value = v;
            return Quick::Amount;
        }
    }
    const char16_t c = point ? u'.' : u',';
    char16_t buffer[48];
    QStringView r = t;
    if (mark >= 0 && !(c == ds && t[mark] == ds)) {
        const char16_t *const text = t.utf16();
        qsizetype n = 0;
        for (qsizetype k = 0; k < mark; ++k)
            buffer[n++] = text[k];
        if (c == u'.' || ds == u',')
            buffer[n++] = ds;
        for (qsizetype k = mark + 1; k < t.size(); ++k)
            buffer[n++] = text[k];
        r = QStringView(buffer, n);
    }
    const bool exponent = mark >= 0 && c == u'.' && (ds | 0x20) == u'e'; // the point became an E or e
    if (r.isEmpty() || (r.size() == 1 && r[0] == ds) || exponent)
        return Quick::Refused;
    double v = 0;
    if (!readDecimal(r, v, QChar(ds)) || v > TAmountHelper::MaxAmount)
        return Quick::Refused;
    value = v;
    return Quick::Amount;
}

// "-75,55", "924.45", "1234": a minus, digits and at most one point or comma between digits. Cleaning changes
// nothing but a comma before two digits, which becomes a point; the separator rules make a point of a comma before
// one or four digits too and leave the others to the locale's separator; no strip finds anything to cut.
Quick plainAmount(QStringView s, double &value)
{
    constexpr qsizetype kMax = 40;
    const qsizetype n = s.size();
    if (n == 0 || n > kMax)
        return Quick::Unknown;
    const char16_t *const text = s.utf16();
    qsizetype i = text[0] == u'-' ? 1 : 0;
    const qsizetype firstDigit = i;
    while (i < n && unsigned(text[i]) - u'0' <= 9)
        ++i;
    if (i == firstDigit)
        return Quick::Unknown;
    if (i == n)
        return convertCleaned(s, -1, false, value);
    const qsizetype mark = i;
    if (text[mark] != u'.' && text[mark] != u',')
        return Quick::Unknown;
    ++i;
    while (i < n && unsigned(text[i]) - u'0' <= 9)
        ++i;
    const qsizetype after = n - mark - 1;
    if (i != n || after == 0)
        return Quick::Unknown;
    return convertCleaned(s, mark, text[mark] == u'.' || after == 1 || after == 2 || after == 4, value);
}

bool isAmountMark(char16_t c)
{
    switch (c) {
    case u'\u00AF':
    case u'$':
    case u'_':
    case u'\u0096':
    case u'\u2212':
    case u'\u2013':
    case u'\u2014':
    case u'\uFF0D':
    case u'\uFE63':
    case u'-':
    case u'+':
    case u'#':
    case u'(':
    case u')':
    case u'U':
    case u'S':
    case u'D':
    case u'G':
    case u'B':
    case u'P':
    case u'E':
    case u'A':
    case u'O':
    case u'R':
    case u'\u00E2':
    case u'\u201A':
    case u'\u00AC':
    case u'\u20AC':
    case u'\u00A3':
    case u'\u00A5':
    case u'\u00C2':
    case u'\u00A8':
    case u'\u00A4':
        return true;
    default:
        return false;
    }
}

// True only when s cannot be an amount: it holds a letter that no cleaning step removes (F H I J L M N Q V W X Y
// Z: in no currency mark, code word or debit marker) and that no currency code taken off the start or the end can
// reach, as three characters that survive the marks stand on either side; the decimal comma step cannot overwrite
// it (no comma, or three digits after it); the lenient strips stop at a digit before and after it. The letter then
// stays in the number text, which the conversion refuses.
bool holdsStrayLetter(QStringView s, bool strict)
{
    const QChar ds = FormatSettings().DecimalSeparator;
    if (ds != u'.' && ds != u',')
        return false;
    const QStringView t = rtl::trimView(s);
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    qsizetype before = 0;
    bool digitBefore = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = upper(t[i].unicode());
        const bool stray = c == u'F' || c == u'H' || c == u'I' || c == u'J' || c == u'L' || c == u'M' || c == u'N'
                           || c == u'Q' || c == u'V' || c == u'W' || c == u'X' || c == u'Y' || c == u'Z';
        if (stray && before >= 3 && (strict || digitBefore)) {
            qsizetype after = 0;
            int digitsAfter = 0;
            for (qsizetype k = i + 1; k < t.size(); ++k) {
                const char16_t d = upper(t[k].unicode());
                after += isAmountMark(d) ? 0 : 1;
                digitsAfter += isDigit(QChar(d)) ? 1 : 0;
            }
            // the decimal comma step writes a point third from the end, where a comma stood before the points went
            if (after >= 3 && (strict || digitsAfter > 0) && (digitsAfter >= 3 || !t.contains(u',')))
                return true;
        }
        before += isAmountMark(c) ? 0 : 1;
        digitBefore = digitBefore || isDigit(QChar(c));
    }
    return false;
}

bool tryConvertAmount(const QString &s, double &value, bool strict)
{
    constexpr double MaxAmount = TAmountHelper::MaxAmount;
    value = 0;
    if (s.size() > kMaxAmountText)
        return false;

    QString t = TAmountHelper::AmountCleanup(s);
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
    if (d > 0 && c > 0 && c < d) { // 1,234.56
        t.remove(u',');
    } else if (d > 0 && c > 0 && d < c) { // 1.234,56
        t.remove(u'.');
        t.replace(u',', u'.');
    } else if (sp > 0 && c > 0 && sp < c) { // 1 234,56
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
    if (!rtl::tryReadFloat(t, v, ds) || v > MaxAmount)
        return false;
    value = v;
    return true;
}

} // namespace

bool TAmountHelper::TryConvertAmount(const QString &s, double &value, bool strict)
{
    value = 0;
    if (s.size() > kMaxAmountText)
        return false;
    switch (plainAmount(s, value)) { // most cells: "-75,55", "924.45"
    case Quick::Amount:
        return true;
    case Quick::Refused:
        value = 0;
        return false;
    case Quick::Unknown:
        break;
    }
    if (holdsStrayLetter(s, strict)) // Ref 1234 Miete Wohnung 4
        return false;
    return tryConvertAmount(s, value, strict);
}

double TAmountHelper::ConvertAmount(const QString &s)
{
    double v = 0;
    TryConvertAmount(s, v, false);
    return v;
}

bool TAmountHelper::isThisAmount(const QString &s)
{
    if (s.isEmpty())
        return false;
    double v = 0;
    return TryConvertAmount(s, v, true);
}

bool TAmountHelper::isThisEAmount(const QString &s)
{
    if (!rtl::upperAscii(s).contains(u'E'))
        return false;
    double v = 0;
    return rtl::tryReadFloat(s, v, FormatSettings().DecimalSeparator, rtl::FloatExponent) && v > MaxAmount;
}
