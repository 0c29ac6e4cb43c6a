#pragma once

#include "DevServerProcess.h"
#include "EventLoopWait.h"

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

// Runs the event loop until `task` finishes and returns its result or rethrows its exception.
// (QCoro 0.8's waitFor never returns when the awaited task throws.)
template <typename T> T await(QCoro::Task<T>&& task) {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    std::exception_ptr error;
    bool done = false;
    auto runner = [&](QCoro::Task<T> running) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await running;
            else
                result = co_await running;
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    QCoro::Task<> started = runner(std::move(task));
    if (!waitUntil([&] { return done; }))
        throw std::runtime_error("the task did not finish");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}
