#pragma once
#include "platform/CameraAccess.h"

namespace platform {

// The status, the user's answer and the camera's presence are what the test sets. The answer to a
// request arrives from another thread, as on a phone.
class TestCameraAccess final : public CameraAccess
{
    Q_OBJECT
public:
    using CameraAccess::CameraAccess;
    bool hasCamera() const override { return m_hasCamera; }
    Status status() const override { return m_status; }
    void requestAccess(std::function<void(bool granted)> done) override;
    QUrl settingsUrl() const override { return m_settingsUrl; }

    void setHasCamera(bool has) { m_hasCamera = has; }
    void setStatus(Status status) { m_status = status; }
    // What the user answers when asked; the status follows the answer.
    void setAnswer(bool grant) { m_answer = grant; }
    void setSettingsUrl(const QUrl &url) { m_settingsUrl = url; }
    int requests() const { return m_requests; }

private:
    bool m_hasCamera = true;
    Status m_status = Status::NotDetermined;
    bool m_answer = true;
    QUrl m_settingsUrl{QStringLiteral("app-settings:lumora")};
    int m_requests = 0;
};

} // namespace platform
