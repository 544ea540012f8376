#pragma once
// How a creation screen runs a request: one task on the main thread that awaits the
// generator and hands the outcome back to the screen, if the screen is still there.
#include "Generator.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>

namespace screens {

// Calls `succeeded` with the new creation or `failed` with the error's user-facing
// description; neither runs when `owner` has gone away meanwhile, or when the user cancelled.
// `again` runs the request as a new variation.
inline QCoro::Task<> runGeneration(QPointer<QObject> owner, QPointer<generation::Generator> generator,
                                   GenerationRequest request, std::function<void(const Creation &)> succeeded,
                                   std::function<void(const QString &)> failed, bool again = false)
{
    if (!generator)
        co_return;
    std::optional<Creation> creation;
    QString failure;
    try {
        // Two plain co_awaits: GCC 12 miscompiles a conditional between two tasks inside co_await.
        if (again)
            creation = co_await generator->runAgain(std::move(request));
        else
            creation = co_await generator->run(std::move(request));
    } catch (const generation::GenerationCancelled &) {
        co_return; // the user stopped it: nothing to show
    } catch (...) {
        failure = generation::Generator::userDescription(std::current_exception());
    }
    if (!owner)
        co_return;
    if (creation)
        succeeded(*creation);
    else
        failed(failure);
}

} // namespace screens
