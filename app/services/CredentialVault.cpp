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

using Status = CredentialVault::Status;

// Shared between the waiting caller and the worker, which may outlive the wait.
struct Completion {
    std::mutex lock;
    std::condition_variable doneChanged;
    bool done = false;
};

QMutex callsLock;
// A call that ran out of time and whose worker still waits for the keyring (guarded by callsLock).
std::shared_ptr<Completion> unanswered;

// Runs `work` on a worker thread and waits at most kCallLimit for it; nothing when it ran out of time or
// an earlier call is still waiting for the keyring's answer.
template <typename Result> std::optional<Result> bounded(std::function<Result()> work) {
    QMutexLocker serial(&callsLock);
    if (unanswered) {
        const std::lock_guard guard(unanswered->lock);
        if (!unanswered->done)
            return std::nullopt;
    }
    unanswered.reset();
    auto completion = std::make_shared<Completion>();
    auto result = std::make_shared<std::optional<Result>>();
    std::thread([completion, result, work = std::move(work)] {
        Result value = work();
        const std::lock_guard guard(completion->lock);
        *result = std::move(value);
        completion->done = true;
        completion->doneChanged.notify_all();
    }).detach();
    std::unique_lock wait(completion->lock);
    if (completion->doneChanged.wait_for(wait, CredentialVault::kCallLimit, [&] { return completion->done; }))
        return std::move(*result);
    // The worker keeps waiting (D-Bus ends a call after its own time-out, a prompt ends when answered); its
    // late result is dropped.
    unanswered = completion;
    Log::write(u"keyring_unresponsive", {{u"reason"_s, u"no answer within the time limit"_s}});
    return std::nullopt;
}

// Logs a failure the keyring reported; true when there was one.
bool failed(GError* error) {
    if (!error)
        return false;
    Log::write(u"keyring_unavailable", {{u"reason"_s, QString::fromUtf8(error->message)}});
    g_error_free(error);
    return true;
}

// Whether an item of `account` exists but is locked: libsecret then reports no item and no error once
// the unlock prompt failed or was dismissed. True also when that cannot be told.
bool lockedItemExists(const QByteArray& account) {
    GHashTable* attributes = secret_attributes_build(schema(), "service", "orvanta.desktop.session",
                                                     "account", account.constData(), nullptr);
    GError* error = nullptr;
    GList* items =
        secret_service_search_sync(nullptr, schema(), attributes, SECRET_SEARCH_ALL, nullptr, &error);
    g_hash_table_unref(attributes);
    if (failed(error))
        return true;
    bool locked = false;
    for (GList* item = items; item; item = item->next)
        locked = locked || secret_item_get_locked(SECRET_ITEM(item->data));
    g_list_free_full(items, g_object_unref);
    if (locked)
        Log::write(u"keyring_unavailable", {{u"reason"_s, u"the item is locked"_s}});
    return locked;
}

struct RawLookup {
    Status status = Status::unavailable;
    QByteArray data;
};

} // namespace

CredentialVault::Lookup CredentialVault::lookup(const QString& account) {
    const QByteArray name = account.toUtf8();
    const RawLookup found =
        bounded<RawLookup>([name] {
            GError* error = nullptr;
            SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, &error, "service",
                                                                    "orvanta.desktop.session", "account",
                                                                    name.constData(), nullptr);
            if (failed(error)) {
                if (value)
                    secret_value_unref(value);
                return RawLookup{};
            }
            if (!value)
                return RawLookup{lockedItemExists(name) ? Status::unavailable : Status::absent, {}};
            gsize length = 0;
            const gchar* data = secret_value_get(value, &length);
            RawLookup made{Status::found, QByteArray(data, static_cast<qsizetype>(length))};
            secret_value_unref(value);
            return made;
        }).value_or(RawLookup{});
    if (found.status != Status::found)
        return {found.status, {}};
    if (!found.data.isValidUtf8())
        return {Status::absent, {}};
    return {Status::found, QString::fromUtf8(found.data)};
}

std::optional<QString> CredentialVault::read(const QString& account) {
    Lookup found = lookup(account);
    if (found.status != Status::found)
        return std::nullopt;
    return std::move(found.secret);
}

bool CredentialVault::write(const QString& secret, const QString& account) {
    const QByteArray name = account.toUtf8();
    const QByteArray data = secret.toUtf8();
    const QByteArray label = "Orvanta (" + name + ")";
    return bounded<bool>([name, data, label] {
               GError* error = nullptr;
               const gboolean stored = secret_password_store_sync(
                   schema(), SECRET_COLLECTION_DEFAULT, label.constData(), data.constData(), nullptr, &error,
                   "service", "orvanta.desktop.session", "account", name.constData(), nullptr);
               return !failed(error) && stored == TRUE;
           })
        .value_or(false);
}

CredentialVault::Status CredentialVault::remove(const QString& account) {
    const QByteArray name = account.toUtf8();
    return bounded<Status>([name] {
               GError* error = nullptr;
               const gboolean removed =
                   secret_password_clear_sync(schema(), nullptr, &error, "service", "orvanta.desktop.session",
                                              "account", name.constData(), nullptr);
               if (failed(error))
                   return Status::unavailable;
               if (removed == TRUE)
                   return Status::found;
               return lockedItemExists(name) ? Status::unavailable : Status::absent;
           })
        .value_or(Status::unavailable);
}

CredentialVault::Status CredentialVault::clear() {
    return remove(kTokenAccount);
}
