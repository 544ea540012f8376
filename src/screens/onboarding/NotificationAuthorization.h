#pragma once
// Asking the system for permission to show notifications. A desktop has no such permission:
// there, notifications can be shown when a notification service answers on the session bus,
// and asking finds that out. Tests hand the onboarding another implementation.
#include <QObject>
#include <QQmlEngine>
#include <functional>

class NotificationAuthorization : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum class Answer { Granted, Denied, Failed };
    enum Option { Alert = 0x1, Badge = 0x2, Sound = 0x4 };
    Q_DECLARE_FLAGS(Options, Option)

    using QObject::QObject;
    ~NotificationAuthorization() override = default;

    // Asks once; `done` runs later on this object's thread with the answer, exactly once.
    virtual void request(Options options, std::function<void(Answer)> done) = 0;

    // The desktop implementation, shared by the app.
    static NotificationAuthorization &desktop();
};
Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationAuthorization::Options)

class DesktopNotificationAuthorization final : public NotificationAuthorization {
    Q_OBJECT
public:
    using NotificationAuthorization::NotificationAuthorization;
    void request(Options options, std::function<void(Answer)> done) override;
};
