/*
 * Converts between TDate values (days from 30 December 1899, with the time of day as the
 * fraction), year/month/day parts and Qt dates, and formats them with the run-time pattern
 * letters. All day counting goes through QDate::daysTo and addDays from one epoch. Every path back
 * to parts runs through toQDateTime, so the rounding of the fraction and the rule for days before
 * the epoch apply in one place. formatDateTime reads names, separators and nested patterns from a
 * TFormatSettings, by default the shared one.
 */
#include "RtlDate.h"

#include <cmath>

#include "Clock.h"

namespace rtl {

namespace {
const QDate &epoch()
{
    static const QDate e(1899, 12, 30);
    return e;
}
constexpr double msecsPerDay = 86400000.0;

QString pad(int v, int width)
{
    return QString::number(v).rightJustified(width, u'0');
}
} // namespace

bool isLeapYear(int year)
{
    return QDate::isLeapYear(year);
}

int daysInMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool tryEncodeDate(int year, int month, int day, TDate &date)
{
    // Years must lie in 1..9999 and days are checked against daysInMonth, so 29 February 1900 is
    // refused.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;
    date = static_cast<double>(epoch().daysTo(QDate(year, month, day)));
    return true;
}

TDate encodeDate(int year, int month, int day)
{
    TDate d = 0;
    return tryEncodeDate(year, month, day, d) ? d : 0;
}

bool tryEncodeTime(int hour, int minute, int second, int msec, TDate &time)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    // Example: 06:00:00.000 gives 21600000 / 86400000 = 0.25.
    time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / msecsPerDay;
    return true;
}

TDate encodeTime(int hour, int minute, int second, int msec)
{
    TDate t = 0;
    return tryEncodeTime(hour, minute, second, msec, t) ? t : 0;
}

TDate combine(TDate date, TDate time)
{
    // Only the whole days of date and the size of time's fraction count. For a negative day the
    // time is subtracted: combine(-1, 0.25) is -1.25. trunc of a value in (-1, 0) is -0, which is
    // not below zero, so there the time is added.
    const double day = std::trunc(date);
    const double t = std::fabs(time - std::trunc(time));
    return day < 0 ? day - t : day + t;
}

TDate dateOf(TDate value)
{
    return std::trunc(value);
}

TDate timeOf(TDate value)
{
    return std::fabs(value - std::trunc(value));
}

QDate toQDate(TDate date)
{
    // 3e6 days lies beyond both 1 January of year 1 (-693593) and 31 December 9999 (2958465). The
    // check keeps addDays bounded and turns NaN and infinities into an invalid date.
    if (!std::isfinite(date) || std::fabs(date) > 3.0e6)
        return {};
    return epoch().addDays(static_cast<qint64>(std::trunc(date)));
}

QDateTime toQDateTime(TDate date)
{
    const QDate d = toQDate(date);
    if (!d.isValid())
        return {};
    // Rounds to the nearest millisecond; the carry below keeps fromMSecsSinceStartOfDay within one
    // day.
    qint64 ms = std::llround(timeOf(date) * msecsPerDay);
    QDate day = d;
    if (ms >= static_cast<qint64>(msecsPerDay)) { // 23:59:59.9996 rounds into the next day
        ms = 0;
        day = day.addDays(1);
    }
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

TDate fromQDate(const QDate &date)
{
    return date.isValid() ? static_cast<double>(epoch().daysTo(date)) : 0.0;
}

TDate fromQDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0;
    // Mirrors combine: 29 December 1899 06:00 gives day -1 and 0.25, so -1.25, which toQDateTime
    // reads back the same way.
    const double day = static_cast<double>(epoch().daysTo(dateTime.date()));
    const double t = dateTime.time().msecsSinceStartOfDay() / msecsPerDay;
    return day < 0 ? day - t : day + t;
}

void decodeDate(TDate date, int &year, int &month, int &day)
{
    // Goes through toQDateTime so that a fraction rounding up to midnight moves the date as well.
    // This keeps decodeDate consistent with decodeTime: 5.9999999999 decodes as day 6 at 00:00.
    const QDate d = toQDateTime(date).date();
    if (!d.isValid()) {
        year = month = day = 0;
        return;
    }
    year = d.year();
    month = d.month();
    day = d.day();
}

void decodeTime(TDate date, int &hour, int &minute, int &second, int &msec)
{
    const QDateTime dt = toQDateTime(date);
    // A value that cannot be decoded gives midnight, not an error.
    const QTime t = dt.isValid() ? dt.time() : QTime(0, 0);
    hour = t.hour();
    minute = t.minute();
    second = t.second();
    msec = t.msec();
}

TDate now()
{
    return fromQDateTime(Clock::now());
}

TDate today()
{
    // Takes the date part only, so the fraction is 0.
    return fromQDate(Clock::now().date());
}

QString formatDateTime(const QString &pattern, TDate value, const TFormatSettings &fs)
{
    int y, mo, d, h, mi, s, ms;
    decodeDate(value, y, mo, d);
    decodeTime(value, h, mi, s, ms);
    const QDate qd = toQDateTime(value).date();
    // Qt counts Monday as 1 and Sunday as 7; modulo 7 turns Sunday into 0, the index the
    // Sunday-first day lists expect.
    const int dow = qd.isValid() ? qd.dayOfWeek() % 7 : 0; // Sunday 0

    QString out;
    bool lastWasHour = false;
    // Counts the run at i of letters equal to c in either case, so "Mm" counts as two.
    auto count = [&](qsizetype i, QChar c) {
        qsizetype n = 0;
        while (i + n < pattern.size() && pattern[i + n].toUpper() == c)
            ++n;
        return n;
    };
    // An index out of range gives an empty name, e.g. month 0 from a value that did not decode.
    auto name = [](const QStringList &names, int index) {
        return index >= 0 && index < names.size() ? names[index] : QString();
    };

    for (qsizetype i = 0; i < pattern.size();) {
        const QChar raw = pattern[i];
        const QChar c = raw.toUpper();
        // Either quote mark opens a literal, which is copied without its quotes. An unclosed one
        // takes the rest of the pattern.
        if (raw == u'"' || raw == u'\'') {
            const qsizetype end = pattern.indexOf(raw, i + 1);
            out += pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        // am/pm and a/p copy the chosen half from the pattern itself and keep its letter case:
        // "AM/PM" at 15:00 gives "PM". Only ampm uses the settings' strings. An A that starts none
        // of these falls to the default case and is copied.
        if (c == u'A') {
            const QStringView rest = QStringView(pattern).mid(i);
            if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
                const QStringView src = rest.mid(h < 12 ? 0 : 3, 2);
                out += src.toString();
                i += 5;
                continue;
            }
            if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
                out += rest.mid(h < 12 ? 0 : 2, 1).toString();
                i += 3;
                continue;
            }
            if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
                out += h < 12 ? fs.TimeAMString : fs.TimePMString;
                i += 4;
                continue;
            }
        }
        const qsizetype n = count(i, c);
        bool hour = false;
        switch (c.unicode()) {
        case u'Y':
            // One or two letters give two digits (2024 gives "24"); three or more give four, and
            // the whole run is consumed.
            out += n <= 2 ? pad(y % 100, 2) : pad(y, 4);
            i += n;
            break;
        case u'M':
            // Directly after an hour, m means minutes. Otherwise at most four letters are taken:
            // in "mmmmm" the fifth starts a new run and prints the month number after the long
            // name.
            if (lastWasHour) {
                out += n == 1 ? QString::number(mi) : pad(mi, 2);
                i += std::min<qsizetype>(n, 2);
            } else {
                if (n == 1)
                    out += QString::number(mo);
                else if (n == 2)
                    out += pad(mo, 2);
                else if (n == 3)
                    out += name(fs.ShortMonthNames, mo - 1);
                else
                    out += name(fs.LongMonthNames, mo - 1);
                i += std::min<qsizetype>(n, 4);
            }
            break;
        case u'D':
            if (n == 1)
                out += QString::number(d);
            else if (n == 2)
                out += pad(d, 2);
            else if (n == 3)
                out += name(fs.ShortDayNames, dow);
            else if (n == 4)
                out += name(fs.LongDayNames, dow);
            else if (n == 5)
                out += formatDateTime(fs.ShortDateFormat, value, fs);
            else
                out += formatDateTime(fs.LongDateFormat, value, fs);
            // Five letters nest the short date pattern and six or more the long one, using the
            // same value and settings; at most six are consumed.
            i += std::min<qsizetype>(n, 6);
            break;
        case u'H':
            out += n == 1 ? QString::number(h) : pad(h, 2);
            i += std::min<qsizetype>(n, 2);
            hour = true;
            break;
        case u'N':
            out += n == 1 ? QString::number(mi) : pad(mi, 2);
            i += std::min<qsizetype>(n, 2);
            break;
        case u'S':
            out += n == 1 ? QString::number(s) : pad(s, 2);
            i += std::min<qsizetype>(n, 2);
            break;
        case u'Z':
            out += n < 3 ? QString::number(ms) : pad(ms, 3);
            i += std::min<qsizetype>(n, 3);
            break;
        case u'T':
            // t alone gives the short time pattern; tt or longer gives the long one.
            out += formatDateTime(n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, fs);
            i += std::min<qsizetype>(n, 2);
            break;
        case u'C':
            out += formatDateTime(fs.ShortDateFormat, value, fs);
            // Adds the long time only when there is a time part, so a date alone prints as the
            // short date.
            if (timeOf(value) != 0)
                out += u' ' + formatDateTime(fs.LongTimeFormat, value, fs);
            i += 1;
            break;
        case u'/':
            // Separators come from the settings, so "/" prints as '.' when the short date uses
            // dots.
            out += fs.DateSeparator;
            i += 1;
            break;
        case u':':
            out += fs.TimeSeparator;
            i += 1;
            break;
        default:
            out += raw;
            i += 1;
            break;
        }
        // Only h sets the flag, and only letters update it. Quoted literals and the am/pm forms
        // leave by continue before this step, so they keep it unchanged too.
        if (c.isLetter())
            lastWasHour = hour; // "hh:mm": separators between keep the minute reading
    }
    return out;
}

} // namespace rtl
