#pragma once

#include <QString>

// Start at login, as an XDG autostart entry ($XDG_CONFIG_HOME/autostart/orvanta.desktop).
class LoginItem {
public:
    static bool isEnabled();
    // Writes or removes the entry; on failure returns false and sets `error` to a readable reason.
    static bool setEnabled(bool enabled, QString* error);
    static QString entryPath();
};
