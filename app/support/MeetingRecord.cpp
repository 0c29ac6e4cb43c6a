#include "support/MeetingRecord.h"

#include "support/DesktopReveal.h"
#include "support/Localization.h"
#include "support/Log.h"
#include "support/Paths.h"
#include "support/Scheduler.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

MeetingRecord::MeetingRecord() = default;

MeetingRecord::~MeetingRecord() {
    end();
}

QString MeetingRecord::folder() {
    return Paths::recordsFolder();
}

void MeetingRecord::revealFolder() {
    QString ignored;
    Paths::makePrivateFolder(folder(), &ignored);
    DesktopReveal::openFolder(folder());
}

QString MeetingRecord::currentFilePath() const {
    return m_handle ? m_handle->fileName() : QString();
}

QString MeetingRecord::safeCode(const QString& code) {
    static const QRegularExpression plain(u"^[a-z_]{1,16}$"_s);
    return plain.match(code).hasMatch() ? code : u"xx"_s;
}

void MeetingRecord::begin(const QString& mine, const QString& theirs, const QString& line) {
    end();
    const QDateTime started = Scheduler::instance().now().toLocalTime();
    m_pendingName = started.toString(u"yyyy-MM-dd HH-mm-ss"_s) + u' ' + safeCode(mine) + u'-' +
                    safeCode(theirs) + u".txt"_s;
    const QLocale locale = QLocale::system();
    // Long date and the time with seconds, without the time zone a long time format would add.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(u"\\s*t+\\s*"_s));
    const QString when = locale.toString(started.date(), QLocale::LongFormat) + u' ' +
                         locale.toString(started.time(), timeFormat.trimmed());
    m_pendingHeader = u"Orvanta — "_s + languageName(mine) + u" ⇄ "_s + languageName(theirs) + u" · "_s +
                      line + u'\n' + when + u"\n\n"_s;
}

void MeetingRecord::append(bool inbound, const QString& source, const QString& target) {
    if (source.isEmpty() && target.isEmpty())
        return;
    if (!m_handle && !open())
        return;
    const QString stamp = Scheduler::instance().now().toLocalTime().toString(u"HH:mm:ss"_s);
    writeText(u'[' + stamp + u"] "_s + (inbound ? L(u"them") : L(u"me")) + u'\n' + target + u'\n' + source +
              u"\n\n"_s);
}

bool MeetingRecord::open() {
    if (!m_pendingName || !m_pendingHeader)
        return false;
    auto fail = [this](const QString& reason) {
        Log::write(u"record_failed", {{u"reason"_s, reason}});
        m_pendingName.reset();
        return false;
    };
    // Transcripts are private: the folder and every file are the owner's alone.
    const QString dir = folder();
    QString error;
    if (!Paths::makePrivateFolder(dir, &error))
        return fail(error);
    // Two runs started in the same second would share a name; never empty an earlier record.
    QString name = *m_pendingName;
    const QString stem = name.chopped(4);
    for (int n = 2; QFileInfo::exists(dir + u'/' + name); ++n)
        name = stem + u" ("_s + QString::number(n) + u").txt"_s;
    auto file = std::make_unique<QFile>(dir + u'/' + name);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(file->errorString());
    m_handle = std::move(file);
    const QString header = *m_pendingHeader;
    m_pendingHeader.reset();
    writeText(header);
    Log::write(u"record_started", {{u"file"_s, name}});
    return true;
}

void MeetingRecord::writeText(const QString& text) {
    if (!m_handle)
        return;
    m_handle->write(text.toUtf8());
    m_handle->flush();
}

void MeetingRecord::end() {
    if (m_handle)
        m_handle->close();
    m_handle.reset();
    m_pendingHeader.reset();
    m_pendingName.reset();
}
