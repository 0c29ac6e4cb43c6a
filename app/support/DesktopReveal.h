#pragma once

#include <QString>

// Shows files and folders in the desktop's file browser without waiting for it.
class DesktopReveal {
public:
    // Asks the file manager to show `path` selected; opens its folder when no file manager answers.
    static void showItem(const QString& path);
    static void openFolder(const QString& path);
};
