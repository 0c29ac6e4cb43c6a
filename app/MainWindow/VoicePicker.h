#pragma once

#include <QWidget>

// The own-key form's choice of the translation's voice, one list per lane whose model offers preset voices:
// "Default" first (the model's own), then the model's presets. A choice is kept at once (OwnKeyVoices) and
// takes effect from the next session. Main thread only.
class VoicePicker : public QWidget {
    Q_OBJECT
public:
    explicit VoicePicker(QWidget* parent = nullptr);
};
