/*
 * Prefixes each line with the current time in the "tt" format; nothing is kept while no list is
 * attached.
 */
#include "applog.h"

#include "runtime/RtlDate.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QStringList *logList = nullptr;
}

void setLogList(QStringList *list)
{
    logList = list;
}

void log(const QString &text)
{
    if (logList)
        logList->append(rtl::formatDateTime(u"tt"_s, rtl::now()) + u':' + text);
}
