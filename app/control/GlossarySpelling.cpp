#include "control/GlossarySpelling.h"

#include "SetupPayload.h"
#include "support/GlossaryBook.h"

Glossary GlossarySpelling::forTurn(const AppModel& model, bool inbound) {
    const QString source = inbound ? model.theirs() : model.mine();
    const QString target = inbound ? model.mine() : model.theirs();
    const std::optional<SetupPayload::Family> family =
        SetupPayload::familyOf(model.engine(), model.config().lanes.value(model.engine()).model);
    if (family && SetupPayload::takesGlossary(*family))
        return {source, target, {}};
    return model.config().glossaryFor(GlossaryBook::own(source, target));
}
