#include "server/mail/SmtpMailer.h"

#include "common/RandomToken.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cstring>
#include <curl/curl.h>

using namespace Qt::StringLiterals;

namespace {
struct Text {
    QString subject;
    QString body; // %1 = code, %2 = minutes
};

const Text& textFor(const QString& language) {
    static const QHash<QString, Text> texts{
        {u"en"_s,
         {u"Your Orvanta sign-in code"_s, u"Your Orvanta sign-in code is %1. It is valid for %2 minutes."_s}},
        {u"zh"_s, {u"Orvanta 登录验证码"_s, u"你的 Orvanta 登录验证码是 %1，%2 分钟内有效。"_s}},
        {u"zh_tw"_s, {u"Orvanta 登入驗證碼"_s, u"你的 Orvanta 登入驗證碼是 %1，%2 分鐘內有效。"_s}},
        {u"ja"_s,
         {u"Orvanta のサインインコード"_s, u"Orvanta のサインインコードは %1 です。%2 分間有効です。"_s}},
        {u"ko"_s, {u"Orvanta 로그인 코드"_s, u"Orvanta 로그인 코드는 %1 입니다. %2분 동안 유효합니다."_s}},
        {u"vi"_s,
         {u"Mã đăng nhập Orvanta"_s, u"Mã đăng nhập Orvanta của bạn là %1. Mã có hiệu lực trong %2 phút."_s}},
    };
    const auto found = texts.constFind(language);
    return found != texts.constEnd() ? *found : *texts.constFind(u"en"_s);
}

// The bare address of "Name <address>" or of a plain address.
QString envelopeAddress(const QString& from) {
    static const QRegularExpression angled(u"<([^<>]+)>\\s*$"_s);
    const QRegularExpressionMatch match = angled.match(from);
    return match.hasMatch() ? match.captured(1).trimmed() : from.trimmed();
}

QByteArray encodedHeader(const QString& text) {
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

struct Upload {
    const QByteArray* data;
    qsizetype offset = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const size_t left = static_cast<size_t>(upload->data->size() - upload->offset);
    const size_t chunk = std::min(left, size * count);
    std::memcpy(buffer, upload->data->constData() + upload->offset, chunk);
    upload->offset += static_cast<qsizetype>(chunk);
    return chunk;
}
} // namespace

SmtpMailer::SmtpMailer(ServerConfig::Smtp settings, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings)) {
    m_workers.setMaxThreadCount(4);
}

SmtpMailer::~SmtpMailer() {
    m_workers.waitForDone();
}

QByteArray SmtpMailer::message(const QString& from, const QString& to, const QString& code,
                               const QString& language) {
    const Text& text = textFor(language);
    const QString date =
        QLocale::c().toString(QDateTime::currentDateTimeUtc(), u"ddd, dd MMM yyyy hh:mm:ss +0000"_s);
    QByteArray mail;
    mail += "From: " + from.toUtf8() + "\r\n";
    mail += "To: <" + to.toUtf8() + ">\r\n";
    mail += "Subject: " + encodedHeader(text.subject) + "\r\n";
    mail += "Date: " + date.toLatin1() + "\r\n";
    mail += "Message-ID: <" + RandomToken::make(18).toLatin1() + "@orvanta-server>\r\n";
    mail += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: "
            "8bit\r\n\r\n";
    mail += text.body.arg(code).arg(10).toUtf8() + "\r\n";
    return mail;
}

QString SmtpMailer::deliver(const ServerConfig::Smtp& settings, const QString& to,
                            const QByteArray& message) {
    CURL* curl = curl_easy_init();
    if (!curl)
        return u"cannot start libcurl"_s;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray url = settings.url.toString(QUrl::FullyEncoded).toUtf8();
    const QByteArray sender = '<' + envelopeAddress(settings.from).toUtf8() + '>';
    const QByteArray recipient = '<' + to.toUtf8() + '>';
    const QByteArray username = settings.username.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    curl_slist* recipients = curl_slist_append(nullptr, recipient.constData());
    Upload upload{&message};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(kTimeoutSeconds));
    if (settings.requireStartTls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!username.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, username.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, sender.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (result == CURLE_OK)
        return {};
    return QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result));
}

void SmtpMailer::send(const QString& email, const QString& code, const QString& language, Done done) {
    const QByteArray mail = message(m_settings.from, email, code, language);
    m_workers.start([this, settings = m_settings, email, mail, done = std::move(done)] {
        const QString failure = deliver(settings, email, mail);
        QMetaObject::invokeMethod(
            this, [done, failure] { done(failure.isEmpty(), failure); }, Qt::QueuedConnection);
    });
}
