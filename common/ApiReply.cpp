#include "common/ApiReply.h"

using namespace Qt::StringLiterals;

ApiReply ApiReply::ok(QJsonObject body) {
    return {200, std::move(body)};
}

ApiReply ApiReply::error(int status, const QString& code) {
    return {status, QJsonObject{{u"error"_s, code}}};
}

ApiReply ApiReply::later(int status, const QString& code, int retryAfterSeconds) {
    return {status, QJsonObject{{u"error"_s, code}}, retryAfterSeconds};
}
