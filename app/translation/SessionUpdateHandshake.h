#pragma once

#include <QString>
#include <QStringView>

class SessionInbox;

// The opening of the dialects whose engine greets with "session.created" and confirms the setup with
// "session.updated" (Qwen LiveTranslate, OpenAI realtime translation): the setup goes up on the first
// greeting, and the session is ready on the first confirmation after it, so no audio is translated under
// the engine's defaults. Network thread, one event at a time.
class SessionUpdateHandshake {
public:
    // Whether an event of `type` belongs to the opening (and was handled); `engine` names the family in
    // the log.
    bool receive(QStringView type, const QString& engine, SessionInbox& inbox);
    // Whether the engine has confirmed the setup.
    bool isUpdated() const { return m_updated; }

private:
    bool m_greeted = false;
    bool m_updated = false;
};
