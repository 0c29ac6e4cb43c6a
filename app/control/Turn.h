#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// One utterance of the conversation with its translation. A plain value: copies are independent.
struct Turn {
    // A fresh id, and the scheduler's "now" as its time.
    Turn(bool inbound, QString source, QString target);

    QUuid id;
    // True when the other side spoke, false when the user did.
    bool inbound = false;
    QString source;
    QString target;
    QDateTime time;
    // Who spoke, as the engine labels speakers ("Speaker 1"), and the language it heard; empty when the
    // engine did not say.
    QString speaker;
    QString detectedLanguage;

    // The time of day in the locale's medium style (seconds, no date, no time zone).
    QString clockText() const;
    // The turn as the copied transcript writes it (TurnText), with clockText().
    QString text() const;
    // Side, what the engine told (speaker, language heard) and time, as the bubble's header shows them.
    QString header() const;
    // What a screen reader says: the header, the translation, then what was said.
    QString spokenText() const;
};
