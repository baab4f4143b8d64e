#pragma once

#include <string>

namespace rtl {

// |v| as at most 15 significant decimal digits, the precision the run-time formats doubles with:
// v = 0.d1d2d3... * 10^exponent; zero (and infinity or NaN) has no digits.
struct DecimalDigits
{
    std::string digits; // no trailing zeros
    int exponent = 0;
    bool negative = false; // -0.0 is not negative
};

DecimalDigits toDecimalDigits(double v);
// Half away from zero, keeping at most `decimals` digits after the point.
void roundDecimalDigits(DecimalDigits &d, int decimals);
// The digit at a 0-based position of the mantissa, '0' outside it.
char digitAt(const DecimalDigits &d, int index);

} // namespace rtl
