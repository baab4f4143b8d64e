#include "NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include <QDate>

#include "runtime/RtlDecimal.h"

using namespace Qt::Literals::StringLiterals;

namespace spreadsheet {

namespace {

using Decimal = rtl::DecimalDigits;
using rtl::digitAt;

Decimal toDecimal(double v)
{
    return rtl::toDecimalDigits(v);
}

void roundDecimal(Decimal &d, int decimals)
{
    rtl::roundDecimalDigits(d, decimals);
}

enum class Tok {
    Literal,
    Digit, // '0', '#' or '?'
    Point,
    Comma,
    Percent,
    Exponent,
    Slash,
    Text,
    General,
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second,
    AmPm,
    ElapsedHour,
    ElapsedMinute,
    ElapsedSecond,
    SubSecond,
};

struct Token
{
    Token(Tok k, QString t = {}, int n = 0, char16_t c = 0, bool p = false)
        : kind(k)
        , text(std::move(t))
        , count(n)
        , ch(c)
        , plus(p)
    {
    }
    Tok kind;
    QString text;
    int count = 0;
    char16_t ch = 0;
    bool plus = false;
};

enum class CondOp { None, Lt, Le, Gt, Ge, Eq, Ne };

struct Section
{
    std::vector<Token> tokens;
    CondOp op = CondOp::None;
    double condValue = 0;
    bool isDate = false;
    bool isText = false;
    bool hasGeneral = false;
    // numbers
    int pointIdx = -1;
    int expIdx = -1;
    int intDigits = 0;
    int fracDigits = 0;
    int percent = 0;
    int scale = 0;
    bool grouping = false;
    bool hasDigits = false;
    bool fraction = false;
    // dates
    bool ampm = false;
    int subSecondDigits = 0;
};

bool holds(const Section &s, double v)
{
    switch (s.op) {
    case CondOp::None:
        return true;
    case CondOp::Lt:
        return v < s.condValue;
    case CondOp::Le:
        return v <= s.condValue;
    case CondOp::Gt:
        return v > s.condValue;
    case CondOp::Ge:
        return v >= s.condValue;
    case CondOp::Eq:
        return v == s.condValue;
    case CondOp::Ne:
        return v != s.condValue;
    }
    return true;
}

QStringList splitSections(const QString &code)
{
    QStringList out;
    QString cur;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? code.size() - 1 : end;
            cur += code.mid(i, stop - i + 1);
            i = stop;
        } else if ((c == u'\\' || c == u'_' || c == u'*') && i + 1 < code.size()) {
            cur += c;
            cur += code[++i];
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            const qsizetype stop = end < 0 ? code.size() - 1 : end;
            cur += code.mid(i, stop - i + 1);
            i = stop;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// "[Red]", "[$€-407]", "[<=100]", "[h]": colours and locales are dropped, a currency becomes its text.
void readBracket(const QString &body, Section &s)
{
    if (body.isEmpty())
        return;
    const QChar first = body[0];
    if (first == u'$') {
        const qsizetype dash = body.indexOf(u'-');
        const QString symbol = body.mid(1, dash < 0 ? -1 : dash - 1);
        if (!symbol.isEmpty())
            s.tokens.push_back({Tok::Literal, symbol});
        return;
    }
    if (first == u'<' || first == u'>' || first == u'=') {
        qsizetype i = 1;
        if (first == u'<' && body.size() > 1 && body[1] == u'=') {
            s.op = CondOp::Le, i = 2;
        } else if (first == u'<' && body.size() > 1 && body[1] == u'>') {
            s.op = CondOp::Ne, i = 2;
        } else if (first == u'>' && body.size() > 1 && body[1] == u'=') {
            s.op = CondOp::Ge, i = 2;
        } else {
            s.op = first == u'<' ? CondOp::Lt : first == u'>' ? CondOp::Gt : CondOp::Eq;
        }
        bool ok = false;
        s.condValue = body.mid(i).trimmed().toDouble(&ok);
        if (!ok)
            s.op = CondOp::None;
        return;
    }
    const QString lower = body.toLower();
    if (!lower.isEmpty() && std::all_of(lower.begin(), lower.end(), [&](QChar c) { return c == lower[0]; })) {
        const int n = static_cast<int>(lower.size());
        if (lower[0] == u'h')
            s.tokens.push_back({Tok::ElapsedHour, {}, n});
        else if (lower[0] == u'm')
            s.tokens.push_back({Tok::ElapsedMinute, {}, n});
        else if (lower[0] == u's')
            s.tokens.push_back({Tok::ElapsedSecond, {}, n});
    }
}

Section tokenize(const QString &code)
{
    Section s;
    auto literal = [&s](const QString &text) {
        if (!s.tokens.empty() && s.tokens.back().kind == Tok::Literal)
            s.tokens.back().text += text;
        else
            s.tokens.push_back({Tok::Literal, text});
    };
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        const char16_t lc = c.toLower().unicode();
        auto run = [&](char16_t letter) {
            int count = 1;
            while (i + count < n && code[i + count].toLower() == QChar(letter))
                ++count;
            i += count - 1;
            return count;
        };
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            literal(code.mid(i + 1, end < 0 ? -1 : end - i - 1));
            i = end < 0 ? n : end;
        } else if (c == u'\\' && i + 1 < n) {
            literal(code[++i]);
        } else if (c == u'_' && i + 1 < n) {
            ++i;
            literal(u" "_s);
        } else if (c == u'*' && i + 1 < n) {
            ++i; // fill character: a fixed-width display only
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            readBracket(code.mid(i + 1, end < 0 ? -1 : end - i - 1), s);
            i = end < 0 ? n : end;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            s.tokens.push_back({Tok::Digit, {}, 1, c.unicode()});
        } else if (c == u'.') {
            s.tokens.push_back({Tok::Point});
        } else if (c == u',') {
            s.tokens.push_back({Tok::Comma});
        } else if (c == u'%') {
            s.tokens.push_back({Tok::Percent});
        } else if (c == u'/') {
            s.tokens.push_back({Tok::Slash});
        } else if (c == u'@') {
            s.tokens.push_back({Tok::Text});
        } else if ((c == u'E' || c == u'e') && i + 1 < n && (code[i + 1] == u'+' || code[i + 1] == u'-')) {
            s.tokens.push_back({Tok::Exponent, {}, 0, 0, code[i + 1] == u'+'});
            ++i;
        } else if (lc == u'g' && code.mid(i, 7).compare(u"general"_s, Qt::CaseInsensitive) == 0) {
            s.tokens.push_back({Tok::General});
            i += 6;
        } else if (lc == u'a' && code.mid(i, 5).compare(u"am/pm"_s, Qt::CaseInsensitive) == 0) {
            s.tokens.push_back({Tok::AmPm, code.mid(i, 5)});
            i += 4;
        } else if (lc == u'a' && code.mid(i, 3).compare(u"a/p"_s, Qt::CaseInsensitive) == 0) {
            s.tokens.push_back({Tok::AmPm, code.mid(i, 3)});
            i += 2;
        } else if (lc == u'y' || lc == u'e') {
            s.tokens.push_back({Tok::Year, {}, run(lc)});
        } else if (lc == u'm') {
            s.tokens.push_back({Tok::Month, {}, run(u'm')});
        } else if (lc == u'd') {
            s.tokens.push_back({Tok::Day, {}, run(u'd')});
        } else if (lc == u'h') {
            s.tokens.push_back({Tok::Hour, {}, run(u'h')});
        } else if (lc == u's') {
            s.tokens.push_back({Tok::Second, {}, run(u's')});
        } else if (lc == u'b' || lc == u'g') {
            run(lc); // calendar and era letters: not shown
        } else {
            literal(c);
        }
    }
    return s;
}

bool isDateToken(Tok k)
{
    return k == Tok::Year || k == Tok::Month || k == Tok::Day || k == Tok::Hour || k == Tok::Minute || k == Tok::Second
           || k == Tok::AmPm || k == Tok::ElapsedHour || k == Tok::ElapsedMinute || k == Tok::ElapsedSecond;
}

void analyseDate(Section &s)
{
    auto &t = s.tokens;
    // "m" is a minute right after an hour or right before a second: "h:mm", "mm:ss".
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != Tok::Month)
            continue;
        bool minute = false;
        for (size_t j = i; j-- > 0;) {
            if (isDateToken(t[j].kind)) {
                minute = t[j].kind == Tok::Hour || t[j].kind == Tok::ElapsedHour;
                break;
            }
        }
        for (size_t j = i + 1; !minute && j < t.size(); ++j) {
            if (isDateToken(t[j].kind)) {
                minute = t[j].kind == Tok::Second || t[j].kind == Tok::ElapsedSecond;
                break;
            }
        }
        if (minute && t[i].count <= 2)
            t[i].kind = Tok::Minute;
    }
    std::vector<Token> out;
    for (size_t i = 0; i < t.size(); ++i) {
        Token tok = t[i];
        if (tok.kind == Tok::Point && i + 1 < t.size() && t[i + 1].kind == Tok::Digit && t[i + 1].ch == u'0') {
            int digits = 0;
            while (i + 1 < t.size() && t[i + 1].kind == Tok::Digit && t[i + 1].ch == u'0' && digits < 3) {
                ++digits;
                ++i;
            }
            s.subSecondDigits = std::max(s.subSecondDigits, digits);
            out.push_back({Tok::SubSecond, {}, digits});
            continue;
        }
        if (tok.kind == Tok::AmPm)
            s.ampm = true;
        if (tok.kind == Tok::Point || tok.kind == Tok::Comma || tok.kind == Tok::Slash || tok.kind == Tok::Percent
            || tok.kind == Tok::Digit || tok.kind == Tok::Exponent || tok.kind == Tok::Text
            || tok.kind == Tok::General) {
            QString text;
            if (tok.kind == Tok::Point)
                text = u"."_s;
            else if (tok.kind == Tok::Comma)
                text = u","_s;
            else if (tok.kind == Tok::Slash)
                text = u"/"_s;
            else if (tok.kind == Tok::Percent)
                text = u"%"_s;
            else if (tok.kind == Tok::Digit)
                text = QChar(tok.ch);
            tok = {Tok::Literal, text};
        }
        out.push_back(tok);
    }
    t = std::move(out);
}

void analyseNumber(Section &s)
{
    auto &t = s.tokens;
    const int size = static_cast<int>(t.size());
    // A comma between integer placeholders groups thousands ("#,##0"); commas after the last placeholder
    // divide by a thousand each ("0.0,," shows 1500000 as "1.5").
    int lastDigit = -1;
    for (int i = 0; i < size; ++i) {
        if (t[i].kind == Tok::Digit)
            lastDigit = i;
    }
    for (int i = lastDigit + 1; lastDigit >= 0 && i < size && t[i].kind == Tok::Comma; ++i) {
        ++s.scale;
        t[i] = {Tok::Literal, {}};
    }
    bool seenDigit = false;
    bool seenPoint = false;
    for (int i = 0; i < size; ++i) {
        Token &tok = t[i];
        if (tok.kind == Tok::Digit) {
            seenDigit = true;
        } else if (tok.kind == Tok::Point) {
            seenPoint = true;
        } else if (tok.kind == Tok::Exponent) {
            seenPoint = true;
        } else if (tok.kind == Tok::Comma) {
            if (seenDigit && i < lastDigit && !seenPoint) {
                bool digitFollows = false;
                for (int j = i + 1; j < size && t[j].kind != Tok::Point && t[j].kind != Tok::Exponent; ++j)
                    digitFollows = digitFollows || t[j].kind == Tok::Digit;
                if (digitFollows) {
                    s.grouping = true;
                    tok = {Tok::Literal, {}};
                    continue;
                }
            }
            tok = {Tok::Literal, u","_s};
        }
    }
    for (int i = 0; i < size; ++i) {
        const Tok k = t[i].kind;
        if (k == Tok::Point && s.pointIdx < 0 && s.expIdx < 0)
            s.pointIdx = i;
        else if (k == Tok::Point)
            t[i] = {Tok::Literal, u"."_s};
        else if (k == Tok::Exponent && s.expIdx < 0)
            s.expIdx = i;
        else if (k == Tok::Percent)
            ++s.percent;
        else if (k == Tok::General)
            s.hasGeneral = true;
        else if (k == Tok::Slash)
            s.fraction = s.fraction || (i > 0 && t[i - 1].kind == Tok::Digit);
        else if (k == Tok::Digit) {
            s.hasDigits = true;
            if (s.expIdx >= 0)
                continue;
            if (s.pointIdx >= 0)
                ++s.fracDigits;
            else
                ++s.intDigits;
        }
    }
    if (!s.fraction) {
        for (auto &tok : t) {
            if (tok.kind == Tok::Slash)
                tok = {Tok::Literal, u"/"_s};
        }
    }
}

Section parseSection(const QString &code)
{
    Section s = tokenize(code);
    for (const auto &tok : s.tokens) {
        if (isDateToken(tok.kind))
            s.isDate = true;
        if (tok.kind == Tok::Text)
            s.isText = true;
    }
    if (s.isDate)
        analyseDate(s);
    else
        analyseNumber(s);
    return s;
}

QString literalOf(const Token &tok, double value, const TFormatSettings &fs)
{
    switch (tok.kind) {
    case Tok::Literal:
        return tok.text;
    case Tok::Percent:
        return u"%"_s;
    case Tok::General:
    case Tok::Text:
        return formatGeneral(value, fs);
    case Tok::Slash:
        return u"/"_s;
    default:
        return {};
    }
}

void prependDigit(QString &out, QChar digit, int &position, bool grouping, const TFormatSettings &fs)
{
    if (grouping && position > 0 && position % 3 == 0)
        out.prepend(fs.ThousandSeparator);
    out.prepend(digit);
    ++position;
}

// Integer placeholders filled from the right; the leftmost one takes every digit left over.
QString renderInteger(const Section &s, int end, const std::string &digits, double value, const TFormatSettings &fs)
{
    const auto &t = s.tokens;
    int firstDigit = -1;
    for (int i = 0; i < end; ++i) {
        if (t[i].kind == Tok::Digit) {
            firstDigit = i;
            break;
        }
    }
    QString out;
    int remaining = static_cast<int>(digits.size());
    int position = 0;
    if (firstDigit < 0) { // ".00" still shows the integer digits of 12.5
        while (remaining > 0)
            prependDigit(out, QChar::fromLatin1(digits[--remaining]), position, s.grouping, fs);
    }
    for (int i = end - 1; i >= 0; --i) {
        const Token &tok = t[i];
        if (tok.kind != Tok::Digit) {
            out.prepend(literalOf(tok, value, fs));
            continue;
        }
        const bool last = i == firstDigit;
        if (remaining > 0) {
            do {
                prependDigit(out, QChar::fromLatin1(digits[--remaining]), position, s.grouping, fs);
            } while (last && remaining > 0);
        } else if (tok.ch == u'0') {
            prependDigit(out, u'0', position, s.grouping, fs);
        } else if (tok.ch == u'?') {
            out.prepend(u' ');
        }
    }
    return out;
}

// The closest p/q to x with q <= maxDen, by continued fractions and the last semiconvergent: 0.3333 with one
// denominator digit is 1/3.
void bestFraction(double x, long long maxDen, long long &num, long long &den)
{
    if (!(x >= 0) || x * static_cast<double>(maxDen) > 4e18) { // numerators would pass 64 bits
        num = std::llround(std::clamp(x, 0.0, 4e18));
        den = 1;
        return;
    }
    long long p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double rest = x;
    for (int i = 0; i < 64; ++i) {
        const double a = std::floor(rest);
        if (a > 1e15)
            break;
        const long long ai = static_cast<long long>(a);
        if (q1 > 0 && ai > (maxDen - q0) / q1)
            break;
        const long long p2 = ai * p1 + p0;
        const long long q2 = ai * q1 + q0;
        if (q2 > maxDen)
            break;
        p0 = p1, q0 = q1, p1 = p2, q1 = q2;
        if (rest - a < 1e-12)
            break;
        rest = 1.0 / (rest - a);
    }
    if (q1 == 0) {
        num = std::llround(x), den = 1;
        return;
    }
    const long long k = (maxDen - q0) / q1;
    const long long ps = p0 + k * p1;
    const long long qs = q0 + k * q1;
    const double e1 = std::fabs(x - static_cast<double>(p1) / static_cast<double>(q1));
    const double es = qs > 0 ? std::fabs(x - static_cast<double>(ps) / static_cast<double>(qs)) : e1 + 1;
    if (es < e1)
        num = ps, den = qs;
    else
        num = p1, den = q1;
}

QString renderFraction(const Section &s, double value, const TFormatSettings &fs)
{
    if (std::fabs(value) >= 1e15)
        return formatGeneral(value, fs);
    const auto &t = s.tokens;
    const int size = static_cast<int>(t.size());
    int slash = -1;
    for (int i = 0; i < size; ++i) {
        if (t[i].kind == Tok::Slash) {
            slash = i;
            break;
        }
    }
    int numStart = slash;
    while (numStart > 0 && t[numStart - 1].kind == Tok::Digit)
        --numStart;
    int intEnd = numStart; // the whole-number placeholders end before the literal in front of the numerator
    while (intEnd > 0 && t[intEnd - 1].kind != Tok::Digit)
        --intEnd;
    const bool mixed = intEnd > 0;
    int denEnd = slash + 1;
    while (denEnd < size && t[denEnd].kind == Tok::Digit)
        ++denEnd;
    long long fixedDen = 0;
    if (denEnd == slash + 1 && denEnd < size && t[denEnd].kind == Tok::Literal) {
        // "# ??/100": the '1' is a literal and the zeros are placeholders; together they are the denominator.
        QString digits = t[denEnd].text.trimmed();
        ++denEnd;
        while (denEnd < size && t[denEnd].kind == Tok::Digit && t[denEnd].ch == u'0') {
            digits += u'0';
            ++denEnd;
        }
        bool ok = false;
        fixedDen = digits.toLongLong(&ok);
        if (!ok || fixedDen <= 0 || fixedDen > 1000000000)
            return formatGeneral(value, fs);
    }
    const double a = std::fabs(value);
    double whole = mixed ? std::floor(a) : 0;
    const double frac = a - whole;
    long long num = 0;
    long long den = 1;
    if (fixedDen > 0) {
        if (frac * static_cast<double>(fixedDen) > 4e18)
            return formatGeneral(value, fs);
        den = fixedDen;
        num = std::llround(frac * static_cast<double>(den));
    } else {
        const int denDigits = std::clamp(denEnd - slash - 1, 1, 9);
        const long long maxDen = static_cast<long long>(std::pow(10.0, denDigits)) - 1;
        bestFraction(frac, std::max(1LL, maxDen), num, den);
    }
    if (mixed && num >= den) {
        whole += 1;
        num = 0;
    }
    if (!mixed && fixedDen == 0 && num == 0 && frac == 0)
        num = 0;
    QString out = value < 0 ? u"-"_s : QString();
    for (int i = 0; i < (mixed ? intEnd : numStart); ++i) {
        if (t[i].kind != Tok::Digit)
            out += literalOf(t[i], value, fs);
    }
    const bool wholeShown = mixed && (whole != 0 || num == 0);
    if (wholeShown)
        out += QString::number(static_cast<long long>(whole));
    if (!mixed || num != 0) {
        if (wholeShown)
            out += literalOf(t[intEnd], value, fs);
        out += QString::number(num) + u'/' + QString::number(den);
    }
    for (int i = denEnd; i < size; ++i) {
        if (t[i].kind != Tok::Digit)
            out += literalOf(t[i], value, fs);
    }
    return out;
}

QString renderNumber(const Section &s, double value, bool minus, const TFormatSettings &fs)
{
    double x = value;
    for (int i = 0; i < s.percent; ++i)
        x *= 100;
    for (int i = 0; i < s.scale; ++i)
        x /= 1000;
    if (s.fraction)
        return renderFraction(s, x, fs);
    const auto &t = s.tokens;
    const int size = static_cast<int>(t.size());
    Decimal d = toDecimal(x);
    int exp10 = 0;
    if (s.expIdx >= 0) {
        const int n = std::max(1, s.intDigits);
        int firstInt = -1;
        for (int i = 0; i < size && firstInt < 0; ++i) {
            if (t[i].kind == Tok::Digit)
                firstInt = i;
        }
        const bool engineering = n > 1 && firstInt >= 0 && t[firstInt].ch == u'#';
        if (!d.digits.empty()) {
            const int e = d.exponent - 1;
            exp10 = engineering ? static_cast<int>(std::floor(static_cast<double>(e) / n)) * n : e - (n - 1);
            d.exponent -= exp10;
            roundDecimal(d, s.fracDigits);
            const int step = engineering ? n : 1;
            if (d.exponent > n) {
                exp10 += step;
                d.exponent -= step;
            }
        }
    } else {
        roundDecimal(d, s.fracDigits);
    }
    const bool zero = d.digits.empty();
    std::string intDigits;
    for (int i = 0; i < d.exponent; ++i)
        intDigits += digitAt(d, i);
    int intEnd = s.pointIdx >= 0 ? s.pointIdx : (s.expIdx >= 0 ? s.expIdx : size);
    QString out = (minus && !zero) ? u"-"_s : QString();
    if (!s.hasDigits && !s.hasGeneral) {
        for (const auto &tok : t)
            out += literalOf(tok, x, fs);
        return out;
    }
    if (s.hasGeneral && !s.hasDigits) {
        for (const auto &tok : t)
            out += literalOf(tok, std::fabs(x), fs);
        return out;
    }
    out += renderInteger(s, intEnd, intDigits, std::fabs(x), fs);
    if (s.pointIdx >= 0) {
        out += fs.DecimalSeparator;
        const int fracEnd = s.expIdx >= 0 ? s.expIdx : size;
        int lastNonZero = -1;
        for (int k = 0; k < s.fracDigits; ++k) {
            if (digitAt(d, d.exponent + k) != '0')
                lastNonZero = k;
        }
        int k = 0;
        for (int i = s.pointIdx + 1; i < fracEnd; ++i) {
            const Token &tok = t[i];
            if (tok.kind != Tok::Digit) {
                out += literalOf(tok, std::fabs(x), fs);
                continue;
            }
            if (k <= lastNonZero || tok.ch == u'0')
                out += QChar::fromLatin1(digitAt(d, d.exponent + k));
            else if (tok.ch == u'?')
                out += u' ';
            ++k;
        }
    }
    if (s.expIdx >= 0) {
        out += u'E';
        if (exp10 < 0)
            out += u'-';
        else if (t[s.expIdx].plus)
            out += u'+';
        int expDigits = 0;
        for (int i = s.expIdx + 1; i < size; ++i)
            expDigits += t[i].kind == Tok::Digit ? 1 : 0;
        out += QString::number(std::abs(exp10)).rightJustified(expDigits, u'0');
        for (int i = s.expIdx + 1; i < size; ++i) {
            if (t[i].kind != Tok::Digit)
                out += literalOf(t[i], std::fabs(x), fs);
        }
    }
    return out;
}

constexpr double maxSerial1900 = 2958466.0; // 10000-01-01
constexpr double maxSerial1904 = 2957004.0;

struct CivilDate
{
    int year = 1900;
    int month = 1;
    int day = 0;
    int weekday = 0; // 0 is Sunday
};

CivilDate civilFromSerial(long long serialDay, bool date1904)
{
    CivilDate c;
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(serialDay);
        c.weekday = static_cast<int>((serialDay + 5) % 7);
    } else {
        // The 1900 system counts the non-existent 29 February 1900 as day 60, and day 0 as 0 January.
        c.weekday = static_cast<int>((serialDay + 6) % 7);
        if (serialDay == 0)
            return c;
        if (serialDay == 60) {
            c.month = 2;
            c.day = 29;
            return c;
        }
        date = serialDay < 60 ? QDate(1899, 12, 31).addDays(serialDay) : QDate(1899, 12, 30).addDays(serialDay);
    }
    c.year = date.year();
    c.month = date.month();
    c.day = date.day();
    return c;
}

QString pick(const QStringList &names, int index)
{
    return index >= 0 && index < names.size() ? names[index] : QString();
}

QString renderDate(const Section &s, double value, bool date1904, const TFormatSettings &fs)
{
    if (value < 0 || value >= (date1904 ? maxSerial1904 : maxSerial1900))
        return formatGeneral(value, fs);
    static const long long pow10[] = {1, 10, 100, 1000};
    const long long unit = pow10[std::clamp(s.subSecondDigits, 0, 3)];
    const long long perDay = 86400LL * unit;
    const long long total = std::llround(value * static_cast<double>(perDay));
    const long long dayNumber = total / perDay;
    const long long inDay = total % perDay;
    const long long secondsOfDay = inDay / unit;
    const long long totalSeconds = total / unit;
    const CivilDate c = civilFromSerial(dayNumber, date1904);
    const int hour = static_cast<int>(secondsOfDay / 3600);
    const int minute = static_cast<int>(secondsOfDay / 60 % 60);
    const int second = static_cast<int>(secondsOfDay % 60);

    auto two = [](long long v, int count) { return QString::number(v).rightJustified(count >= 2 ? 2 : 1, u'0'); };
    QString out;
    for (const Token &tok : s.tokens) {
        switch (tok.kind) {
        case Tok::Year:
            out += tok.count <= 2 ? QString::number(c.year % 100).rightJustified(2, u'0')
                                  : QString::number(c.year).rightJustified(4, u'0');
            break;
        case Tok::Month:
            if (tok.count <= 2)
                out += two(c.month, tok.count);
            else if (tok.count == 3)
                out += pick(fs.ShortMonthNames, c.month - 1);
            else if (tok.count == 4)
                out += pick(fs.LongMonthNames, c.month - 1);
            else
                out += pick(fs.LongMonthNames, c.month - 1).left(1);
            break;
        case Tok::Day:
            if (tok.count <= 2)
                out += two(c.day, tok.count);
            else if (tok.count == 3)
                out += pick(fs.ShortDayNames, c.weekday);
            else
                out += pick(fs.LongDayNames, c.weekday);
            break;
        case Tok::Hour: {
            int h = hour;
            if (s.ampm) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += two(h, tok.count);
            break;
        }
        case Tok::Minute:
            out += two(minute, tok.count);
            break;
        case Tok::Second:
            out += two(second, tok.count);
            break;
        case Tok::ElapsedHour:
            out += QString::number(totalSeconds / 3600).rightJustified(tok.count, u'0');
            break;
        case Tok::ElapsedMinute:
            out += QString::number(totalSeconds / 60).rightJustified(tok.count, u'0');
            break;
        case Tok::ElapsedSecond:
            out += QString::number(totalSeconds).rightJustified(tok.count, u'0');
            break;
        case Tok::SubSecond:
            if (tok.count > 0) {
                const long long sub = (inDay % unit) * pow10[3] / unit; // milliseconds
                out += fs.DecimalSeparator;
                out += QString::number(sub).rightJustified(3, u'0').left(tok.count);
            }
            break;
        case Tok::AmPm: {
            const bool pm = hour >= 12;
            if (tok.text.size() == 5)
                out += pm ? tok.text.mid(3, 2) : tok.text.left(2);
            else
                out += pm ? tok.text.mid(2, 1) : tok.text.left(1);
            break;
        }
        default:
            out += tok.text;
            break;
        }
    }
    return out;
}

// The short-date order of the settings, with "/" and a four-digit year: "M/d/yyyy" gives "m/d/yyyy",
// "dd.MM.yyyy" gives "dd/mm/yyyy", "yyyy-MM-dd" gives "yyyy/mm/dd".
QString shortDateCode(const TFormatSettings &fs)
{
    QStringList parts;
    QString seen;
    const QString pattern = fs.ShortDateFormat.toLower();
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        qsizetype count = 1;
        while (i + count < pattern.size() && pattern[i + count] == c)
            ++count;
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        if ((c == u'd' || c == u'm' || c == u'y') && !seen.contains(c)) {
            seen += c;
            if (c == u'y')
                parts << u"yyyy"_s;
            else
                parts << QString(std::min<qsizetype>(count, 2), c);
        }
        i += count;
    }
    if (parts.size() != 3)
        return u"m/d/yyyy"_s;
    return parts.join(u'/');
}

} // namespace

struct NumberFormat::Parsed
{
    std::vector<Section> sections;
    bool general = false;
};

NumberFormat::NumberFormat(const QString &code)
    : m_parsed(std::make_unique<Parsed>())
{
    const QString trimmed = code.trimmed();
    // Spreadsheets keep format codes to 255 characters; a longer one would only inflate every cell it formats.
    if (trimmed.isEmpty() || trimmed.compare(u"General"_s, Qt::CaseInsensitive) == 0 || code.size() > 255) {
        m_parsed->general = true;
        return;
    }
    for (const QString &part : splitSections(code).mid(0, 4))
        m_parsed->sections.push_back(parseSection(part));
}

NumberFormat::~NumberFormat() = default;
NumberFormat::NumberFormat(NumberFormat &&) noexcept = default;
NumberFormat &NumberFormat::operator=(NumberFormat &&) noexcept = default;

bool NumberFormat::isDate() const
{
    return !m_parsed->sections.empty() && m_parsed->sections[0].isDate;
}

QString NumberFormat::format(double value, bool date1904, const TFormatSettings &fs) const
{
    if (m_parsed->general || !std::isfinite(value))
        return formatGeneral(value, fs);
    const auto &all = m_parsed->sections;
    // The numeric sections: a text section ("@") is never used for numbers.
    std::vector<const Section *> secs;
    for (const auto &s : all) {
        if (secs.size() < 3 && !(s.isText && !s.hasDigits && !s.isDate))
            secs.push_back(&s);
    }
    if (secs.empty())
        return formatGeneral(value, fs);
    const Section *chosen = nullptr;
    bool absolute = false;
    const bool conditional = secs[0]->op != CondOp::None || (secs.size() > 1 && secs[1]->op != CondOp::None);
    if (conditional) { // "[>=1000]#,##0,\"K\";0"
        if (holds(*secs[0], value))
            chosen = secs[0];
        else if (secs.size() > 1 && holds(*secs[1], value) && (secs.size() < 3 || secs[1]->op != CondOp::None))
            chosen = secs[1];
        else if (secs.size() > 2)
            chosen = secs[2];
        else if (secs.size() == 2 && secs[1]->op == CondOp::None)
            chosen = secs[1];
        if (chosen && chosen != secs[0] && chosen->op == CondOp::None && value < 0)
            absolute = true;
    } else if (value < 0 && secs.size() >= 2) {
        chosen = secs[1];
        absolute = true;
    } else if (value == 0 && secs.size() >= 3) {
        chosen = secs[2];
    } else {
        chosen = secs[0];
    }
    if (!chosen)
        return formatGeneral(value, fs);
    if (chosen->isDate)
        return renderDate(*chosen, absolute ? std::fabs(value) : value, date1904, fs);
    if (chosen->hasGeneral && !chosen->hasDigits && chosen->tokens.size() == 1)
        return formatGeneral(absolute ? std::fabs(value) : value, fs);
    if (absolute)
        return renderNumber(*chosen, std::fabs(value), false, fs);
    return renderNumber(*chosen, std::fabs(value), value < 0, fs);
}

StyleFormats::StyleFormats(int maxParsed)
    : m_maxParsed(maxParsed)
{
    m_codes.push_back(u"General"_s);
    m_byCode.insert(m_codes.front(), 0);
    m_parsed.emplace_back();
}

void StyleFormats::addStyle(const QString &code)
{
    auto it = m_byCode.constFind(code);
    if (it == m_byCode.cend()) {
        it = m_byCode.insert(code, static_cast<int>(m_codes.size()));
        m_codes.push_back(code);
        m_parsed.emplace_back();
    }
    m_codeOfStyle.push_back(*it);
}

const NumberFormat *StyleFormats::forStyle(quint64 style)
{
    const size_t code = style < m_codeOfStyle.size() ? static_cast<size_t>(m_codeOfStyle[style]) : 0;
    std::unique_ptr<NumberFormat> &parsed = m_parsed[code];
    if (!parsed) {
        if (++m_parsedCount > m_maxParsed)
            return nullptr;
        parsed = std::make_unique<NumberFormat>(m_codes[code]);
    }
    return parsed.get();
}

QString formatGeneral(double value, const TFormatSettings &fs)
{
    if (!std::isfinite(value))
        return u"#NUM!"_s;
    const Decimal d = toDecimal(value); // 15 significant digits at most, as the cell holds them
    if (d.digits.empty())
        return u"0"_s;
    QString out = d.negative ? u"-"_s : QString();
    const int n = static_cast<int>(d.digits.size());
    const int e = d.exponent - 1; // the power of ten of the first digit
    if (e >= 15 || e < -9) {      // 1.23456789012346E+15, 1.5E-10
        out += QChar::fromLatin1(d.digits[0]);
        if (n > 1)
            out += fs.DecimalSeparator + QString::fromLatin1(d.digits.data() + 1, n - 1);
        return out + u'E' + (e < 0 ? u'-' : u'+') + QString::number(std::abs(e)).rightJustified(2, u'0');
    }
    if (d.exponent <= 0)
        out += u'0';
    for (int i = 0; i < d.exponent; ++i)
        out += QChar::fromLatin1(digitAt(d, i));
    if (n > d.exponent) {
        out += fs.DecimalSeparator;
        for (int i = std::min(d.exponent, 0); i < 0; ++i)
            out += u'0';
        for (int i = std::max(d.exponent, 0); i < n; ++i)
            out += QChar::fromLatin1(d.digits[static_cast<size_t>(i)]);
    }
    return out;
}

QString builtinNumberFormat(int id, const TFormatSettings &fs)
{
    switch (id) {
    case 1:
        return u"0"_s;
    case 2:
        return u"0.00"_s;
    case 3:
        return u"#,##0"_s;
    case 4:
        return u"#,##0.00"_s;
    case 5:
        return u"$#,##0_);($#,##0)"_s;
    case 6:
        return u"$#,##0_);[Red]($#,##0)"_s;
    case 7:
        return u"$#,##0.00_);($#,##0.00)"_s;
    case 8:
        return u"$#,##0.00_);[Red]($#,##0.00)"_s;
    case 9:
        return u"0%"_s;
    case 10:
        return u"0.00%"_s;
    case 11:
        return u"0.00E+00"_s;
    case 12:
        return u"# ?/?"_s;
    case 13:
        return u"# ?\?/??"_s;
    case 14:
        return shortDateCode(fs);
    case 15:
        return u"d-mmm-yy"_s;
    case 16:
        return u"d-mmm"_s;
    case 17:
        return u"mmm-yy"_s;
    case 18:
        return u"h:mm AM/PM"_s;
    case 19:
        return u"h:mm:ss AM/PM"_s;
    case 20:
        return u"h:mm"_s;
    case 21:
        return u"h:mm:ss"_s;
    case 22:
        return shortDateCode(fs) + u" h:mm"_s;
    case 37:
        return u"#,##0 ;(#,##0)"_s;
    case 38:
        return u"#,##0 ;[Red](#,##0)"_s;
    case 39:
        return u"#,##0.00;(#,##0.00)"_s;
    case 40:
        return u"#,##0.00;[Red](#,##0.00)"_s;
    case 41:
        return u"_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"_s;
    case 42:
        return u"_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"_s;
    case 43:
        return u"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"_s;
    case 44:
        return u"_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"_s;
    case 45:
        return u"mm:ss"_s;
    case 46:
        return u"[h]:mm:ss"_s;
    case 47:
        return u"mmss.0"_s;
    case 48:
        return u"##0.0E+0"_s;
    case 49:
        return u"@"_s;
    default:
        return u"General"_s;
    }
}

bool serialFromIsoDate(const QString &text, bool date1904, double &serial)
{
    const QString t = text.trimmed();
    if (t.size() < 10)
        return false;
    const QDate date = QDate::fromString(t.left(10), u"yyyy-MM-dd"_s);
    if (!date.isValid())
        return false;
    double fraction = 0;
    if (t.size() > 10) {
        if (t[10] != u'T' && t[10] != u' ')
            return false;
        QString timeText = t.mid(11);
        if (timeText.endsWith(u'Z'))
            timeText.chop(1);
        const QStringList parts = timeText.split(u':');
        if (parts.size() < 2 || parts.size() > 3)
            return false;
        bool okH = false;
        bool okM = false;
        bool okS = true;
        const int h = parts[0].toInt(&okH);
        const int m = parts[1].toInt(&okM);
        const double s = parts.size() == 3 ? parts[2].toDouble(&okS) : 0.0;
        if (!okH || !okM || !okS || h < 0 || h > 24 || m < 0 || m > 59 || s < 0 || s >= 61)
            return false;
        fraction = (h * 3600.0 + m * 60.0 + s) / 86400.0;
    }
    double day;
    if (date1904)
        day = static_cast<double>(QDate(1904, 1, 1).daysTo(date));
    else if (date < QDate(1900, 3, 1))
        day = static_cast<double>(QDate(1899, 12, 31).daysTo(date));
    else
        day = static_cast<double>(QDate(1899, 12, 30).daysTo(date));
    serial = day + fraction;
    return true;
}

} // namespace spreadsheet
