#pragma once

#include <QString>

class QWidget;

// Says that no file manager could open a folder and gives its path to select or copy instead. Main thread
// only.
class FolderNotice {
public:
    // A window-modal box over `parent` (application-modal without one), closed by the user.
    static void show(QWidget* parent, const QString& folder);
};
