#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The user's preferences (organisation and application "Orvanta"), stored as JSON so that each value
// keeps its kind. A typed read of a value stored with another kind yields nothing, as if absent.
// Safe from any thread: every call uses its own QSettings over Qt's shared, locked cache.
class Settings {
public:
    static std::optional<QString> string(const QString& key);
    // A whole number (12 or 12.0).
    static std::optional<qint64> integer(const QString& key);
    static std::optional<double> number(const QString& key);
    static std::optional<bool> boolean(const QString& key);
    static QVariant value(const QString& key);
    static bool contains(const QString& key);

    // Written through at once, as every assignment of a preference is.
    static void set(const QString& key, const QVariant& value);
    static void remove(const QString& key);
    // The settings file, for diagnostics and tests.
    static QString fileName();
};
