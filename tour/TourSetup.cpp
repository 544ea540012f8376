/*
 * Keeps pairs of prefix and hook, and runs those that match a state in the order they were
 * registered.
 */
#include "TourSetup.h"

#include <QList>
#include <utility>

namespace tour {
namespace {
QList<std::pair<QString, Setup>> &setups()
{
    // Built on first use, so file-scope registrations elsewhere work in whatever order static
    // initialisers run.
    static QList<std::pair<QString, Setup>> list;
    return list;
}
}

bool registerSetup(const QString &statePrefix, Setup setup)
{
    setups().append({statePrefix, std::move(setup)});
    return true;
}

void runSetups(QQmlEngine &engine, const QString &state)
{
    for (const auto &[prefix, setup] : setups()) {
        if (state.startsWith(prefix))
            setup(engine, state);
    }
}
}
