/*
 * Reads decimal text into doubles and integers strictly, and formats doubles through a pattern of
 * "positive;negative;zero" sections or as the shortest 15-digit text. A pattern is split at
 * unquoted semicolons and each section parsed once into a Section kept in a static cache;
 * formatFloat picks a section by sign and by whether the value rounds to zero, rounds the value's
 * decimal form to that section's decimals and hands it to renderFixed or renderScientific.
 * formatHundredths writes amounts into a fixed buffer without going through the pattern code.
 */
#include "RtlNumbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <QHash>

#include "RtlDecimal.h"

namespace rtl {

namespace {

using Decimal = DecimalDigits;

Decimal toDecimal(double v)
{
    return toDecimalDigits(v);
}

void roundDecimal(Decimal &d, int decimals)
{
    roundDecimalDigits(d, decimals);
}

// A parsed section: literal text before the first and after the last placeholder, placeholder
// counts, grouping and exponent form.
struct Section
{
    QString prefix;
    QString suffix;
    int intZeros = 0;   // '0' before the point
    int fracZeros = 0;  // '0' after the point
    int fracHashes = 0; // '#' after the point (after the zeros)
    bool grouping = false;
    bool hasDigits = false;
    bool scientific = false;
    bool expPlus = false;
    int expDigits = 0;
};

// Quotes stay in the sections so parseSection still sees them as literals; "0;" gives two
// sections, the second empty.
QStringList splitSections(const QString &pattern)
{
    QStringList sections;
    QString cur;
    QChar inQuote;
    for (const QChar c : pattern) {
        // Inside a quote a ';' is text, and only the same quote character closes it.
        if (!inQuote.isNull()) {
            cur += c;
            if (c == inQuote)
                inQuote = QChar();
        } else if (c == u'"' || c == u'\'') {
            inQuote = c;
            cur += c;
        } else if (c == u';') {
            sections << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    sections << cur;
    return sections;
}

Section parseSection(const QString &p)
{
    Section s;
    bool afterPoint = false;
    bool seenDigit = false;
    QString literal;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == u'"' || c == u'\'') {
            // An unclosed quote takes the rest of the section as literal and ends parsing.
            const qsizetype end = p.indexOf(c, i + 1);
            literal += p.mid(i + 1, end < 0 ? -1 : end - i - 1);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        // E is an exponent only when a sign follows it and a digit placeholder came before it; the
        // '0's after the sign set the exponent's least width. Otherwise E is literal text.
        if ((c == u'E' || c == u'e') && i + 1 < p.size() && (p[i + 1] == u'+' || p[i + 1] == u'-') && seenDigit) {
            s.scientific = true;
            s.expPlus = p[i + 1] == u'+';
            i += 2;
            while (i < p.size() && p[i] == u'0') {
                ++s.expDigits;
                ++i;
            }
            // Steps back over the first character after the exponent, which the loop's increment
            // reaches next.
            --i;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (!seenDigit) {
                s.prefix = literal;
                literal.clear();
            } else {
                literal.clear(); // literals between digit placeholders are dropped
            }
            seenDigit = true;
            if (afterPoint) {
                // A '0' after '#' places makes those places required too: ".#0" gives 2 zeros and
                // no hashes.
                if (c == u'0')
                    s.fracZeros = s.fracZeros + s.fracHashes + 1, s.fracHashes = 0;
                else
                    ++s.fracHashes;
            } else if (c == u'0') {
                // A '#' before the point counts nothing: renderFixed prints every integer digit
                // anyway.
                ++s.intZeros;
            }
            continue;
        }
        // A later '.' falls through to literal text.
        if (c == u'.' && !afterPoint) {
            if (!seenDigit) {
                s.prefix = literal;
                literal.clear();
                seenDigit = true;
            }
            afterPoint = true;
            continue;
        }
        if (c == u',') {
            if (!seenDigit) {
                s.prefix = literal;
                literal.clear();
                seenDigit = true;
            }
            // A ',' after the point only ends the prefix.
            if (!afterPoint)
                s.grouping = true;
            continue;
        }
        literal += c;
    }
    // A section without placeholders is all prefix; formatFloat returns it alone.
    if (seenDigit)
        s.suffix = literal;
    else
        s.prefix = literal;
    s.hasDigits = seenDigit;
    return s;
}

struct ParsedPattern
{
    QStringList sections;
    std::vector<Section> parsed; // one per section
};

// The patterns are constants of their callers, each used for thousands of values: parsed on first use and kept.
const ParsedPattern &parsedPattern(const QString &pattern)
{
    // Keyed by the whole pattern; past 256 entries the cache is emptied at once before the new one
    // goes in.
    static QHash<QString, ParsedPattern> cache;
    if (const auto it = cache.constFind(pattern); it != cache.cend())
        return *it;
    if (cache.size() > 256)
        cache.clear();
    ParsedPattern p;
    p.sections = splitSections(pattern);
    for (const QString &s : std::as_const(p.sections))
        p.parsed.push_back(parseSection(s));
    return *cache.insert(pattern, std::move(p));
}

// d must already be rounded to the section's decimals. The integer part is the first exponent
// digits, padded with '0' past the mantissa, so a value below 1 has none unless intZeros asks:
// "#.00" gives ".50" for 0.5.
QString renderFixed(const Section &s, const Decimal &d, const TFormatSettings &fs)
{
    QString intPart;
    for (int i = 0; i < d.exponent; ++i)
        intPart += QChar::fromLatin1(digitAt(d, i));
    while (intPart.size() < s.intZeros)
        intPart.prepend(u'0');
    // The separator goes before each digit whose remaining count is a multiple of 3: "1234567"
    // becomes "1,234,567".
    if (s.grouping && intPart.size() > 3) {
        QString g;
        const qsizetype n = intPart.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i && (n - i) % 3 == 0)
                g += fs.ThousandSeparator;
            g += intPart[i];
        }
        intPart = g;
    }
    QString frac;
    for (int i = 0; i < s.fracZeros + s.fracHashes; ++i)
        frac += QChar::fromLatin1(digitAt(d, d.exponent + i));
    // Trailing zeros go only down to the required places, so just '#' places are dropped.
    while (frac.size() > s.fracZeros && frac.endsWith(u'0'))
        frac.chop(1);
    QString r = intPart;
    if (!frac.isEmpty())
        r += fs.DecimalSeparator + frac;
    return r;
}

// Moves the point so intDigits digits lie before it: 12345 with "0.00E+00" gives exponent 4,
// digits rounded to "123", text "1.23E+04". Zero keeps exponent 0.
QString renderScientific(const Section &s, Decimal d, const TFormatSettings &fs)
{
    const int intDigits = std::max(1, s.intZeros);
    int exp10 = 0;
    if (!d.digits.empty()) {
        exp10 = d.exponent - intDigits;
        d.exponent = intDigits;
        roundDecimal(d, s.fracZeros + s.fracHashes);
        // 99999 rounds to "1" with exponent 2, so the exponent of ten grows by one and the text is
        // "1.00E+05".
        if (d.exponent > intDigits) { // rounding carried into a new digit
            ++exp10;
            d.exponent = intDigits;
        }
    }
    Section fixed = s;
    // Grouping never applies to the mantissa of an exponent form.
    fixed.grouping = false;
    QString r = renderFixed(fixed, d, fs);
    QString e = QString::number(std::abs(exp10));
    while (e.size() < s.expDigits)
        e.prepend(u'0');
    r += u'E';
    if (exp10 < 0)
        r += u'-';
    else if (s.expPlus)
        r += u'+';
    return r + e;
}

} // namespace

// Rebuilds the number as ASCII with '.' for std::from_chars; digits on either side of the
// separator count, so "5." and ".5" are read and "." is not. Only U+0020 counts as a blank here.
bool tryReadFloat(QStringView s, double &value, QChar decimalSeparator, int syntax)
{
    qsizetype i = 0;
    qsizetype n = s.size();
    while (i < n && s[i] == u' ')
        ++i;
    while (n > i && s[n - 1] == u' ')
        --n;
    std::string ascii;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ascii += static_cast<char>(s[i++].unicode());
    int digits = 0;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') {
        ascii += static_cast<char>(s[i++].unicode());
        ++digits;
    }
    if (i < n && s[i] == decimalSeparator) {
        ascii += '.';
        ++i;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') {
            ascii += static_cast<char>(s[i++].unicode());
            ++digits;
        }
    }
    if (!digits)
        return false;
    // Without FloatExponent an 'E' is left unread, and the i != n check then refuses the text.
    if ((syntax & FloatExponent) && i < n && (s[i] == u'E' || s[i] == u'e')) {
        ascii += 'e';
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ascii += static_cast<char>(s[i++].unicode());
        int expDigits = 0;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') {
            ascii += static_cast<char>(s[i++].unicode());
            ++expDigits;
        }
        if (!expDigits)
            return false;
    }
    if (i != n)
        return false;
    const char *begin = ascii.data();
    // from_chars takes a '-' but no '+'.
    if (*begin == '+')
        ++begin;
    double v = 0;
    const auto res = std::from_chars(begin, ascii.data() + ascii.size(), v);
    // A value out of double range makes from_chars fail, and the text is refused.
    if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Accumulates the magnitude unsigned and allows up to 2^63, the magnitude of the smallest qint64;
// blanks are skipped only before the sign.
bool tryReadInt64(QStringView s, qint64 &value, bool allowHex)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    int base = 10;
    if (allowHex && i < n && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (allowHex && i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // A sign or a hex prefix with nothing after it is refused.
    if (i >= n)
        return false;
    unsigned long long acc = 0;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return false;
        acc = acc * base + d;
        if (acc > static_cast<unsigned long long>(std::numeric_limits<qint64>::max()) + 1)
            return false;
    }
    if (!negative && acc > static_cast<unsigned long long>(std::numeric_limits<qint64>::max()))
        return false;
    // Unsigned negation gives the two's-complement value, so a magnitude of 2^63 becomes the
    // smallest qint64.
    value = negative ? static_cast<qint64>(0 - acc) : static_cast<qint64>(acc);
    return true;
}

bool tryReadInt(QStringView s, int &value, bool allowHex)
{
    qint64 v = 0;
    if (!tryReadInt64(s, v, allowHex) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(v);
    return true;
}

// Rebuilds the rounded form as "0.<digits>e<exponent>": 1.005 has digits "1005", exponent 1,
// rounds to "101" and reads back as 1.01.
double roundHalfAway(double value, int decimals)
{
    Decimal d = toDecimal(value);
    roundDecimal(d, decimals);
    if (d.digits.empty())
        return 0.0;
    std::string text = "0." + d.digits + "e" + std::to_string(d.exponent);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return d.negative ? -v : v;
}

QString formatFloat(const QString &pattern, double value, const TFormatSettings &fs)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    if (pattern.isEmpty())
        return floatToStr(value, fs);
    const ParsedPattern &parsed = parsedPattern(pattern);
    const QStringList &sections = parsed.sections;
    // The first section formats positive values and is the default for every case.
    Section sec = parsed.parsed[0];
    Decimal d = toDecimal(value);
    auto rounded = [&](const Section &s) {
        Decimal r = d;
        if (!s.scientific)
            roundDecimal(r, s.fracZeros + s.fracHashes);
        return r;
    };
    Decimal r = rounded(sec);
    // Zero is judged after rounding, with the first section's decimals: 0.004 with "0.00" counts
    // as zero.
    const bool isZero = r.digits.empty();
    bool useMinus = d.negative && !isZero;
    // A zero section is used only when present and not empty; its text carries no minus.
    if (isZero && sections.size() >= 3 && !sections[2].isEmpty()) {
        sec = parsed.parsed[2];
        r = rounded(sec);
        useMinus = false;
    } else if (d.negative && sections.size() >= 2 && !sections[1].isEmpty()) {
        sec = parsed.parsed[1];
        r = rounded(sec);
        useMinus = false;
        if (r.digits.empty() && sections[0] != sections[1]) {
            // rounds to zero: the positive section, without a sign
            sec = parsed.parsed[0];
            // The positive section formats that rounded zero with no '-' added, since useMinus
            // stays false.
            r = rounded(sec);
        }
    }
    // A section without placeholders prints only its literal text.
    if (!sec.hasDigits)
        return sec.prefix;
    const QString number = sec.scientific ? renderScientific(sec, r, fs) : renderFixed(sec, r, fs);
    return (useMinus ? QStringLiteral("-") : QString()) + sec.prefix + number + sec.suffix;
}

bool formatHundredths(double value, QChar decimalSeparator, QChar (&out)[HundredthsTextSize], qsizetype &size)
{
    // Such a value has at most 15 significant digits as a decimal, so the run-time's 15-digit form of it is that
    // decimal exactly and rounding to two places leaves it alone.
    if (!(std::fabs(value) < 1e12))
        return false;
    // llround without the library call: below 2^52 the part after the point is exact
    const double scaled = value * 100.0;
    // Truncates toward zero, so the fraction has the sign of scaled and ±0.5 rounds away from
    // zero.
    long long hundredths = static_cast<long long>(scaled);
    const double fraction = scaled - static_cast<double>(hundredths);
    if (fraction >= 0.5)
        ++hundredths;
    else if (fraction <= -0.5)
        --hundredths;
    // Refuses values that are not the nearest double to their hundredths: 0.125 rounds to 13
    // hundredths, and 0.13 differs from 0.125.
    if (static_cast<double>(hundredths) / 100.0 != value)
        return false;
    unsigned long long magnitude = hundredths < 0 ? 0ull - static_cast<unsigned long long>(hundredths)
                                                  : static_cast<unsigned long long>(hundredths);
    // written from the end, two digits a step: a save formats an amount for every transaction
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    // at most 16 units (14 digits, the separator and the sign), copied to out as 16 whatever the size
    char16_t text[HundredthsTextSize + 16];
    // The 16 units copied out may reach past the written text into this zeroed tail.
    std::memset(text + HundredthsTextSize, 0, 16 * sizeof(char16_t));
    // Text is written backward from the end of the working part.
    int at = HundredthsTextSize;
    const auto putPair = [&](unsigned pair) {
        text[--at] = char16_t(pairs[2 * pair + 1]);
        text[--at] = char16_t(pairs[2 * pair]);
    };
    // Both hundredths digits are always written: 5 hundredths gives "05".
    putPair(unsigned(magnitude % 100));
    magnitude /= 100;
    text[--at] = decimalSeparator.unicode();
    while (magnitude >= 100) {
        putPair(unsigned(magnitude % 100));
        magnitude /= 100;
    }
    // The integer part keeps at least one digit, so 0.05 gives "0.05". For 1234.56 the steps write
    // "56", the separator, "34" and "12".
    if (magnitude >= 10)
        putPair(unsigned(magnitude));
    else
        text[--at] = char16_t(u'0' + magnitude);
    if (hundredths < 0)
        text[--at] = u'-';
    // The caller takes only the first size units of out; 1234.56 gives 7.
    size = HundredthsTextSize - at;
    static_assert(HundredthsTextSize >= 16);
    std::memcpy(static_cast<void *>(out), text + at, 16 * sizeof(char16_t));
    return true;
}

QString floatToStr(double value, const TFormatSettings &fs)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    const Decimal d = toDecimal(value);
    if (d.digits.empty())
        return QStringLiteral("0");
    QString r = d.negative ? QStringLiteral("-") : QString();
    const int n = static_cast<int>(d.digits.size());
    // Exponent form past 15 integer digits or below 0.0001: 1e20 (digits "1", exponent 21) gives
    // "1E20", and 1.5e-7 (exponent -6) gives "1.5E-7".
    if (d.exponent > 15 || d.exponent < -4) {
        r += QChar::fromLatin1(d.digits[0]);
        if (n > 1)
            r += fs.DecimalSeparator + QString::fromLatin1(d.digits.data() + 1, n - 1);
        return r + u'E' + QString::number(d.exponent - 1);
    }
    // Values below 1: 0.003 has exponent -2, so two zeros follow "0." before "3".
    if (d.exponent <= 0) {
        r += u'0';
        r += fs.DecimalSeparator;
        r += QString(-d.exponent, u'0');
        return r + QString::fromLatin1(d.digits.data(), n);
    }
    // digitAt pads with '0' where the integer part is longer than the digits, as for 1e14.
    for (int i = 0; i < d.exponent; ++i)
        r += QChar::fromLatin1(digitAt(d, i));
    if (n > d.exponent)
        r += fs.DecimalSeparator + QString::fromLatin1(d.digits.data() + d.exponent, n - d.exponent);
    return r;
}

} // namespace rtl
