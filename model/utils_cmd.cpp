// Small text helpers of the model and the formats: no-break spaces, FNV-1a hash, iif, join.
#include "utils_cmd.h"

#include <cstdint>

QString FixSpace(const QString &s)
{
    // Only U+00A0: U+C2A0 is a Hangul syllable, not the no-break space's UTF-8 bytes misread.
    QString r = s;
    r.replace(QChar(0x00A0), QChar(u' '));
    return r;
}

QString FNV1aHash(const QString &s)
{
    std::uint32_t hash = 2166136261u;
    for (const char byte : s.toUtf8()) {
        hash ^= static_cast<std::uint8_t>(byte);
        hash *= 16777619u;
    }
    return QString::number(hash);
}

int mymaxint(int a, int b)
{
    return b > a ? b : a;
}

QString iif(bool condition, const QString &whenTrue, const QString &whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

QString join(const QString &separator, const QStringList &items, TPrepareFunction prepare)
{
    QString result;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i)
            result += separator;
        result += prepare ? prepare(items[i]) : items[i];
    }
    return result;
}
