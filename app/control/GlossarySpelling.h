#pragma once

#include "common/Glossary.h"
#include "control/AppModel.h"

// The fixed spellings a turn's text gets where the chosen line's model takes no glossary itself (Gemini's
// translate model, qwen3.8): the subtitles, the transcript and the record then show the glossary's terms.
// Main thread only, as AppModel.
class GlossarySpelling {
public:
    // The team's and the user's terms for the direction's pair, or an empty glossary when the model gets
    // them with its setup (its text needs nothing more).
    static Glossary forTurn(const AppModel& model, bool inbound);
    // Whether the chosen line's model gets the glossary with its setup.
    static bool sentWithSetup(const AppModel& model);
};
