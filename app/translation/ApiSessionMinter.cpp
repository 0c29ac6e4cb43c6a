#include "translation/ApiSessionMinter.h"

#include "services/Api.h"
#include "support/GlossaryBook.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <exception>

namespace {

QCoro::Task<> mint(Api& api, SessionMinter::Request request,
                   std::function<void(const SessionMinter::Outcome&)> completion) {
    SessionMinter::Outcome outcome;
    try {
        outcome.minted = co_await api.createSession(
            request.token, request.engine, request.sourceLanguage, request.targetLanguage, request.direction,
            GlossaryBook::own(request.sourceLanguage, request.targetLanguage).terms);
    } catch (const ApiError& error) {
        outcome.failure = error.errorDescription();
    } catch (const std::exception& error) {
        // Anything else still completes the request, so the lane does not wait for ever.
        outcome.failure = QString::fromUtf8(error.what());
    }
    // Queued, so that even a failure raised before the request went out arrives after createSession
    // has returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [completion = std::move(completion), outcome] { completion(outcome); },
        Qt::QueuedConnection);
}

} // namespace

void ApiSessionMinter::createSession(const Request& request, std::function<void(const Outcome&)> completion) {
    mint(m_api, request, std::move(completion));
}
