#include "support/Settings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <cmath>

namespace {

bool readJson(QIODevice& device, QSettings::SettingsMap& map) {
    const QByteArray text = device.readAll();
    if (text.trimmed().isEmpty())
        return true;
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // A damaged file reads as empty preferences rather than blocking the application.
    if (!document.isObject())
        return true;
    map = document.object().toVariantMap();
    return true;
}

bool writeJson(QIODevice& device, const QSettings::SettingsMap& map) {
    return device.write(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Indented)) >= 0;
}

QSettings::Format jsonFormat() {
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

QSettings open() {
    return {jsonFormat(), QSettings::UserScope, QStringLiteral("Orvanta"), QStringLiteral("Orvanta")};
}

bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

QVariant Settings::value(const QString& key) {
    return open().value(key);
}

bool Settings::contains(const QString& key) {
    return open().contains(key);
}

std::optional<QString> Settings::string(const QString& key) {
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

std::optional<qint64> Settings::integer(const QString& key) {
    const QVariant stored = value(key);
    if (!isNumber(stored))
        return std::nullopt;
    const double number = stored.toDouble();
    if (!std::isfinite(number) || std::floor(number) != number || std::fabs(number) >= 9.2e18)
        return std::nullopt;
    return stored.toLongLong();
}

std::optional<double> Settings::number(const QString& key) {
    const QVariant stored = value(key);
    if (!isNumber(stored) || !std::isfinite(stored.toDouble()))
        return std::nullopt;
    return stored.toDouble();
}

std::optional<bool> Settings::boolean(const QString& key) {
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::Bool)
        return std::nullopt;
    return stored.toBool();
}

void Settings::set(const QString& key, const QVariant& value) {
    QSettings settings = open();
    settings.setValue(key, value);
    settings.sync();
}

void Settings::remove(const QString& key) {
    QSettings settings = open();
    settings.remove(key);
    settings.sync();
}

QString Settings::fileName() {
    return open().fileName();
}
