#pragma once
#include "platform/PushMessaging.h"

#include <QStringList>

namespace platform {

// Counts registrations, keeps subscriptions, and lets a test hand out tokens
// and deliver messages.
class RecordingPushMessaging final : public PushMessaging
{
    Q_OBJECT
public:
    using PushMessaging::PushMessaging;

    void registerForRemoteNotifications() override { ++m_registrations; }
    void subscribe(const QString &topic) override { m_subscriptions.append(topic); }

    int registrations() const { return m_registrations; }
    const QStringList &subscriptions() const { return m_subscriptions; }
    void giveToken(const QString &token) { emit registrationTokenReceived(token); }
    void deliver(const PushMessage &message) { emit messageReceived(message); }

private:
    int m_registrations = 0;
    QStringList m_subscriptions;
};

} // namespace platform
