#pragma once
#include "platform/LocalNotifications.h"

#include <QList>

namespace platform {

// Keeps every posted notification and lets a test tap one.
class RecordingNotifications final : public LocalNotifications
{
    Q_OBJECT
public:
    using LocalNotifications::LocalNotifications;

    void post(const LocalNotification &notification) override { m_posted.append(notification); }

    const QList<LocalNotification> &posted() const { return m_posted; }
    void clear() { m_posted.clear(); }
    // Taps the notification at `index` of posted(), as the user would.
    void tap(qsizetype index) { emit tapped(m_posted.at(index).userInfo); }

private:
    QList<LocalNotification> m_posted;
};

} // namespace platform
