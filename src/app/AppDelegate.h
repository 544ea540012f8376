#pragma once
// The platform set-up and the operating system's notification callbacks. It keeps no state
// of its own: what it sets up belongs to LumoraApp, and every tap ends at Router::shared().
#include <QFlags>
#include <QObject>
#include <QVariantMap>

#include "platform/LocalNotifications.h"
#include "platform/PushMessaging.h"

class LumoraApp;

class AppDelegate : public QObject {
    Q_OBJECT
public:
    // The topic every installation listens on.
    static inline const QString kBroadcastTopic = QStringLiteral("all");

    enum PresentationOption { Banner = 0x1, Sound = 0x2 };
    Q_DECLARE_FLAGS(PresentationOptions, PresentationOption)
    Q_FLAG(PresentationOptions)

    explicit AppDelegate(LumoraApp &app);

    // Launching finished: attestation provider, backend configuration, notification and push
    // delegates, registration for remote notifications, in that order. Always true.
    bool didFinishLaunching();

    // Push messaging handed out a registration token: subscribe it to the broadcast topic.
    // The token itself is neither kept nor sent anywhere else.
    void didReceiveRegistrationToken(const QString &token);
    // A notification is about to be shown while the app is in front.
    PresentationOptions willPresent(const platform::LocalNotification &notification) const;
    // The user tapped a notification (system or in-app banner).
    void didReceiveResponse(const QVariantMap &userInfo);
    // A remote message came in: a banner inside the app when it is in front, otherwise a
    // notification of the system.
    void didReceiveRemoteMessage(const platform::PushMessage &message);

private:
    LumoraApp &m_app;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AppDelegate::PresentationOptions)
