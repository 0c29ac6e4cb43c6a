#pragma once

#include <QString>
#include <QStringList>

// The preset voice the user chose for an own-key lane, one preference per lane and model
// ("orvanta.ownKey.voice.<lane>.<model>"), so another model starts from its own default. Empty is the
// model's default. Read at every mint, so a choice reaches the next session without a restart. Safe from
// any thread (Settings).
class OwnKeyVoices {
public:
    // The model an own-key lane runs ("gemini", "qwen").
    static QString modelOf(const QString& laneKey);
    // The voices the lane's model offers, in the picker's order; the default is not among them.
    static QStringList offered(const QString& laneKey);
    // The chosen voice; one the model does not list (any more) reads as its default.
    static QString chosen(const QString& laneKey, const QString& model);
    // Empty goes back to the model's default; a voice the model does not list is not kept.
    static void choose(const QString& laneKey, const QString& model, const QString& voice);

private:
    static QString settingKey(const QString& laneKey, const QString& model);
};
