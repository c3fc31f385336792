// Texts of the string table as Qt strings. The table is UTF-8; every text a
// window shows is converted here, on purpose (QT_NO_CAST_FROM_ASCII is on).
#pragma once

#include <QString>

#include <algorithm>

#include "admin/AdminRules.h"
#include "session/SessionInfo.h"

namespace vantelsor::ui {

inline QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A pattern of the table with two bounds filled in ("%d至%d字符" with 4, 16).
inline QString Text(const char* pattern, int low, int high) {
    return QString::fromStdString(rules::Format(pattern, low, high));
}

// The logged-in user's name, as the session record keeps it (ANSI bytes).
inline QString UserNameOf(const SessionInfo& info) {
    return QString::fromLocal8Bit(reinterpret_cast<const char*>(info.userName.data()),
                                  std::min<int>(info.userNameLength, int(info.userName.size())));
}

}  // namespace vantelsor::ui
