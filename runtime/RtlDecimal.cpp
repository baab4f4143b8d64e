/*
 * Turns a double into a digit string and a power of ten (value = 0.digits × 10^exponent), rounds
 * that form half away from zero to a number of decimals, and reads single digits from it with '0'
 * outside the string. toDecimalDigits builds the form that roundDecimalDigits and digitAt work on,
 * and both keep digits free of trailing zeros.
 */
#include "RtlDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rtl {

DecimalDigits toDecimalDigits(double v)
{
    DecimalDigits d;
    d.negative = std::signbit(v) && v != 0;
    v = std::fabs(v);
    if (v == 0 || !std::isfinite(v))
        return d;
    char buf[64];
    // Precision 14 in scientific form gives 15 significant digits: 125 becomes
    // "1.25000000000000e+02", so the mantissa is "125" once trailing zeros go.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    std::string mantissa;
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            mantissa += s[i];
    while (!mantissa.empty() && mantissa.back() == '0')
        mantissa.pop_back();
    d.digits = mantissa;
    int exp10 = 0;
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp10);
    // The text is d.ddd × 10^e, one place above the 0.ddd form: 125 gives exponent 3.
    d.exponent = exp10 + 1;
    return d;
}

void roundDecimalDigits(DecimalDigits &d, int decimals)
{
    // keep counts the digits before the cut: 0.125 (digits "125", exponent 0) at 2 decimals keeps
    // 2, and digit '5' rounds up to "13".
    const int keep = d.exponent + decimals;
    if (static_cast<int>(d.digits.size()) <= keep)
        return;
    // The value lies below the last kept place by more than a digit (0.0004 at 2 decimals gives
    // keep -1), so it becomes zero; keep 0 still rounds, 0.006 becoming "1" with exponent -1, that
    // is 0.01.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        // Every kept digit was 9: 9.99 at 1 decimal becomes "000" with a new leading '1' and
        // exponent 2, then "1" once zeros go, that is 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[i];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

char digitAt(const DecimalDigits &d, int index)
{
    // Negative indices are the zeros between the point and the first digit when the exponent is
    // negative.
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

} // namespace rtl
