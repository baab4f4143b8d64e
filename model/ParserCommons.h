#pragma once

#include <QString>

// "·" and "•" become "-", "‘" becomes "'"; every text the transaction record stores passes through here.
QString CleanupText(const QString &s);
