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

// A process without a window (lumora-cli): the state it is given, for good.
class FixedApplicationState final : public ApplicationState
{
    Q_OBJECT
public:
    explicit FixedApplicationState(State state, QObject *parent = nullptr) : ApplicationState(parent), m_state(state) {}
    State state() const override { return m_state; }

private:
    const State m_state;
};

} // namespace platform
