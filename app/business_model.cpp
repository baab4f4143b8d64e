// The product's definition: the name, version and install-report endpoint the identity starts with.
#include "business_model.h"

#include "app3.h"

using namespace Qt::Literals::StringLiterals;

// A set variable wins even when it is empty, which leaves the report with no endpoint.
QString installReportEndpoint()
{
    if (qEnvironmentVariableIsSet("QUORLIN_INSTALL_REPORT_URL"))
        return qEnvironmentVariable("QUORLIN_INSTALL_REPORT_URL");
    return QStringLiteral(QUORLIN_DEFAULT_INSTALL_REPORT_URL);
}

QString onlineHelpAddress()
{
    if (qEnvironmentVariableIsSet("QUORLIN_ONLINE_HELP_URL"))
        return qEnvironmentVariable("QUORLIN_ONLINE_HELP_URL");
    return QStringLiteral(QUORLIN_DEFAULT_ONLINE_HELP_URL);
}

// openIdentityAndSettings, when it runs, overwrites Version with the origin-suffixed text.
void initBusinessModel()
{
    MyApp().Name = u"Quorlin"_s;
    MyApp().Version = QStringLiteral(QUORLIN_VERSION);
    MyApp().installReportUrl = installReportEndpoint();
    MyApp().onlineHelpUrl = onlineHelpAddress();
}
