#include "translation/SessionUpdateHandshake.h"

#include "support/Log.h"
#include "translation/SessionInbox.h"

#include <utility>

using namespace Qt::StringLiterals;

bool SessionUpdateHandshake::receive(QStringView type, const QString& engine, SessionInbox& inbox) {
    if (type == u"session.created") {
        if (!std::exchange(m_greeted, true))
            inbox.sink().sendSetup();
        return true;
    }
    if (type == u"session.updated") {
        if (m_greeted && !std::exchange(m_updated, true)) {
            Log::write(u"ws_ready", {{u"direction"_s, inbox.direction()}, {u"engine"_s, engine}});
            inbox.sink().ready();
        }
        return true;
    }
    return false;
}
