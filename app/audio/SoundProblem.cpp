/*
 * Sorts libpulse error codes into situations and picks, for a device and a situation, the
 * localization key of the sentence to show. key() alone makes that choice: message() looks the key
 * up at once, reported() first logs it with the server's text. No state is kept between calls.
 */
#include "audio/SoundProblem.h"

#include "support/Localization.h"
#include "support/Log.h"

#include <pulse/def.h>

using namespace Qt::StringLiterals;

// Never answers missing: PA_ERR_NOENTITY counts as gone, so a caller that found no device to begin
// with passes missing itself.
SoundProblem::Situation SoundProblem::situationOf(int serverCode) {
    switch (serverCode) {
    case PA_ERR_CONNECTIONREFUSED:
    case PA_ERR_CONNECTIONTERMINATED:
    case PA_ERR_TIMEOUT:
    case PA_ERR_PROTOCOL:
    case PA_ERR_BADSTATE:
        return Situation::serverDown;
    case PA_ERR_NOENTITY:
    case PA_ERR_KILLED:
    case PA_ERR_NODATA:
        return Situation::gone;
    default:
        return Situation::failed;
    }
}

QStringView SoundProblem::key(Device device, Situation situation) {
    // Asked before the device, since one sentence about the server serves all three devices.
    if (situation == Situation::serverDown)
        return u"sound_server_down";
    switch (device) {
    case Device::output:
        return situation == Situation::missing ? u"output_none"
               : situation == Situation::gone  ? u"output_gone"
                                               : u"output_failed";
    case Device::microphone:
        return situation == Situation::missing ? u"microphone_none"
               : situation == Situation::gone  ? u"microphone_gone"
                                               : u"microphone_failed";
    case Device::virtualMicrophone:
        return situation == Situation::missing ? u"driver_missing"
               : situation == Situation::gone  ? u"virtual_mic_gone"
                                               : u"virtual_mic_failed";
    }
    return u"sound_server_down";
}

QString SoundProblem::message(Device device, Situation situation) {
    return L(key(device, situation));
}

QString SoundProblem::reported(Device device, Situation situation, const std::string& serverText) {
    const QStringView messageKey = key(device, situation);
    // The log gets the key instead of the translated sentence, so entries do not depend on the
    // user's language.
    Log::write(u"sound_problem",
               {{u"message"_s, messageKey.toString()}, {u"detail"_s, QString::fromStdString(serverText)}});
    return L(messageKey);
}
