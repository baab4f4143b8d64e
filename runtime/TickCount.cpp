#include "TickCount.h"

#include <QElapsedTimer>

namespace {
std::function<quint32()> &tickSource()
{
    static std::function<quint32()> source;
    return source;
}
} // namespace

quint32 tickCount()
{
    if (const auto &source = tickSource())
        return source();
    // The monotonic clock's reference is the boot, as with the tick the Windows-born run-time reads.
    QElapsedTimer timer;
    timer.start();
    return quint32(quint64(timer.msecsSinceReference()));
}

void setTickSource(std::function<quint32()> source)
{
    tickSource() = std::move(source);
}
