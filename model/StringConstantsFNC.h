// The fixed texts of the messages the window shows: cannot open, cannot save, cannot copy.
#pragma once

#include <QStringView>

// The user messages; the window shows them as they are.
inline constexpr QStringView MsgCannotOpen =
    u"Cannot open the file. If you have it opened in Excel, please close there and try again.";
inline constexpr QStringView MsgCannotSave = u"Cannot save to this file";
inline constexpr QStringView MsgCannotCopy = u"Cannot copy to clipboard";
