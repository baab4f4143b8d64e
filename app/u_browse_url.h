// Opens a web address in the user's default browser.
#pragma once

#include <QString>

// Opens a web address with the user's default browser. The address goes to the desktop as one URL, never through
// a shell, so quotes and blanks in it mean nothing special.
void BrowseURL(const QString &url);
