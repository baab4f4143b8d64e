#pragma once

#include <QDateTime>

// The one source of "now" and of the local zone's offset, so tests can fix both.
class Clock final
{
public:
    Clock() = delete;

    static QDateTime now();        // local time
    static int utcOffsetSeconds(); // offset of the local zone at the current moment
    static void setFixed(const QDateTime &localNow, int utcOffsetSeconds);
    static void reset();
};
