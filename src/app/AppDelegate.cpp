#include "AppDelegate.h"

#include "LumoraApp.h"
#include "Router.h"

#include "platform/ApplicationState.h"

#include <QUuid>

AppDelegate::AppDelegate(LumoraApp &app) : QObject(&app), m_app(app) {}

bool AppDelegate::didFinishLaunching()
{
    // Attestation first, so that no backend call leaves without it.
    m_app.installAttestationProvider();
    m_app.configureBackend();

    // Taps that arrive while launching (one that started the process included) are
    // delivered through the event loop, so they reach a fully built app.
    connect(&m_app.notifications(), &platform::LocalNotifications::tapped, this,
            &AppDelegate::didReceiveResponse);

    platform::PushMessaging &push = m_app.push();
    connect(&push, &platform::PushMessaging::registrationTokenReceived, this,
            &AppDelegate::didReceiveRegistrationToken);
    connect(&push, &platform::PushMessaging::messageReceived, this, &AppDelegate::didReceiveRemoteMessage);

    // Permission to show notifications is asked by the onboarding, not here.
    push.registerForRemoteNotifications();
    return true;
}

void AppDelegate::didReceiveRegistrationToken(const QString &)
{
    m_app.push().subscribe(kBroadcastTopic);
}

AppDelegate::PresentationOptions AppDelegate::willPresent(const platform::LocalNotification &) const
{
    return PresentationOptions(Banner) | Sound;
}

void AppDelegate::didReceiveResponse(const QVariantMap &userInfo)
{
    Router::shared()->handleNotification(userInfo);
}

void AppDelegate::didReceiveRemoteMessage(const platform::PushMessage &message)
{
    platform::LocalNotification notification;
    notification.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    notification.title = message.title;
    notification.body = message.body;
    notification.userInfo = message.userInfo;
    notification.defaultSound = true;

    if (m_app.applicationState().isActive())
        m_app.present(notification, willPresent(notification));
    else
        m_app.notifications().post(notification);
}
