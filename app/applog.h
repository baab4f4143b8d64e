#pragma once

#include <QString>
#include <QStringList>

// A log hook: lines go to the attached list, if any. Nothing in the program attaches one.
void setLogList(QStringList *list);
void log(const QString &text);
