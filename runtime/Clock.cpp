/*
 * Serves local time and the UTC offset from the system clock, unless setFixed has stored both,
 * which then answer every call until reset clears them.
 */
#include "Clock.h"

#include <optional>

namespace {
struct Fixed
{
    QDateTime now;
    int offset = 0;
};
std::optional<Fixed> &fixed()
{
    static std::optional<Fixed> f;
    return f;
}
} // namespace

QDateTime Clock::now()
{
    if (fixed())
        return fixed()->now;
    return QDateTime::currentDateTime();
}

int Clock::utcOffsetSeconds()
{
    if (fixed())
        return fixed()->offset;
    // Unfixed, the offset is that of the moment of the call.
    return QDateTime::currentDateTime().offsetFromUtc();
}

void Clock::setFixed(const QDateTime &localNow, int utcOffsetSeconds)
{
    fixed() = Fixed{localNow, utcOffsetSeconds};
}

void Clock::reset()
{
    fixed().reset();
}
