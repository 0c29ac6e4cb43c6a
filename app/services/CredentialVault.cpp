#include "services/CredentialVault.h"

#include "support/Log.h"

#include <QByteArray>
#include <QMutex>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// libsecret's headers use `signals` as an identifier; QT_NO_KEYWORDS keeps that harmless.
#include <libsecret/secret.h>

using namespace Qt::StringLiterals;

namespace {

const SecretSchema* schema() {
    // Matching by attributes only, so items written by any tool with the same attributes are found.
    static const SecretSchema made = {"orvanta.desktop.session",
                                      SECRET_SCHEMA_DONT_MATCH_NAME,
                                      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
    return &made;
}

// Shared between the waiting caller and the worker, which may outlive the wait.
template <typename Result> struct Call {
    std::mutex lock;
    std::condition_variable doneChanged;
    bool done = false;
    Result result{};
    GCancellable* cancellable = g_cancellable_new();
    ~Call() { g_object_unref(cancellable); }
};

QMutex callsLock;
bool unusable = false;

// Runs `work` on a worker thread and waits at most kCallLimit for it; nothing when it ran out of time or
// the keyring was already found unusable.
template <typename Result> std::optional<Result> bounded(std::function<Result(GCancellable*)> work) {
    QMutexLocker serial(&callsLock);
    if (unusable)
        return std::nullopt;
    auto call = std::make_shared<Call<Result>>();
    std::thread([call, work = std::move(work)] {
        Result result = work(call->cancellable);
        std::lock_guard guard(call->lock);
        call->result = std::move(result);
        call->done = true;
        call->doneChanged.notify_all();
    }).detach();
    std::unique_lock wait(call->lock);
    if (call->doneChanged.wait_for(wait, CredentialVault::kCallLimit, [&] { return call->done; }))
        return std::move(call->result);
    // The worker ends soon after the cancellation; its result is dropped.
    g_cancellable_cancel(call->cancellable);
    unusable = true;
    Log::write(u"keyring_unresponsive", {{u"reason"_s, u"no answer within the time limit"_s}});
    return std::nullopt;
}

void logFailure(QStringView event, GError* error) {
    if (!error)
        return;
    Log::write(event, {{u"reason"_s, QString::fromUtf8(error->message)}});
    g_error_free(error);
}

bool probeSecretService(GCancellable* cancellable) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error);
    if (!bus) {
        logFailure(u"keyring_unavailable", error);
        return false;
    }
    // Reading a property of the Secret Service proves that one is there and answers.
    constexpr int kProbeTimeoutMs = static_cast<int>(CredentialVault::kCallLimit.count() * 3 / 4);
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.freedesktop.Secret.Service", "Collections"), nullptr,
        G_DBUS_CALL_FLAGS_NONE, kProbeTimeoutMs, cancellable, &error);
    g_object_unref(bus);
    if (!reply) {
        logFailure(u"keyring_unavailable", error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

} // namespace

bool CredentialVault::hasStableIdentity() {
    static const bool available = bounded<bool>(probeSecretService).value_or(false);
    return available;
}

std::optional<QString> CredentialVault::read(const QString& account) {
    const QByteArray name = account.toUtf8();
    const std::optional<std::optional<QByteArray>> found =
        bounded<std::optional<QByteArray>>([name](GCancellable* cancellable) -> std::optional<QByteArray> {
            GError* error = nullptr;
            SecretValue* value = secret_password_lookup_binary_sync(schema(), cancellable, &error, "service",
                                                                    "orvanta.desktop.session", "account",
                                                                    name.constData(), nullptr);
            if (error)
                g_error_free(error);
            if (!value)
                return std::nullopt;
            gsize length = 0;
            const gchar* data = secret_value_get(value, &length);
            QByteArray bytes(data, static_cast<qsizetype>(length));
            secret_value_unref(value);
            return bytes;
        });
    if (!found || !*found || !(**found).isValidUtf8())
        return std::nullopt;
    return QString::fromUtf8(**found);
}

bool CredentialVault::write(const QString& secret, const QString& account) {
    const QByteArray name = account.toUtf8();
    const QByteArray data = secret.toUtf8();
    const QByteArray label = "Orvanta (" + name + ")";
    return bounded<bool>([name, data, label](GCancellable* cancellable) {
               GError* error = nullptr;
               const gboolean stored = secret_password_store_sync(
                   schema(), SECRET_COLLECTION_DEFAULT, label.constData(), data.constData(), cancellable,
                   &error, "service", "orvanta.desktop.session", "account", name.constData(), nullptr);
               if (error)
                   g_error_free(error);
               return stored == TRUE;
           })
        .value_or(false);
}

void CredentialVault::clear() {
    bounded<bool>([](GCancellable* cancellable) {
        GError* error = nullptr;
        const gboolean removed =
            secret_password_clear_sync(schema(), cancellable, &error, "service", "orvanta.desktop.session",
                                       "account", "access_token", nullptr);
        if (error)
            g_error_free(error);
        return removed == TRUE;
    });
}
