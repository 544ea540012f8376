/*
 * Hands out the installed camera access or, without one, a desktop form built on first use, which
 * grants a request at once, before requestAccess() returns.
 */
#include "CameraAccess.h"

#include <QCameraDevice>
#include <QMediaDevices>

namespace platform {
namespace {
CameraAccess *g_shared = nullptr;
}

CameraAccess &CameraAccess::shared()
{
    if (g_shared)
        return *g_shared;
    static DesktopCameraAccess desktop;
    return desktop;
}

void CameraAccess::setShared(CameraAccess *access)
{
    g_shared = access;
}

bool DesktopCameraAccess::hasCamera() const
{
    return !QMediaDevices::videoInputs().isEmpty();
}

void DesktopCameraAccess::requestAccess(std::function<void(bool)> done)
{
    if (done)
        done(true);
}

} // namespace platform
