/*
 * Builds a titled list of voices for each lane that offers some, with the stored choice
 * preselected. Later picks go straight to AccessSetup, so the widget holds no state of its own and
 * needs no confirming step.
 */
#include "MainWindow/VoicePicker.h"

#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "control/AccessSetup.h"
#include "support/Localization.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

VoicePicker::VoicePicker(QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Provider names are not translated.
    const struct {
        QString key;
        QString provider;
    } lanes[] = {{u"gemini"_s, u"Gemini"_s}, {u"qwen"_s, u"Qwen"_s}};
    for (const auto& lane : lanes) {
        const QStringList voices = AccessSetup::voicesOffered(lane.key);
        if (voices.isEmpty())
            continue;
        const QString title = L(u"own_key_voice").arg(lane.provider);
        QLabel* label = ViewKit::label(title, 12, QFont::DemiBold, Palette::secondaryText());
        label->setWordWrap(true);
        column->addWidget(label);
        auto* choice = new QComboBox;
        choice->setObjectName(lane.key + u"VoiceChoice"_s);
        choice->setAccessibleName(title);
        choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The default entry carries an empty string as its data, and that is what chooseVoice()
        // receives when it is picked.
        choice->addItem(L(u"voice_default"), QString());
        for (const QString& voice : voices)
            choice->addItem(voice, voice);
        // A stored voice that is no longer offered gives -1 and falls back to entry 0, the
        // default.
        const int chosen = choice->findData(AccessSetup::voiceChosen(lane.key));
        choice->setCurrentIndex(chosen < 0 ? 0 : chosen);
        // activated fires only for the user's own picks, so the preselection above stores nothing.
        // The key is copied because the lane table is gone once the constructor returns.
        connect(choice, &QComboBox::activated, this, [choice, key = lane.key] {
            AccessSetup::chooseVoice(key, choice->currentData().toString());
        });
        column->addWidget(choice);
    }
}
