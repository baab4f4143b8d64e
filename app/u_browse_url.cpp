// Opens a web address in the user's default browser.
#include "u_browse_url.h"

#include <QDesktopServices>
#include <QUrl>

void BrowseURL(const QString &url)
{
    QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}
