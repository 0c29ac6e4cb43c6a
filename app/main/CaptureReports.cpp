/*
 * Registers callbacks on the capture host that turn its reports into the model's hint, the failed
 * signal or a log line.
 */
#include "main/CaptureReports.h"

#include "audio/CaptureHost.h"
#include "control/AppModel.h"
#include "support/Log.h"
#include "translation/Translator.h"

#include <QPointer>

using namespace Qt::StringLiterals;

CaptureReports::CaptureReports(CaptureHost& capture, AppModel& model, const Translator& translator,
                               QObject* parent)
    : QObject(parent) {
    // The callbacks stay with the host, so those that use this object or the model check the
    // pointer first and do nothing once this object is gone.
    const QPointer<CaptureReports> self(this);
    capture.setOnLevel([self, &model](float level) {
        if (self && level > 0.001f)
            model.setCaptureHint(QString());
    });
    capture.setOnFailure([self, &translator](const QString& message) {
        if (self && translator.isRunning())
            Q_EMIT self->failed(message);
    });
    capture.setOnWarning([self, &model, &translator](const QString& message) {
        if (self && translator.isRunning())
            model.setCaptureHint(message);
    });
    capture.setOnEvent([](const QString& line) { Log::write(u"capture_event", {{u"line"_s, line}}); });
}
