#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The user's preferences (organisation and application "Orvanta"), stored as JSON so that each value
// keeps its kind. A typed read of a value stored with another kind yields nothing, as if absent.
// Safe from any thread. The file is read once; reads come from memory, so views may read preferences on
// every refresh. Assignments change memory at once and reach the file together, soon after (one write for
// a dragged slider, not one per step), and at the latest when the application object goes away.
class Settings {
public:
    static std::optional<QString> string(const QString& key);
    // A whole number (12 or 12.0).
    static std::optional<qint64> integer(const QString& key);
    static std::optional<double> number(const QString& key);
    // A list of finite numbers only.
    static std::optional<QList<double>> numbers(const QString& key);
    static std::optional<bool> boolean(const QString& key);
    static QVariant value(const QString& key);
    static bool contains(const QString& key);

    // Assigning the stored value again writes nothing.
    static void set(const QString& key, const QVariant& value);
    static void remove(const QString& key);
    // Writes the pending assignments now.
    static void flush();
    // How long an assignment waits for others before the file is written.
    static constexpr int kFlushDelayMs = 1000;
    // The settings file, for diagnostics and tests.
    static QString fileName();
};
