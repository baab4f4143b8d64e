// Small text helpers of the model and the formats: no-break spaces, FNV-1a hash, iif, join.
#pragma once

#include <QString>
#include <QStringList>

using TPrepareFunction = QString (*)(const QString &s);

// No-break spaces become plain spaces; nothing else changes.
QString FixSpace(const QString &s);
// 32-bit FNV-1a over the UTF-8 bytes, as unsigned decimal text.
QString FNV1aHash(const QString &s);
int mymaxint(int a, int b);
QString iif(bool condition, const QString &whenTrue, const QString &whenFalse);
QString join(const QString &separator, const QStringList &items, TPrepareFunction prepare = nullptr);
