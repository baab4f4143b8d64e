#include "ParserCommons.h"

QString CleanupText(const QString &s)
{
    QString r = s;
    for (QChar &c : r) {
        if (c == QChar(0x00B7) || c == QChar(0x2022))
            c = u'-';
        else if (c == QChar(0x2018))
            c = u'\'';
    }
    return r;
}
