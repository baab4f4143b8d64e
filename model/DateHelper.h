#pragma once

#include <QString>
#include <QStringList>

#include "model/LoadContext.h"

// Date recognition and the date orders. Every reading takes a load context (the day-month orders, the dot switch,
// the years); the functions without one are the front doors over DefaultLoadContext(). GUI thread only.
class TDateHelper final
{
public:
    TDateHelper() = delete;

    // Unit start: the default context's current year and StatementYear from Clock, the preferred (and confirmed)
    // order from the locale's short date pattern, the dot switch on. The program's main calls it first of all
    // modules; tests call it after fixing the clock and the format settings. The default context is also set up
    // this way on first use when nobody called it.
    static void initialize();
    // Unit end: the default context is dropped and StatementYear takes the clock's year again, so the next use
    // starts the unit as on first use. Tests call it to start clean.
    static void finalize();

    // The year given to dates written without one: the default context's; the main window writes it directly.
    static int &StatementYear;

    // --- Recognition in a load context ---

    // The reading of s: aDateFormat is the order tried first ("m/d/y", "d/m/y", "y/m/d"; empty: the preferred
    // order); YearToUse is the year for dates without one: 0 means the context's statement year, below 1 refuses
    // them. A text of more than LongestDateText characters is none.
    static constexpr qsizetype LongestDateText = 256;
    static TDateReading ReadDate(const TLoadContext &context, const QString &s, const QString &aDateFormat,
                                 int YearToUse);
    // The order the reading proves becomes the context's confirmed order.
    static void Prove(TLoadContext &context, const TDateReading &reading);
    // ReadDate, then Prove: True when s holds a date; aDate receives it, 0 on False.
    static bool ConvertDate(TLoadContext &context, const QString &s, TDate &aDate, const QString &aDateFormat,
                            int YearToUse);
    // The same, starting from the context's current order.
    static bool ConvertDate(TLoadContext &context, const QString &s, TDate &aDate, int YearToUse);
    static bool IsDate(TLoadContext &context, const QString &s);
    // IsDate, and the cell holds nothing but the date and perhaps a time of day.
    static bool IsDateCell(TLoadContext &context, const QString &s);
    // The context's preferred order as its list text, "m/d/y" when it names none.
    static const QString &GetCurrentDateFormat(const TLoadContext &context);
    // True when the confirmed order differs from the preferred one.
    static bool RescanNeeded(const TLoadContext &context);
    static void SetConfirmedAsPreferredDateFormat(TLoadContext &context);

    // --- Recognition in the default context ---

    static bool ConvertDate(const QString &s, TDate &aDate, const QString &aDateFormat, int YearToUse);
    static bool ConvertDate(const QString &s, TDate &aDate, int YearToUse);
    // ConvertDate without order and with year 0, the date discarded; ignorealphas has no effect.
    static bool IsDate(const QString &s, bool ignorealphas = false);
    static bool IsDateCell(const QString &s);
    // A date after leading words ("PAID ON 12/01/2020"); a year is required.
    static bool FindDate(const QString &s, TDate &d1);
    // The two dates of a range ("FROM 1/2/2020 TO 3/4/2020").
    static bool FindDateRange(const QString &s, TDate &d1, TDate &d2);
    // Two dates side by side in four words ("5 JAN 7 FEB" gives "5 JAN" and "7 FEB").
    static bool TwoDatesTogether(const QString &s, QString &d1, QString &d2);

    // --- Orders ---

    // "m/d/y", "d/m/y", "y/m/d" at indices 0, 1, 2.
    static const QStringList &GetDefaultDateFormats();
    // Index of the order named by the first letter of the text (m, d, y, any case), -1 when none; an empty
    // text stands for the preferred order.
    static int GetDateFormatIndex(const QString &aShortDateFormat);
    // Item i of list (nullptr: the order list); a negative i counts as 0, an i beyond the list gives "".
    static QString GetDateFormatByIndex(int i, const QStringList *list = nullptr);
    // The preferred order as its list text, "m/d/y" when it names none.
    static QString GetCurrentDateFormat();
    static QString PreferredDateFormat();
    static QString ConfirmedDateFormat();
    // Preferred := the list text of the order s names ("m/d/y" when none); confirmed := preferred.
    static void SetPreferredDateFormat(const QString &s);
    static void SetConfirmedDateFormat(const QString &s);
    static void SetConfirmedAsPreferredDateFormat();
    static bool RescanNeeded();

    // --- Separators ---

    // The default context's date separators; a copy, so callers may keep it across ConsiderDotAsSeparator.
    static QStringList GetDateSeparators();
    static void ConsiderDotAsSeparator(bool value);
    static bool IsDotConsideredAsSeparator();

    // --- Patterns and month names ---

    // "MM/DD/YYYY" becomes MM"/"DD"/"YYYY for rtl::formatDateTime: letters other than D, M, Y are quoted.
    static QString NormalizeDateFormat(const QString &s);
    // Month words of other languages become English ("1 janvier 2020" becomes "1 January 2020").
    static QString MonthToEnglish(const QString &s);
    // 1..12 for a word that begins an English or locale month name ("sep", "SEPT", "d\u00e9cembre"), 0 otherwise.
    static int LocateMonth(const QString &s);
    static bool HasMonth(const QString &s);

    // --- Current year (two-digit-year window) of the default context ---

    static int CurrentYear();
    static void SetCurrentYear(int y);
    // Current year := the calendar year of Clock.
    static void InitCurrentYear();

    // English names, independent of the locale.
    static const QStringList &EnglishLongMonthNames();
    static const QStringList &EnglishShortMonthNames();
    static const QStringList &EnglishLongDayNames();  // "MONDAY" ... "SUNDAY"
    static const QStringList &EnglishShortDayNames(); // "MON" ... "SUN"
};
