#pragma once

#include "common/Glossary.h"
#include "services/LaneInfo.h"

#include <QJsonObject>
#include <QMap>

// The lane catalogue: the backend's configuration merged onto a built-in one.
struct VoiceConfig {
    qint64 unitSeconds = 3;
    // Starting is refused while the known balance is not above this many whole VP.
    qint64 minVelkPoints = 60;
    QMap<QString, LaneInfo> lanes;
    // The team's glossaries from the backend's catalogue, one per language pair.
    QList<Glossary> teamGlossaries;

    // The team's glossary for the pair merged with the user's own terms.
    Glossary glossaryFor(const Glossary& own) const;

    // The built-in catalogue, used until (and wherever) the backend says otherwise.
    static const VoiceConfig& fallback();
    // Never fails: each missing or malformed member keeps the fallback's value.
    static VoiceConfig decode(const QJsonObject& answer);

    friend bool operator==(const VoiceConfig&, const VoiceConfig&) = default;
};
