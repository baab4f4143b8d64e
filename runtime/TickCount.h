#pragma once

#include <functional>

#include <QtGlobal>

// The platform's millisecond tick: time since boot, wrapping at 32 bits. Replaceable, so tests fix it.
quint32 tickCount();
// nullptr brings back the platform's tick.
void setTickSource(std::function<quint32()> source);
