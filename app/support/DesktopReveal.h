#pragma once

#include <QString>

#include <functional>

// Shows files and folders in the desktop's file browser without waiting for it. When nothing can show
// them (no file manager, no xdg-open, or xdg-open finding no program for folders), `failed` is called on
// the main thread with the folder, so the caller can give the user its path instead.
class DesktopReveal {
public:
    using Failed = std::function<void(const QString& folder)>;

    // Asks the file manager to show `path` selected; opens its folder when no file manager answers.
    static void showItem(const QString& path, Failed failed = {});
    static void openFolder(const QString& path, Failed failed = {});
};
