#pragma once

#include <QProcess>
#include <QString>

// A private Xvfb for tests that need a real X11 display, and runs of the current test program on it: the
// test that owns the display starts a child run with the xcb platform, filtered to the tests that check
// the X11 behaviour; those tests skip themselves everywhere else.
class X11Display {
public:
    X11Display();
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    bool isRunning() const { return !m_name.isEmpty(); }
    // ":N"
    const QString& name() const { return m_name; }
    // Runs this program's tests matching `filter` on the display; their exit status, output in `output`.
    int runTests(const QString& filter, QString* output) const;
    // Whether this process is such a child run.
    static bool isChildRun();

private:
    QProcess m_server;
    QString m_name;
};
