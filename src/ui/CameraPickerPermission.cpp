/*
 * Turns the shared camera layer's status into one of two signals. A settled status is answered
 * inside check() itself, so handlers must be connected before the call. An undecided one is
 * answered later, through the event loop of this object's thread.
 */
#include "CameraPickerPermission.h"

#include "platform/CameraAccess.h"

#include <QPointer>

using platform::CameraAccess;

CameraPickerPermission::CameraPickerPermission(QObject *parent)
    : QObject(parent)
{
}

bool CameraPickerPermission::hasCamera() const
{
    return CameraAccess::shared().hasCamera();
}

QUrl CameraPickerPermission::settingsUrl() const
{
    return CameraAccess::shared().settingsUrl();
}

void CameraPickerPermission::check()
{
    CameraAccess &access = CameraAccess::shared();
    switch (access.status()) {
    case CameraAccess::Status::Authorized:
        emit authorized();
        return;
    case CameraAccess::Status::NotDetermined: {
        // The object can be destroyed while the request is open, so the callback holds a guarded
        // pointer rather than a bare `this`.
        QPointer<CameraPickerPermission> self(this);
        access.requestAccess([self](bool granted) {
            // The answer may come on any thread; flags only change on ours.
            QMetaObject::invokeMethod(
                self.data(),
                [self, granted] {
                    // Tested again because the object may be gone by the time the queued call
                    // runs.
                    if (!self)
                        return;
                    if (granted)
                        emit self->authorized();
                    else
                        emit self->denied();
                },
                Qt::QueuedConnection);
        });
        return;
    }
    case CameraAccess::Status::Denied:
    case CameraAccess::Status::Restricted:
        emit denied();
        return;
    }
}
