// The product's definition: the name, version and install-report endpoint the identity starts with.
#pragma once

#include <QString>

// The product's definition: gives the identity its name, version and install-report endpoint at start-up.
void initBusinessModel();

// The endpoint of the install report: the environment variable QUORLIN_INSTALL_REPORT_URL when it is set (even
// empty, which turns the report off), else the build's default; empty means that nothing is sent.
QString installReportEndpoint();

// The support page that Help > Online Help opens: QUORLIN_ONLINE_HELP_URL from the environment when it is set (even
// empty, which turns the menu item off), else the build's default.
QString onlineHelpAddress();
