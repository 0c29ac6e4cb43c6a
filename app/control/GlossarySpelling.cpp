/*
 * Looks up the glossary for one direction, swapping source and target for inbound turns, and
 * returns an empty one when the model already receives the terms with its setup.
 */
#include "control/GlossarySpelling.h"

#include "backend/SetupPayload.h"
#include "support/GlossaryBook.h"

Glossary GlossarySpelling::forTurn(const AppModel& model, bool inbound) {
    const QString source = inbound ? model.theirs() : model.mine();
    const QString target = inbound ? model.mine() : model.theirs();
    if (sentWithSetup(model))
        return {source, target, {}};
    return model.config().glossaryFor(GlossaryBook::own(source, target));
}

bool GlossarySpelling::sentWithSetup(const AppModel& model) {
    const std::optional<SetupPayload::Family> family =
        SetupPayload::familyOf(model.engine(), model.config().lanes.value(model.engine()).model);
    // A model without a family counts as not taking the glossary, so forTurn looks its terms up.
    return family && SetupPayload::takesGlossary(*family);
}
