#pragma once

#include <memory>
#include <vector>

#include <QHash>
#include <QString>

#include "runtime/FormatSettings.h"

namespace spreadsheet {

// The format code of a built-in number format id ("#,##0.00" for 4); id 14 and 22 follow the short-date order
// of the settings ("m/d/yyyy" in en_US, "dd/mm/yyyy" in de_DE). Unknown ids give "General".
QString builtinNumberFormat(int id, const TFormatSettings &fs = FormatSettings());

// A spreadsheet number format code, parsed once and applied to many cells: sections "pos;neg;zero;text",
// conditions, literals, digit placeholders, grouping, scaling commas, percent, scientific, dates and times.
class NumberFormat
{
public:
    explicit NumberFormat(const QString &code);
    ~NumberFormat();
    NumberFormat(NumberFormat &&) noexcept;
    NumberFormat &operator=(NumberFormat &&) noexcept;

    // The number as the format displays it; date1904 picks the workbook's date system.
    QString format(double value, bool date1904, const TFormatSettings &fs = FormatSettings()) const;
    bool isDate() const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> m_parsed;
};

// The number formats of a workbook's cell styles, each code parsed when a cell first shows it and no more than
// `maxParsed` codes in all.
class StyleFormats
{
public:
    explicit StyleFormats(int maxParsed);
    // The next cell style's format code, in style order.
    void addStyle(const QString &code);
    // The format of the cell style at `style`, General for one past the list; nullptr when it would be a parsed
    // code past the cap.
    const NumberFormat *forStyle(quint64 style);

private:
    int m_maxParsed;
    std::vector<int> m_codeOfStyle;
    std::vector<QString> m_codes; // each code once, General first
    QHash<QString, int> m_byCode;
    std::vector<std::unique_ptr<NumberFormat>> m_parsed; // by code
    int m_parsedCount = 0;
};

// "General": the number as the cell holds it, to 15 significant digits, never cut to a column's width (a narrow
// column's rounding would change an amount); magnitudes from 10^15 and below 10^-9 in scientific form
// ("1.23456789012346E+15").
QString formatGeneral(double value, const TFormatSettings &fs = FormatSettings());

// A serial day number (days since 1899-12-30 in the 1900 system, since 1904-01-01 in the 1904 system) from an
// ISO 8601 date or date-time text such as "2023-03-15T10:30:00"; false when the text is no such date.
bool serialFromIsoDate(const QString &text, bool date1904, double &serial);

} // namespace spreadsheet
