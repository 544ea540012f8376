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

    // The process-wide instance: the desktop form unless another was installed.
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

} // namespace platform
