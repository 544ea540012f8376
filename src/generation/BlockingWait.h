#pragma once
// Waits for a task in a nested event loop, for command-line tools and tests. Unlike
// QCoro::waitFor of QCoro 0.8, a task that throws ends the wait and the exception is
// rethrown here (QCoro 0.8 keeps the exception in a helper coroutine and waits forever).
#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <type_traits>

namespace generation {
namespace detail {

template<typename T>
struct WaitState {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
};

// Parameters by value: the task lives in this frame until it ends.
template<typename T>
QCoro::Task<> awaitInto(QCoro::Task<T> task, WaitState<T> *state)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            state->value.emplace(co_await task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    state->loop.quit();
}

} // namespace detail

template<typename T>
T blockingWait(QCoro::Task<T> task)
{
    detail::WaitState<T> state;
    detail::awaitInto(std::move(task), &state);
    if (!state.done)
        state.loop.exec();
    if (state.error)
        std::rethrow_exception(state.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state.value);
}

} // namespace generation
