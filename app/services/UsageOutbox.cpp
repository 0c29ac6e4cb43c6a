#include "services/UsageOutbox.h"

#include "services/CredentialVault.h"
#include "services/DurableFile.h"
#include "services/OutboxCodec.h"
#include "services/SealedBox.h"
#include "support/Log.h"
#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

QString UsageOutbox::defaultStoragePath() {
    return Paths::dataFolder() + u"/usage-outbox.json"_s;
}

UsageOutbox::UsageOutbox(Api& api, std::optional<QString> storagePath, double retryDelaySeconds,
                         QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_storagePath(std::move(storagePath))
    , m_retryDelaySeconds(retryDelaySeconds) {
    load();
}

UsageOutbox::~UsageOutbox() {
    if (m_retry)
        Scheduler::instance().cancel(*m_retry);
    if (m_saveRetry)
        Scheduler::instance().cancel(*m_saveRetry);
}

void UsageOutbox::load() {
    if (!m_storagePath)
        return;
    // Temporary files of saves cut short by a crash are never read; they only take space.
    const QFileInfo target(*m_storagePath);
    QDir folder = target.absoluteDir();
    for (const QString& stale :
         folder.entryList({target.fileName() + u".tmp-*"_s}, QDir::Files | QDir::Hidden))
        folder.remove(stale);
    QFile file(*m_storagePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return;
    if (content.startsWith(kFilePrefix)) {
        const CredentialVault::Status key = loadKey();
        if (key == CredentialVault::Status::unavailable) {
            // The keyring may come later (started after us, unlocked later): the file waits for it.
            m_lockedFile = std::move(content);
            Log::write(u"heartbeat_queue_locked");
            return;
        }
        if (key == CredentialVault::Status::found) {
            if (std::optional<QByteArray> plain = SealedBox::open(content.mid(kFilePrefix.size()), *m_key))
                content = std::move(*plain);
        }
    }
    // Anything unreadable leaves the queue empty; the file stays until the next save replaces it.
    m_reports = OutboxCodec::decode(content).value_or(QList<Report>{});
}

void UsageOutbox::enqueue(const QString& token, const QString& sessionRef, qint64 seconds,
                          const QList<Api::LaneUsage>& lanes, Completion completion) {
    const bool reliable = m_api.supportsHeartbeatReceipts();
    for (qint64 left = seconds; left > 0;) {
        Report report{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                      token,
                      sessionRef,
                      std::min(kMaxReportSeconds, left),
                      lanes,
                      reliable};
        left -= report.seconds;
        m_completions.insert(report.id, completion);
        m_reports.append(std::move(report));
    }
    persist();
    resume();
}

void UsageOutbox::resume() {
    if (m_sending || m_retry || m_reports.isEmpty())
        return;
    const Report& head = m_reports.first();
    // A receipt report waits until the backend supports receipts again.
    if (head.reliable && !m_api.supportsHeartbeatReceipts())
        return;
    m_sending = true;
    const Report sending = head;
    send(sending);
}

QCoro::Task<> UsageOutbox::send(Report report) {
    QPointer<UsageOutbox> self(this);
    std::optional<Outcome> outcome;
    const std::optional<QString> reportId =
        report.reliable ? std::optional<QString>(report.id) : std::nullopt;
    try {
        outcome =
            co_await m_api.heartbeat(report.token, report.sessionRef, report.seconds, report.lanes, reportId);
    } catch (const ApiError& error) {
        outcome = error;
    }
    if (self)
        self->handle(report, *outcome);
}

void UsageOutbox::handle(const Report& report, const Outcome& outcome) {
    const ApiError* error = std::get_if<ApiError>(&outcome);
    if (!error) {
        finish(report, outcome, false);
        return;
    }
    const std::optional<QString> code = error->code();
    if (code == u"points_not_enough" || code == u"usage_limit_reached" || code == u"login_expired") {
        finish(report, outcome, true);
        return;
    }
    if (!report.reliable) {
        Log::write(u"heartbeat_legacy_failed");
        finish(report, outcome, false);
        return;
    }
    m_sending = false;
    Log::write(u"heartbeat_retry_pending", {{u"report_id"_s, report.id}});
    const auto delay = std::chrono::milliseconds(std::llround(m_retryDelaySeconds * 1000));
    m_retry = Scheduler::instance().schedule(delay, [this] {
        m_retry.reset();
        resume();
    });
}

void UsageOutbox::finish(const Report& report, const Outcome& outcome, bool discardSession) {
    m_reports.removeIf([&](const Report& queued) {
        return queued.id == report.id || (discardSession && queued.sessionRef == report.sessionRef);
    });
    const Completion completion = m_completions.take(report.id);
    if (discardSession) {
        QSet<QString> queued;
        for (const Report& left : std::as_const(m_reports))
            queued.insert(left.id);
        m_completions.removeIf([&](const auto& entry) { return !queued.contains(entry.key()); });
    }
    persist();
    if (completion)
        completion(outcome);
    m_sending = false;
    resume();
}

CredentialVault::Status UsageOutbox::loadKey() {
    if (m_key)
        return CredentialVault::Status::found;
    const CredentialVault::Lookup stored = CredentialVault::lookup(kKeyAccount);
    if (stored.status != CredentialVault::Status::found)
        return stored.status;
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.secret.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != SealedBox::kKeyBytes)
        return CredentialVault::Status::absent;
    m_key = decoded.decoded;
    return CredentialVault::Status::found;
}

bool UsageOutbox::createKey() {
    const std::optional<QByteArray> key = SealedBox::randomBytes(SealedBox::kKeyBytes);
    if (!key || !CredentialVault::write(QString::fromLatin1(key->toBase64()), kKeyAccount))
        return false;
    m_key = key;
    return true;
}

void UsageOutbox::mergeLockedFile() {
    const QByteArray sealed = *std::exchange(m_lockedFile, std::nullopt);
    // Without its key (the keyring has none now) the file can never be opened; the save replaces it.
    if (!m_key)
        return;
    const std::optional<QByteArray> plain = SealedBox::open(sealed.mid(kFilePrefix.size()), *m_key);
    const QList<Report> saved = OutboxCodec::decode(plain.value_or(QByteArray())).value_or(QList<Report>{});
    QSet<QString> queued;
    for (const Report& report : std::as_const(m_reports))
        queued.insert(report.id);
    // The saved reports are older than any made since the launch.
    QList<Report> merged;
    for (const Report& report : saved) {
        if (!queued.contains(report.id))
            merged.append(report);
    }
    Log::write(u"heartbeat_queue_unlocked", {{u"reports"_s, merged.size()}});
    m_reports = merged + m_reports;
}

void UsageOutbox::persist() {
    if (!m_storagePath)
        return;
    if (m_saveRetry)
        Scheduler::instance().cancel(*std::exchange(m_saveRetry, std::nullopt));
    QString error;
    if (!Paths::makePrivateFolder(QFileInfo(*m_storagePath).absolutePath(), &error)) {
        Log::write(u"heartbeat_queue_save_failed", {{u"reason"_s, error}});
        return;
    }
    // The file is never replaced before the key is known: it may hold reports not loaded yet.
    const CredentialVault::Status key = loadKey();
    if (key == CredentialVault::Status::unavailable) {
        saveLater(u"the keyring is not available; the saved queue is kept and this one waits in memory"_s);
        return;
    }
    if (m_lockedFile)
        mergeLockedFile();
    if (!m_key && !createKey()) {
        saveLater(u"the keyring did not store the outbox key"_s);
        return;
    }
    if (!saveSealed(&error))
        Log::write(u"heartbeat_queue_save_failed", {{u"reason"_s, error}});
}

void UsageOutbox::saveLater(const QString& reason) {
    Log::write(u"heartbeat_queue_save_failed", {{u"reason"_s, reason}});
    m_saveRetry = Scheduler::instance().schedule(kSaveRetry, [this] {
        m_saveRetry.reset();
        persist();
        resume();
    });
}

bool UsageOutbox::saveSealed(QString* error) {
    QList<Report> reliable;
    for (const Report& report : std::as_const(m_reports)) {
        if (report.reliable)
            reliable.append(report);
    }
    const std::optional<QByteArray> sealed = SealedBox::seal(OutboxCodec::encode(reliable), *m_key);
    if (!sealed) {
        *error = u"the outbox could not be encrypted"_s;
        return false;
    }
    return DurableFile::replace(*m_storagePath, kFilePrefix + *sealed, error);
}
