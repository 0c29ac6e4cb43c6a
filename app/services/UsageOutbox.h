#pragma once

#include "services/Api.h"
#include "services/CredentialVault.h"
#include "services/UsageReport.h"
#include "support/Scheduler.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

// The queue of usage heartbeats. Usage is split into reports of at most 120 s that are sent one at a time,
// oldest first. With receipts on, a report carries its id as a receipt, is retried every retryDelay with
// the same id until the backend takes it or refuses it for good, and is kept in an encrypted file so it
// survives a restart. Without receipts a report gets one attempt and lives in memory only.
// The file's key lives in the keyring, which may be missing or silent for a while: the file is then left
// as it is (its reports are merged into the queue once the key can be read) and the queue waits in memory,
// saved again every kSaveRetry until the keyring answers.
// Everything runs on the main thread.
class UsageOutbox final : public QObject {
    Q_OBJECT
public:
    using Report = UsageReport;
    using Outcome = std::variant<Api::Heartbeat, ApiError>;
    using Completion = std::function<void(const Outcome&)>;

    static constexpr qint64 kMaxReportSeconds = UsageReport::kMaxSeconds;
    static constexpr std::chrono::seconds kSaveRetry{10};
    static inline const QByteArray kFilePrefix = QByteArrayLiteral("OVQ1");
    static inline const QString kKeyAccount = QStringLiteral("usage_queue_key");

    // The application's queue: $XDG_DATA_HOME/Orvanta/usage-outbox.json, retried after 5 s.
    static QString defaultStoragePath();
    static constexpr double kDefaultRetryDelaySeconds = 5.0;

    // Sends through `api`, which outlives the outbox. Loads the saved queue from `storagePath` (nothing is
    // saved when absent).
    UsageOutbox(Api& api, std::optional<QString> storagePath, double retryDelaySeconds,
                QObject* parent = nullptr);
    ~UsageOutbox() override;

    // Queues `seconds` of use in reports of at most 120 s and starts sending. `completion` is called once per
    // report made here with its outcome, except for reports dropped with their session.
    void enqueue(const QString& token, const QString& sessionRef, qint64 seconds,
                 const QList<Api::LaneUsage>& lanes, Completion completion);
    // Sends the head of the queue unless a report is in flight, a retry is pending or the head waits for
    // receipts to be supported. Also called after every successful configuration refresh.
    void resume();

    const QList<Report>& reports() const { return m_reports; }
    bool isSending() const { return m_sending; }
    bool isRetryPending() const { return m_retry.has_value(); }
    const std::optional<QString>& storagePath() const { return m_storagePath; }

private:
    void load();
    // Takes a copy before its first suspension (see Api on GCC 12 and coroutine arguments).
    QCoro::Task<> send(Report report);
    void handle(const Report& report, const Outcome& outcome);
    void finish(const Report& report, const Outcome& outcome, bool discardSession);
    void persist();
    void saveLater(const QString& reason);
    bool saveSealed(QString* error);
    // Reads the file key unless it is known already; `found` once it is known.
    CredentialVault::Status loadKey();
    // Makes a new key and stores it in the keyring; false when the keyring did not take it.
    bool createKey();
    void mergeLockedFile();

    Api& m_api;
    QList<Report> m_reports;
    QHash<QString, Completion> m_completions;
    std::optional<QString> m_storagePath;
    double m_retryDelaySeconds;
    bool m_sending = false;
    std::optional<Scheduler::TaskId> m_retry;
    std::optional<Scheduler::TaskId> m_saveRetry;
    // Read once for the life of the outbox, stored when made.
    std::optional<QByteArray> m_key;
    // The saved file, kept unread while the keyring cannot give its key.
    std::optional<QByteArray> m_lockedFile;
};
