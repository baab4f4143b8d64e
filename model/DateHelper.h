#pragma once

#include <QString>
#include <QStringList>

#include "runtime/RtlDate.h"

// Date recognition and the process-wide date state: the preferred and the confirmed day-month-year order, the
// current year (two-digit-year window), StatementYear (dates written without a year) and whether "." separates
// date parts. GUI thread only.
class TDateHelper final
{
public:
    TDateHelper() = delete;

    // Unit start: current year and StatementYear from Clock, the preferred (and confirmed) order from the
    // locale's short date pattern, both lists dropped, the dot switch on. The program's main calls it first of
    // all modules; tests call it after fixing the clock and the format settings. The state is also set up this
    // way on first use when nobody called it.
    static void initialize();
    // Unit end: the state is dropped and StatementYear takes the clock's year again, so the next use starts the
    // unit as on first use. Tests call it to start clean.
    static void finalize();

    // The year given to dates written without one; the main window writes it directly.
    static int StatementYear;

    // --- Recognition ---

    // True when s holds a date; aDate receives it (13:00; midnight on or before 30 Dec 1899), 0 on false.
    // aDateFormat is the order tried first ("m/d/y", "d/m/y", "y/m/d"; empty: the preferred order). YearToUse is
    // the year for dates without one: 0 means StatementYear, below 1 refuses them. May confirm an order.
    static bool ConvertDate(const QString &s, TDate &aDate, const QString &aDateFormat, int YearToUse);
    // The same, starting from GetCurrentDateFormat().
    static bool ConvertDate(const QString &s, TDate &aDate, int YearToUse);
    // ConvertDate without order and with year 0, the date discarded; ignorealphas has no effect.
    static bool IsDate(const QString &s, bool ignorealphas = false);
    // IsDate, and the cell holds nothing but the date and perhaps a time of day ("2018-03-30T17:47:21 card" is
    // a date, but no date cell).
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
    // Calls of SetConfirmedDateFormat so far, also those that set the text already confirmed: a watch of whether
    // a test confirmed an order compares two of them.
    static quint64 ConfirmedDateFormatCalls();
    static void SetConfirmedAsPreferredDateFormat();
    // True when the confirmed order differs from the preferred one.
    static bool RescanNeeded();

    // --- Separators ---

    // The locale's date separator, "/", "-", "." (only while the dot switch is on) and "'", without repeats.
    // A copy: callers may keep it across ConsiderDotAsSeparator.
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

    // --- Current year (two-digit-year window) ---

    static int CurrentYear();
    static void SetCurrentYear(int y);
    // Current year := the calendar year of Clock.
    static void InitCurrentYear();

    // English names, independent of the locale.
    static const QStringList &EnglishLongMonthNames();
    static const QStringList &EnglishShortMonthNames();
    static const QStringList &EnglishLongDayNames();  // "MONDAY" ... "SUNDAY"
    static const QStringList &EnglishShortDayNames(); // "MON" ... "SUN"

private:
    static bool convertDateCell(const QString &s, TDate &aDate, const QString &aDateFormat, int YearToUse,
                                bool &wholeCell);
};
