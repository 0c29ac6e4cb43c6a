// A real browser as the meeting program: Firefox ESR, headless, in a private profile that lets a local page
// play without a click, playing a half-scale tone. It is listed, captured at its level, muted and restored.
#include "CaptureTestKit.h"
#include "TestEnvironment.h"
#include "ToneAnalysis.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace CaptureTestKit;

namespace {

// False when the file cannot be opened or when fewer bytes were accepted than given.
bool writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

TEST(BrowserCapture, FirefoxIsListedCapturedAtItsLevelMutedAndRestored) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    if (QStandardPaths::findExecutable(u"firefox-esr"_s).isEmpty())
        GTEST_SKIP() << "firefox-esr is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString profile = folder.filePath(u"profile"_s);
    ASSERT_TRUE(QDir().mkpath(profile));
    ASSERT_TRUE(writeFile(profile + u"/user.js"_s, R"(user_pref("media.autoplay.default", 0);
user_pref("media.autoplay.blocking_policy", 0);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reporterEnabled", false);
user_pref("app.update.enabled", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
)"));
    // The page refers to the tone by a relative name, so the copy has to lie in the same folder as
    // page.html.
    ASSERT_TRUE(QFile::copy(toneFile(440), folder.filePath(u"tone.wav"_s)));
    ASSERT_TRUE(
        writeFile(folder.filePath(u"page.html"_s),
                  "<!doctype html><html><body><audio src=\"tone.wav\" autoplay loop></audio></body></html>"));

    // In a session of its own, so that every process Firefox starts goes with it.
    Child browser(u"setsid"_s, {u"firefox-esr"_s, u"--headless"_s, u"--no-remote"_s, u"--profile"_s, profile,
                                u"file://"_s + folder.filePath(u"page.html"_s)});
    // setsid makes the process the leader of a new group numbered by its pid. The negative number
    // sends the signal to that whole group, Firefox's helper processes included.
    const auto endBrowser = qScopeGuard([&] { ::kill(-static_cast<pid_t>(browser.pid()), SIGKILL); });
    // Far longer than the other waits, since a browser has to start with an empty profile before
    // it can play.
    ASSERT_TRUE(waitUntil([&] { return !sinksOfProcess(browser.pid()).isEmpty(); }, 90s))
        << "Firefox never played";
    // Remembered before anything is muted, as the place the stream must return to.
    const QString ownSink = sinksOfProcess(browser.pid()).value(0);
    const QString id = u"pid:%1"_s.arg(browser.pid());

    QProcess list;
    list.start(u"sh"_s, {u"-c"_s, u"'%1' --list; exit $?"_s.arg(hostPath())});
    ASSERT_TRUE(list.waitForFinished(10000));
    bool listed = false;
    // Output that does not parse gives an empty array, so it leaves listed false and fails below.
    for (const QJsonValue& entry : QJsonDocument::fromJson(list.readAllStandardOutput()).array())
        listed = listed || (entry[u"id"_s] == id && entry[u"active"_s] == true);
    EXPECT_TRUE(listed) << "Firefox is not listed as playing";

    {
        Host host({u"--target"_s, id, u"--mute-original"_s});
        ASSERT_TRUE(host.waitForEvent(u"\"format\""_s));
        EXPECT_TRUE(waitUntil([&] {
            return sinksOfProcess(browser.pid()).value(0).startsWith(u"orvanta_capture_"_s);
        })) << "not muted";
        host.collect(300ms);
        const std::vector<float> samples = ToneAnalysis::fromPcm16(host.collect(800ms));
        const double peak = ToneAnalysis::peak(samples.data(), static_cast<qint64>(samples.size()));
        // The difference in decibels from the half-scale tone: a peak of 0.5 gives 0, and the
        // limit of 1 dB admits about 0.446 to 0.561. A silent capture has peak 0, whose logarithm
        // is minus infinity, so it fails too.
        EXPECT_LT(std::fabs(20.0 * std::log10(peak / 0.5)), 1.0) << "captured peak " << peak;
        host.terminate();
        ASSERT_TRUE(host.waitForExit());
    }
    // Polled for up to two seconds, and the whole list is compared, so an additional stream
    // elsewhere also fails.
    EXPECT_TRUE(waitUntil([&] { return sinksOfProcess(browser.pid()) == QStringList{ownSink}; }, 2s))
        << "not restored to " << ownSink.toStdString();
}

} // namespace
