#include <QCoreApplication>
#ifdef ORVANTA_TEST_WIDGETS
#include <QApplication>
#endif
#ifndef ORVANTA_TEST_WITHOUT_KEYRING
#include "KeyringEnvironment.h"
#endif

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test process gets its own home and XDG folders and its own keyring, so preferences, logs, records,
// the outbox and stored tokens of one run never leak into another or into the user's own.
int main(int argc, char** argv) {
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/orvanta-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    const QByteArray root = QFile::encodeName(home.path());
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_STATE_HOME", root + "/state");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    // Offscreen, unless a test runs this program again on a real display (X11Display).
    const QByteArray platform = qgetenv("ORVANTA_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);

#ifdef ORVANTA_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
#ifndef ORVANTA_TEST_WITHOUT_KEYRING
    ::testing::AddGlobalTestEnvironment(new KeyringEnvironment);
#endif
    return RUN_ALL_TESTS();
}
