#pragma once
// The camera and the user's permission to use it. A phone asks once and remembers; the
// answer can come back on any thread. The desktop has no per-app camera permission, so
// there the camera is always authorised and "has camera" means any video input exists.
#include <QObject>
#include <QUrl>
#include <functional>

namespace platform {

class CameraAccess : public QObject
{
    Q_OBJECT
public:
    enum class Status { NotDetermined, Restricted, Denied, Authorized };
    Q_ENUM(Status)

    using QObject::QObject;
    ~CameraAccess() override = default;

    virtual bool hasCamera() const = 0;
    virtual Status status() const = 0;
    // Asks the user. `done` may run on any thread; callers hop to their own.
    virtual void requestAccess(std::function<void(bool granted)> done) = 0;
    // The system settings page of this application; empty when the platform has none.
    virtual QUrl settingsUrl() const = 0;

    // The process-wide instance: the desktop form unless a test installed another.
    static CameraAccess &shared();
    // Installs `access` (not owned) as shared(); nullptr restores the desktop form.
    static void setShared(CameraAccess *access);
};

class DesktopCameraAccess final : public CameraAccess
{
    Q_OBJECT
public:
    using CameraAccess::CameraAccess;
    bool hasCamera() const override;
    Status status() const override { return Status::Authorized; }
    void requestAccess(std::function<void(bool granted)> done) override;
    QUrl settingsUrl() const override { return {}; }
};

// Test double: the status, the user's answer and the camera's presence are what the test
// sets. The answer to a request arrives from another thread, as on a phone.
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
