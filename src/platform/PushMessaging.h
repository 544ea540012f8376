#pragma once
// Remote push messages. The app asks for a registration token on every launch; each token it
// receives leads to a subscription to the topic the backend broadcasts on. Messages come in
// while the app runs and are shown as notifications. The desktop form is a client of the
// backend's push stream (ServerPushMessaging).
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace platform {

struct PushMessage {
    QString title;
    QString body;
    QVariantMap userInfo; // the message's data: "template_id", "route", ...
};

class PushMessaging : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~PushMessaging() override = default;

    // Asks for a registration token; registrationTokenReceived() follows when one is given.
    // A failure is not reported: the app then runs without remote messages.
    virtual void registerForRemoteNotifications() = 0;
    // Subscribes the current token to `topic`; repeating it is harmless.
    virtual void subscribe(const QString &topic) = 0;

signals:
    void registrationTokenReceived(const QString &token);
    void messageReceived(const platform::PushMessage &message);
};

} // namespace platform

Q_DECLARE_METATYPE(platform::PushMessage)
