#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include "FormatSettings.h"

// Days since 30 December 1899, the time of day as the fraction; 0 is "no date". Before the epoch the
// integer part counts back and the fraction still adds the time: -1.25 is 29 December 1899 06:00.
using TDate = double;

namespace rtl {

bool tryEncodeDate(int year, int month, int day, TDate &date);
TDate encodeDate(int year, int month, int day); // 0 when the date does not exist
bool tryEncodeTime(int hour, int minute, int second, int msec, TDate &time);
TDate encodeTime(int hour, int minute, int second, int msec);
void decodeDate(TDate date, int &year, int &month, int &day);
void decodeTime(TDate date, int &hour, int &minute, int &second, int &msec);
// Date plus time with the run-time's rule for dates before the epoch.
TDate combine(TDate date, TDate time);
TDate dateOf(TDate value); // the day only
TDate timeOf(TDate value); // the fraction only, never negative

bool isLeapYear(int year);
int daysInMonth(int year, int month);

TDate fromQDate(const QDate &date);
TDate fromQDateTime(const QDateTime &dateTime);
QDate toQDate(TDate date);
QDateTime toQDateTime(TDate date);

TDate now();   // from the replaceable clock
TDate today(); // midnight of now()

// Run-time pattern letters, case-insensitive: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes after h),
// yy yyyy, h hh, n nn, s ss, z zzz, am/pm a/p ampm, c, t tt, "/" and ":" as the separators, quoted literals.
QString formatDateTime(const QString &pattern, TDate value, const TFormatSettings &fs = FormatSettings());

} // namespace rtl
