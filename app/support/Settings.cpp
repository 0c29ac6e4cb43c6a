#include "support/Settings.h"

#include "support/Scheduler.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSettings>
#include <QThread>

#include <chrono>
#include <cmath>
#include <mutex>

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

// Every QSettings object reads the file again, so the preferences are read once into memory and the
// assignments wait there until a flush.
struct Store {
    std::mutex lock;
    bool loaded = false;
    QVariantMap values;
    // Assignments not in the file yet; nothing means removed.
    QMap<QString, std::optional<QVariant>> pending;
    // The scheduler that holds the pending flush, and when that flush is due on its clock.
    Scheduler* flushScheduler = nullptr;
    Scheduler::TaskId flushTask = 0;
    double flushDue = 0;
    const QCoreApplication* flushedAtExitOf = nullptr;

    void load() {
        if (loaded)
            return;
        const QSettings settings = open();
        for (const QString& key : settings.allKeys())
            values.insert(key, settings.value(key));
        loaded = true;
    }

    void write() {
        if (pending.isEmpty())
            return;
        QSettings settings = open();
        for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
            if (it.value())
                settings.setValue(it.key(), *it.value());
            else
                settings.remove(it.key());
        }
        pending.clear();
        settings.sync();
    }

    void assign(const QString& key, const std::optional<QVariant>& value) {
        pending.insert(key, value);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            write();
            return;
        }
        if (flushedAtExitOf != app) {
            qAddPostRoutine(&Settings::flush);
            flushedAtExitOf = app;
        }
        if (QThread::currentThread() == app->thread())
            scheduleFlush();
        else
            QMetaObject::invokeMethod(app, &Settings::flush, Qt::QueuedConnection);
    }

    // Main thread. A flush the scheduler still holds covers this assignment too; one overdue by far was
    // lost with a scheduler that went away (tests install their own).
    void scheduleFlush() {
        Scheduler& scheduler = Scheduler::instance();
        const double now = scheduler.monotonicSeconds();
        constexpr double delay = Settings::kFlushDelayMs / 1000.0;
        if (flushScheduler == &scheduler && now <= flushDue + delay)
            return;
        flushScheduler = &scheduler;
        flushDue = now + delay;
        flushTask = scheduler.schedule(std::chrono::milliseconds(Settings::kFlushDelayMs), &Settings::flush);
    }
};

Store& store() {
    static Store instance;
    return instance;
}

} // namespace

QVariant Settings::value(const QString& key) {
    Store& s = store();
    const std::lock_guard guard(s.lock);
    s.load();
    return s.values.value(key);
}

bool Settings::contains(const QString& key) {
    Store& s = store();
    const std::lock_guard guard(s.lock);
    s.load();
    return s.values.contains(key);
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

std::optional<QList<double>> Settings::numbers(const QString& key) {
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<double> numbers;
    for (const QVariant& each : stored.toList()) {
        if (!isNumber(each) || !std::isfinite(each.toDouble()))
            return std::nullopt;
        numbers.append(each.toDouble());
    }
    return numbers;
}

std::optional<bool> Settings::boolean(const QString& key) {
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::Bool)
        return std::nullopt;
    return stored.toBool();
}

void Settings::set(const QString& key, const QVariant& value) {
    Store& s = store();
    const std::lock_guard guard(s.lock);
    s.load();
    const auto stored = s.values.constFind(key);
    if (stored != s.values.cend() && stored->typeId() == value.typeId() && *stored == value)
        return;
    s.values.insert(key, value);
    s.assign(key, value);
}

void Settings::remove(const QString& key) {
    Store& s = store();
    const std::lock_guard guard(s.lock);
    s.load();
    if (!s.values.contains(key))
        return;
    s.values.remove(key);
    s.assign(key, std::nullopt);
}

void Settings::flush() {
    Store& s = store();
    const std::lock_guard guard(s.lock);
    // A flush made early leaves nothing waiting; a scheduler that went away took its task along.
    const QCoreApplication* app = QCoreApplication::instance();
    if (s.flushScheduler && s.flushScheduler == &Scheduler::instance() && app &&
        QThread::currentThread() == app->thread())
        s.flushScheduler->cancel(s.flushTask);
    s.flushScheduler = nullptr;
    s.write();
}

QString Settings::fileName() {
    return open().fileName();
}
