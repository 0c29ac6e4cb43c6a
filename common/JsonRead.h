#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Typed reads of JSON members. A member that is missing or of another kind counts as absent, so every
// decoder falls back to its documented default instead of failing.
class JsonRead {
public:
    // A number whose value is whole and fits in 64 bits (12 and 12.0, not 12.5 or 1e300).
    static std::optional<qint64> integer(const QJsonValue& value);
    static std::optional<qint64> integer(const QJsonObject& object, QStringView key);
    // Any finite number.
    static std::optional<double> number(const QJsonValue& value);
    static std::optional<double> number(const QJsonObject& object, QStringView key);
    // true/false, and also the numbers 1 and 0.
    static std::optional<bool> boolean(const QJsonValue& value);
    static std::optional<bool> boolean(const QJsonObject& object, QStringView key);
    static std::optional<QString> string(const QJsonObject& object, QStringView key);
    // The string, or empty when absent or of another kind.
    static QString stringOrEmpty(const QJsonObject& object, QStringView key);
    static std::optional<QJsonObject> object(const QJsonObject& object, QStringView key);
    static std::optional<QJsonArray> array(const QJsonObject& object, QStringView key);
    // An array all of whose elements are strings.
    static std::optional<QStringList> stringArray(const QJsonObject& object, QStringView key);
    // Parses text that must hold one JSON object; anything else (other kinds, bad syntax) is absent.
    static std::optional<QJsonObject> parseObject(const QByteArray& text);
};
