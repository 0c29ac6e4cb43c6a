#pragma once

#include <QObject>
#include <QString>

class AppModel;
class CaptureHost;
class Translator;

// What the capture host tells, turned into what the user sees: sound heard clears the hint that nothing is,
// a warning while translating becomes that hint, a failure while translating is reported (failed), and
// every event line goes to the log. Main thread only (the host calls these back there).
class CaptureReports final : public QObject {
    Q_OBJECT
public:
    // All three outlive this.
    CaptureReports(CaptureHost& capture, AppModel& model, const Translator& translator,
                   QObject* parent = nullptr);

Q_SIGNALS:
    void failed(const QString& message);
};
