/*
 * Holds an application state that setState() replaces, with a signal when the value really
 * changes.
 */
#pragma once
#include "platform/ApplicationState.h"

namespace platform {

// The state is whatever the test sets.
class SettableApplicationState final : public ApplicationState
{
    Q_OBJECT
public:
    explicit SettableApplicationState(State initial = State::Active, QObject *parent = nullptr)
        : ApplicationState(parent), m_state(initial) {}
    State state() const override { return m_state; }
    void setState(State state)
    {
        if (state == m_state)
            return;
        // Stored before the signal, so a slot that calls state() sees the new value.
        m_state = state;
        emit stateChanged(state);
    }

private:
    State m_state;
};

} // namespace platform
