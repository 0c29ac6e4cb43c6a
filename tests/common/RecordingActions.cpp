#include "RecordingActions.h"

using namespace Qt::StringLiterals;

namespace {
QString flag(bool value) {
    return value ? u"true"_s : u"false"_s;
}
} // namespace

void RecordingActions::appStart(bool twoWay) {
    calls.append(u"start:"_s + flag(twoWay));
}

void RecordingActions::appStop() {
    calls.append(u"stop"_s);
}

void RecordingActions::appRestartIfRunning() {
    calls.append(u"restart"_s);
}

void RecordingActions::appRestore() {
    calls.append(u"restore"_s);
}

void RecordingActions::appOpenLog() {
    calls.append(u"log"_s);
}

void RecordingActions::appRefreshSources() {
    calls.append(u"sources"_s);
}

void RecordingActions::appSetSubtitleVisible(bool visible) {
    calls.append(u"subtitles:"_s + flag(visible));
}

void RecordingActions::appSetSubtitleLocked(bool locked) {
    calls.append(u"locked:"_s + flag(locked));
}

void RecordingActions::appClearSubtitles() {
    calls.append(u"clear"_s);
}

void RecordingActions::appDidLogin() {
    calls.append(u"login"_s);
}

void RecordingActions::appLogout() {
    calls.append(u"logout"_s);
}

void RecordingActions::appPresentWindow() {
    calls.append(u"present"_s);
}

void RecordingActions::appShowMeetings() {
    calls.append(u"meetings"_s);
}

void RecordingActions::appSelectMode(const QString& rawValue) {
    calls.append(u"mode:"_s + rawValue);
}

void RecordingActions::appToggleLoginItem() {
    calls.append(u"login-item"_s);
}

void RecordingActions::appQuit() {
    calls.append(u"quit"_s);
}
