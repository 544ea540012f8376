#include "CameraAccess.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QThread>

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

void TestCameraAccess::requestAccess(std::function<void(bool)> done)
{
    ++m_requests;
    m_status = m_answer ? Status::Authorized : Status::Denied;
    const bool answer = m_answer;
    QThread *thread = QThread::create([done = std::move(done), answer] {
        if (done)
            done(answer);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace platform
