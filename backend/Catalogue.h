#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The lanes the backend sells and how it charges them: what "config" announces and heartbeats are priced by.
struct Catalogue {
    struct Lane {
        QString key; // "gemini" or "qwen": the engine family the application speaks to
        qint64 tenthsPerUnit = 0;
        qint64 normalTenthsPerUnit = 0;
        bool isPromo = false;
        QStringList languages;
        QString model;
    };

    qint64 unitSeconds = 3;
    qint64 minVelkPoints = 60;
    QList<Lane> lanes;

    const Lane* lane(const QString& key) const {
        for (const Lane& candidate : lanes) {
            if (candidate.key == key)
                return &candidate;
        }
        return nullptr;
    }
};
