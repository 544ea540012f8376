#pragma once
// Hooks that prepare the engine before a state page loads (shared objects, seeded stores, ...).
// A .cpp in tour/ registers one at file scope:
//   static const bool registered = tour::registerSetup("home-", [](QQmlEngine &engine, const QString &state) { ... });
// A hook runs for every state whose name starts with its prefix ("" = every state).
#include <QString>
#include <functional>

class QQmlEngine;

namespace tour {
using Setup = std::function<void(QQmlEngine &engine, const QString &state)>;
bool registerSetup(const QString &statePrefix, Setup setup);
void runSetups(QQmlEngine &engine, const QString &state);
// German when the state's name ends in "-de", English otherwise (UI texts and catalog texts).
void setStateLanguage(const QString &state);
}
