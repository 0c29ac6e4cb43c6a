#include "services/OutboxCodec.h"

#include "support/JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

QByteArray OutboxCodec::encode(const QList<UsageReport>& reports) {
    QJsonArray array;
    for (const UsageReport& report : reports) {
        QJsonArray lanes;
        for (const Api::LaneUsage& lane : report.lanes) {
            lanes.append(QJsonObject{
                {u"laneRef"_s, lane.laneRef}, {u"engine"_s, lane.engine}, {u"direction"_s, lane.direction}});
        }
        array.append(QJsonObject{{u"id"_s, report.id},
                                 {u"token"_s, report.token},
                                 {u"sessionRef"_s, report.sessionRef},
                                 {u"seconds"_s, report.seconds},
                                 {u"lanes"_s, lanes},
                                 {u"reliable"_s, report.reliable}});
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<UsageReport>> OutboxCodec::decode(const QByteArray& content) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<UsageReport> reports;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        const auto id = JsonRead::string(object, u"id");
        const auto token = JsonRead::string(object, u"token");
        const auto sessionRef = JsonRead::string(object, u"sessionRef");
        const auto seconds = JsonRead::integer(object, u"seconds");
        const auto lanes = JsonRead::array(object, u"lanes");
        const auto reliable = JsonRead::boolean(object, u"reliable");
        if (!id || !token || !sessionRef || !seconds || !lanes || !reliable)
            return std::nullopt;
        UsageReport report{*id, *token, *sessionRef, *seconds, {}, *reliable};
        for (const QJsonValue& laneValue : *lanes) {
            const QJsonObject lane = laneValue.toObject();
            const auto laneRef = JsonRead::string(lane, u"laneRef");
            const auto engine = JsonRead::string(lane, u"engine");
            const auto direction = JsonRead::string(lane, u"direction");
            if (!laneValue.isObject() || !laneRef || !engine || !direction)
                return std::nullopt;
            report.lanes.append(Api::LaneUsage{*laneRef, *engine, *direction});
        }
        reports.append(report);
    }
    return reports;
}
