#include "records/MeetingRecord.h"

#include "records/MeetingFile.h"
#include "records/PlainRecord.h"
#include "support/DesktopReveal.h"
#include "support/Log.h"
#include "support/Paths.h"
#include "support/Scheduler.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

MeetingRecord::MeetingRecord() = default;

MeetingRecord::~MeetingRecord() {
    end();
}

QString MeetingRecord::folder() {
    return Paths::recordsFolder();
}

void MeetingRecord::revealFolder(DesktopReveal::Failed failed) {
    QString ignored;
    Paths::makePrivateFolder(folder(), &ignored);
    DesktopReveal::openFolder(folder(), std::move(failed));
}

QString MeetingRecord::currentFilePath() const {
    return m_text ? m_text->fileName() : QString();
}

QString MeetingRecord::safeCode(const QString& code) {
    static const QRegularExpression plain(u"^[a-z_]{1,16}$"_s);
    return plain.match(code).hasMatch() ? code : u"xx"_s;
}

void MeetingRecord::begin(const QString& mine, const QString& theirs, const QString& line) {
    end();
    Meeting meeting;
    meeting.started = Scheduler::instance().now().toLocalTime();
    meeting.mine = mine;
    meeting.theirs = theirs;
    meeting.line = line;
    m_pendingName =
        meeting.started.toString(u"yyyy-MM-dd HH-mm-ss"_s) + u' ' + safeCode(mine) + u'-' + safeCode(theirs);
    m_pending = meeting;
}

void MeetingRecord::heard(bool inbound) {
    std::optional<QDateTime>& heard = inbound ? m_heardInbound : m_heardOutbound;
    if (!heard)
        heard = Scheduler::instance().now();
}

void MeetingRecord::append(bool inbound, const QString& source, const QString& target, const QString& speaker,
                           const QString& language) {
    std::optional<QDateTime>& heard = inbound ? m_heardInbound : m_heardOutbound;
    const std::optional<QDateTime> began = std::exchange(heard, std::nullopt);
    if (source.isEmpty() && target.isEmpty())
        return;
    if (!m_record && !open())
        return;
    MeetingTurn turn;
    turn.inbound = inbound;
    turn.ended = Scheduler::instance().now().toLocalTime();
    // A turn heard before this run began is timed from its end only.
    turn.started = began && *began >= m_pending->started ? began->toLocalTime() : turn.ended;
    turn.startMs = std::max<qint64>(0, m_pending->started.msecsTo(turn.started));
    turn.endMs = std::max(turn.startMs, m_pending->started.msecsTo(turn.ended));
    turn.speaker = speaker;
    turn.language = language;
    turn.source = source;
    turn.target = target;
    // One write each, on the disk at once: a crash or a power cut loses at most the line being written. A
    // turn comes every few seconds at most, so the sync costs nothing that matters.
    write(*m_record, MeetingFile::turnLine(turn));
    write(*m_text, PlainRecord::block(turn).toUtf8());
}

bool MeetingRecord::open() {
    if (!m_pendingName || !m_pending)
        return false;
    auto fail = [this](const QString& reason) {
        Log::write(u"record_failed", {{u"reason"_s, reason}});
        m_record.reset();
        m_text.reset();
        m_pendingName.reset();
        return false;
    };
    // Transcripts are private: the folder and every file are the owner's alone.
    const QString dir = folder();
    QString error;
    if (!Paths::makePrivateFolder(dir, &error))
        return fail(error);
    // Two runs started in the same second would share a name; never empty an earlier record.
    QString stem = *m_pendingName;
    auto taken = [&dir](const QString& name) {
        return QFileInfo::exists(dir + u'/' + name + u".txt"_s) ||
               QFileInfo::exists(dir + u'/' + name + MeetingFile::kSuffix);
    };
    for (int n = 2; taken(stem); ++n)
        stem = *m_pendingName + u" ("_s + QString::number(n) + u')';
    auto create = [&dir, &stem](const QString& suffix, QString* error) -> std::unique_ptr<QFile> {
        auto file = std::make_unique<QFile>(dir + u'/' + stem + suffix);
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return file;
        *error = file->errorString();
        return nullptr;
    };
    m_record = create(MeetingFile::kSuffix, &error);
    if (!m_record)
        return fail(error);
    // Held while the run writes, so the Meetings view leaves this meeting's files where they are.
    ::flock(m_record->handle(), LOCK_EX | LOCK_NB);
    m_text = create(u".txt"_s, &error);
    if (!m_text) {
        m_record->remove();
        return fail(error);
    }
    write(*m_record, MeetingFile::headerLine(*m_pending));
    write(*m_text, PlainRecord::header(*m_pending).toUtf8());
    Log::write(u"record_started", {{u"file"_s, stem + u".txt"_s}});
    return true;
}

void MeetingRecord::write(QFile& file, const QByteArray& bytes) {
    // Errors are not reported: the run goes on, and the record may then miss a turn.
    file.write(bytes);
    if (file.flush())
        ::fdatasync(file.handle());
}

void MeetingRecord::end() {
    m_record.reset();
    m_text.reset();
    m_pending.reset();
    m_pendingName.reset();
    m_heardInbound.reset();
    m_heardOutbound.reset();
}
