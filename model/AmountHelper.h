#pragma once

#include <QString>

// Turns amount cells written the way banks write them ("(1,234.56)", "1.234,56", "100.00 DR", "5-") into signed
// doubles. No state; reads the process-wide decimal separator (FormatSettings().DecimalSeparator) at every call.
class TAmountHelper final
{
public:
    TAmountHelper() = delete;

    // The largest amount recognised; anything above is refused, large negative values pass.
    static constexpr double MaxAmount = 999999999999.99;

    // Trimmed, upper-cased (a to z), without currency marks, debit/credit markers turned into a sign and a
    // decimal comma turned into a point.
    static QString AmountCleanup(const QString &s);
    // True when s is an amount; value then holds it, 0 otherwise. strict keeps stray leading and trailing
    // characters ("Total 5.00" is refused strictly, 5 leniently).
    static bool TryConvertAmount(const QString &s, double &value, bool strict);
    // The lenient conversion; 0 when s is no amount.
    static double ConvertAmount(const QString &s);
    // False for an empty text, else the strict test.
    static bool isThisAmount(const QString &s);
    // A large number in exponent form, such as a spreadsheet's "1.23457E+15".
    static bool isThisEAmount(const QString &s);
};
