#pragma once

#include <QDialog>

// Help and about: the version, where the documentation is, and the event log's folder with a button that
// opens it. Main thread only.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
    // The guide that came with this build, when it is on this computer.
    static QString guidePath();
};
