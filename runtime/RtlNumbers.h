#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include "FormatSettings.h"

namespace rtl {

enum FloatSyntax {
    FloatPlain = 0,    // [blanks] [sign] digits [decimal digits] [blanks]
    FloatExponent = 1, // also "1.5E+3"
};

// Strict reading: no NaN, infinity, hex, thousands separators; the decimal separator is the one given.
bool tryReadFloat(QStringView s, double &value, QChar decimalSeparator, int syntax = FloatPlain);
inline bool tryReadFloat(QStringView s, double &value)
{
    return tryReadFloat(s, value, FormatSettings().DecimalSeparator);
}

// Signed 32-bit integers: [blanks] [sign] decimal digits; with allowHex also "$1F" and "0x1F" (never octal).
bool tryReadInt(QStringView s, int &value, bool allowHex = false);
bool tryReadInt64(QStringView s, qint64 &value, bool allowHex = false);

// The run-time's pattern formatting: sections "positive;negative;zero", '0' and '#' digits, '.' decimal point,
// ',' thousands grouping, "E+0" exponents, quoted literals. Rounds half away from zero on the value's
// 15-digit decimal form (0.125 -> "0.13", 1.005 -> "1.01"); never prints "-0.00".
QString formatFloat(const QString &pattern, double value, const TFormatSettings &fs = FormatSettings());

// formatFloat("0.00;-0.00", value) without the general formatter, for amounts as statements hold them: the nearest
// double to a whole number of hundredths, below 10^12 in size. False (and nothing written) for any other value.
inline constexpr int HundredthsTextSize = 24;
bool formatHundredths(double value, QChar decimalSeparator, QChar (&out)[HundredthsTextSize], qsizetype &size);

// Shortest text of up to 15 significant digits: "1234.5", "0.3", "1E20", "1.5E-7".
QString floatToStr(double value, const TFormatSettings &fs = FormatSettings());

// Half-away-from-zero rounding of the 15-digit decimal form to the given number of decimals.
double roundHalfAway(double value, int decimals);

} // namespace rtl
