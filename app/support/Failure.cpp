#include "support/Failure.h"

Failure::Failure(const QString& message)
    : m_message(message)
    , m_what(message.toUtf8()) {}
