#pragma once

#include <QString>
#include <QStringList>

// The controller's questions as modal message boxes. Main thread only.
class MessageBoxAlert {
public:
    // Buttons in order, the first the accepting one (just OK when none); returns the chosen button's index.
    static int ask(const QString& message, const QString& informative, const QStringList& buttons);
};
