/*
 * Folds Qt's four application states into three and signals only when the folded state changes, so
 * going from hidden to suspended, both Background, emits nothing.
 */
#include "ApplicationState.h"

#include <QGuiApplication>

namespace platform {
namespace {
ApplicationState::State fromQt(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return ApplicationState::State::Active;
    case Qt::ApplicationInactive:
        return ApplicationState::State::Inactive;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        return ApplicationState::State::Background;
    }
    return ApplicationState::State::Inactive;
}
}

QtApplicationState::QtApplicationState(QObject *parent)
    : ApplicationState(parent)
    , m_state(fromQt(QGuiApplication::applicationState()))
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState qt) {
        const State next = fromQt(qt);
        if (next == m_state)
            return;
        // Stored before the signal, so a slot that calls state() reads the new value.
        m_state = next;
        emit stateChanged(next);
    });
}

} // namespace platform
