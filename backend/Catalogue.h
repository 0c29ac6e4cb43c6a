#pragma once

#include "backend/SetupPayload.h"
#include "common/Glossary.h"

#include <QList>
#include <QString>
#include <QStringList>

// The lanes the backend sells and how it charges them: what "config" announces and heartbeats are priced by.
struct Catalogue {
    struct Lane {
        QString key; // an EngineFamily name: the engine family the application speaks to
        qint64 tenthsPerUnit = 0;
        qint64 normalTenthsPerUnit = 0;
        bool isPromo = false;
        QStringList languages;
        QString model;
    };

    qint64 unitSeconds = 3;
    qint64 minVelkPoints = 60;
    QList<Lane> lanes;
    // The team's glossaries, one per language pair, that every member gets with the catalogue.
    QList<Glossary> glossaries = {};

    // Adds a lane offering only the languages its model both hears and speaks (SetupPayload's table); a
    // model outside the table offers its languages as configured.
    void offer(Lane lane) {
        if (const std::optional<SetupPayload::Family> family = SetupPayload::familyOf(lane.key, lane.model))
            lane.languages = SetupPayload::offered(*family, lane.languages);
        lanes.append(std::move(lane));
    }

    // The team's glossary for the pair; an empty one when it has none.
    Glossary glossary(const QString& source, const QString& target) const {
        for (const Glossary& candidate : glossaries) {
            if (candidate.source == source && candidate.target == target)
                return candidate;
        }
        return {source, target, {}};
    }

    const Lane* lane(const QString& key) const {
        for (const Lane& candidate : lanes) {
            if (candidate.key == key)
                return &candidate;
        }
        return nullptr;
    }
};
