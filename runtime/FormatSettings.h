#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

// The process-wide number and date settings that amount and date recognition, layout detection and the OFX writer
// read. Patterns use the run-time letters (d, m, y, h, n, s), not Qt's.
struct TFormatSettings
{
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QChar ListSeparator = u',';
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    QString ShortDateFormat = QStringLiteral("M/d/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    QString ShortTimeFormat = QStringLiteral("h:nn AMPM");
    QString LongTimeFormat = QStringLiteral("h:nn:ss AMPM");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QStringList ShortMonthNames; // 12 items, January first
    QStringList LongMonthNames;
    QStringList ShortDayNames; // 7 items, Sunday first
    QStringList LongDayNames;
};

TFormatSettings &FormatSettings();

// Fills the settings from a locale; the C/POSIX locale counts as en_US.
void InitFormatSettings(const QLocale &locale);
void InitFormatSettingsFromSystem();

// Converts a Qt date pattern ("dd.MM.yy") to run-time letters ("dd.mm.yyyy"): months lower-case, years four-digit.
QString runtimeDatePatternFromQt(const QString &qtPattern);

// Sets the decimal separator for a while; the old one comes back on every way out of the scope.
class DecimalSeparatorScope
{
public:
    explicit DecimalSeparatorScope(QChar separator);
    ~DecimalSeparatorScope();
    DecimalSeparatorScope(const DecimalSeparatorScope &) = delete;
    DecimalSeparatorScope &operator=(const DecimalSeparatorScope &) = delete;

private:
    QChar m_old;
};
