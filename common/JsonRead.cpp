#include "common/JsonRead.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

std::optional<qint64> JsonRead::integer(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 2^63 is exactly representable; anything at or beyond it would overflow the conversion.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(number) || std::floor(number) != number || number >= kLimit || number < -kLimit)
        return std::nullopt;
    // Qt keeps integers parsed without a fraction exactly; prefer that over the double.
    const qint64 exact = value.toInteger(std::numeric_limits<qint64>::min());
    if (exact != std::numeric_limits<qint64>::min() && static_cast<double>(exact) == number)
        return exact;
    return static_cast<qint64>(number);
}

std::optional<qint64> JsonRead::integer(const QJsonObject& object, QStringView key) {
    return integer(object.value(key));
}

std::optional<double> JsonRead::number(const QJsonValue& value) {
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

std::optional<double> JsonRead::number(const QJsonObject& object, QStringView key) {
    return number(object.value(key));
}

std::optional<bool> JsonRead::boolean(const QJsonValue& value) {
    if (value.isBool())
        return value.toBool();
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == 1.0)
            return true;
        if (number == 0.0)
            return false;
    }
    return std::nullopt;
}

std::optional<bool> JsonRead::boolean(const QJsonObject& object, QStringView key) {
    return boolean(object.value(key));
}

std::optional<QString> JsonRead::string(const QJsonObject& object, QStringView key) {
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QString JsonRead::stringOrEmpty(const QJsonObject& object, QStringView key) {
    return string(object, key).value_or(QString());
}

std::optional<QJsonObject> JsonRead::object(const QJsonObject& object, QStringView key) {
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QJsonArray> JsonRead::array(const QJsonObject& object, QStringView key) {
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

std::optional<QStringList> JsonRead::stringArray(const QJsonObject& object, QStringView key) {
    const auto values = array(object, key);
    if (!values)
        return std::nullopt;
    QStringList strings;
    strings.reserve(values->size());
    for (const auto& value : *values) {
        if (!value.isString())
            return std::nullopt;
        strings.append(value.toString());
    }
    return strings;
}

std::optional<QJsonObject> JsonRead::parseObject(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}
