#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Form posts over HTTP. A name-value list is an ordered list of "name=value" texts.

// Posts the list as an HTML form and drops the answer. False on any failure (no connection, time-out, a status
// other than 2xx, an address that is not http or https).
bool DoHTTPPost(const QString &address, const QStringList &list);
// On success sets answer to the reply's body decoded as UTF-8; on failure leaves it unchanged.
bool DoHTTPPostResponse(const QString &address, const QStringList &list, QString &answer);
// The install report: app, version, cin, installed and os, in this order. Never fails towards its caller; an empty
// address sends nothing.
void DoFirstTimePost(const QString &address, const QString &app, const QString &version, const QString &machineId);

// Sets name to value in a name-value list (names compared without regard to case); an empty value removes the pair.
void setNameValue(QStringList &list, const QString &name, const QString &value);
// application/x-www-form-urlencoded: letters, digits and "*-._" stay, a blank becomes "+", every other byte of the
// UTF-8 form becomes "%" and two upper-case hex digits.
QByteArray formUrlEncode(const QString &text);
// name=value& for every pair, in list order.
QByteArray formBody(const QStringList &list);

// The platform the program was built for, as the report names it: "mac", "linux", "windows".
QString targetOsName();

// The longest a post may take before it is given up; 5000 ms unless a test sets less.
void setHttpPostTimeout(int milliseconds);
int httpPostTimeout();
