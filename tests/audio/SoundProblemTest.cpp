#include "audio/SoundProblem.h"

#include "support/Localization.h"
#include "support/TextCatalog.h"

#include <gtest/gtest.h>
#include <pulse/def.h>
#include <pulse/error.h>

using namespace Qt::StringLiterals;

namespace {

using Device = SoundProblem::Device;
using Situation = SoundProblem::Situation;

struct ProblemCase {
    Device device;
    int serverCode;
    const char16_t* key;
};

class SoundProblemKeys : public testing::TestWithParam<ProblemCase> {};

TEST_P(SoundProblemKeys, EachSituationHasItsSentence) {
    const ProblemCase& c = GetParam();
    EXPECT_EQ(SoundProblem::key(c.device, SoundProblem::situationOf(c.serverCode)), QStringView(c.key))
        << pa_strerror(c.serverCode);
}

INSTANTIATE_TEST_SUITE_P(Situations, SoundProblemKeys,
                         testing::Values(
                             // The server stopped, was never there, or answers too late.
                             ProblemCase{Device::output, PA_ERR_CONNECTIONREFUSED, u"sound_server_down"},
                             ProblemCase{Device::microphone, PA_ERR_CONNECTIONTERMINATED,
                                         u"sound_server_down"},
                             ProblemCase{Device::virtualMicrophone, PA_ERR_TIMEOUT, u"sound_server_down"},
                             // "No such entity": the device went away (unplugged, its module unloaded).
                             ProblemCase{Device::output, PA_ERR_NOENTITY, u"output_gone"},
                             ProblemCase{Device::microphone, PA_ERR_NOENTITY, u"microphone_gone"},
                             ProblemCase{Device::virtualMicrophone, PA_ERR_NOENTITY, u"virtual_mic_gone"},
                             ProblemCase{Device::microphone, PA_ERR_KILLED, u"microphone_gone"},
                             // Anything else the server refused.
                             ProblemCase{Device::output, PA_ERR_ACCESS, u"output_failed"},
                             ProblemCase{Device::microphone, PA_ERR_NOTSUPPORTED, u"microphone_failed"},
                             ProblemCase{Device::virtualMicrophone, PA_ERR_INVALID, u"virtual_mic_failed"},
                             ProblemCase{Device::output, PA_ERR_UNKNOWN, u"output_failed"}));

TEST(SoundProblem, NoDeviceToStartWithHasItsOwnSentence) {
    EXPECT_EQ(SoundProblem::key(Device::output, Situation::missing), u"output_none");
    EXPECT_EQ(SoundProblem::key(Device::microphone, Situation::missing), u"microphone_none");
    EXPECT_EQ(SoundProblem::key(Device::virtualMicrophone, Situation::missing), u"driver_missing");
}

// Whatever the server says, the window shows a sentence of ours in the interface language, without the
// server's words.
TEST(SoundProblem, NoServerTextReachesTheWindow) {
    const UILang before = UILang::current();
    for (const UILang lang : UILang::allCases()) {
        UILang::setCurrent(lang);
        for (const Device device : {Device::output, Device::microphone, Device::virtualMicrophone}) {
            for (int code = PA_ERR_ACCESS; code < PA_ERR_MAX; ++code) {
                const QString serverText = QString::fromUtf8(pa_strerror(code));
                const QString shown = SoundProblem::message(device, code);
                const QStringView key = SoundProblem::key(device, SoundProblem::situationOf(code));
                ASSERT_FALSE(TextCatalog::find(key, lang).isNull()) << key.toString().toStdString();
                EXPECT_FALSE(shown.contains(serverText)) << shown.toStdString();
                EXPECT_FALSE(shown.contains(u"%@"_s)) << shown.toStdString();
            }
            const QString shown = SoundProblem::reported(device, Situation::serverDown, "Connection refused");
            EXPECT_FALSE(shown.contains(u"Connection refused"_s)) << shown.toStdString();
        }
    }
    UILang::setCurrent(before);
}

} // namespace
