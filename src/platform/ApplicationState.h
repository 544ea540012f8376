#pragma once
// Whether the user is looking at the application: active, inactive (visible but not in
// front) or in the background. The desktop form follows QGuiApplication.
#include <QObject>

namespace platform {

class ApplicationState : public QObject
{
    Q_OBJECT
public:
    enum class State { Active, Inactive, Background };
    Q_ENUM(State)

    using QObject::QObject;
    ~ApplicationState() override = default;

    virtual State state() const = 0;
    bool isActive() const { return state() == State::Active; }

signals:
    void stateChanged(platform::ApplicationState::State state);
};

// Follows QGuiApplication::applicationState (needs a QGuiApplication).
class QtApplicationState final : public ApplicationState
{
    Q_OBJECT
public:
    explicit QtApplicationState(QObject *parent = nullptr);
    State state() const override { return m_state; }

private:
    State m_state;
};

// Test double: the state is whatever the test sets.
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
        m_state = state;
        emit stateChanged(state);
    }

private:
    State m_state;
};

} // namespace platform
