#pragma once
// What the Qt Quick tests of the creation screens reach through the singleton `Rig`
// (import LumoraTest): the app's real stores and a real lumora-server behind them; the
// camera and the photo library are the platform's test doubles.
#include "BackendError.h"
#include "CatalogStore.h"
#include "GalleryStore.h"
#include "LumoraApp.h"
#include "PhotoSlotLoader.h"
#include "TestPaths.h"
#include "TestCameraAccess.h"
#include "TestPhotoLibrary.h"

#include "EventLog.h"

#include <QFile>
#include <QJsonObject>
#include <QObject>
#include <QUrl>

class CreationRig : public QObject {
    Q_OBJECT
public:
    CreationRig(LumoraApp &app, platform::TestCameraAccess &camera, platform::TestPhotoLibrary &library)
        : m_app(app), m_camera(camera), m_library(library)
    {
    }

    // A template as the catalog has it after the launch refresh.
    Q_INVOKABLE QVariant catalogTemplate(const QString &id) const
    {
        return m_app.catalog().findTemplate(id);
    }
    // A template the server does not know (removed from the catalog meanwhile).
    Q_INVOKABLE QVariant unknownTemplate() const
    {
        std::optional<Template> t = m_app.catalog().templateById(QStringLiteral("neon-night"));
        t->id = QStringLiteral("withdrawn-template");
        return QVariant::fromValue(*t);
    }
    Q_INVOKABLE QUrl fixture(const QString &name) const { return QUrl::fromLocalFile(testpaths::fixture(name)); }
    // A shared test picture as a slot holds it.
    Q_INVOKABLE QVariant photo(const QString &name) const
    {
        return QVariant::fromValue(PhotoSlotLoader::decode(testpaths::fixture(name)));
    }
    Q_INVOKABLE QUrl notAPicture() const
    {
        return QUrl::fromLocalFile(testpaths::sourceDir() + QStringLiteral("/tests/screens-create/CMakeLists.txt"));
    }

    Q_INVOKABLE void setFaceSwapEnabled(bool enabled)
    {
        AppConfig config;
        config.faceSwapEnabled = enabled;
        m_app.catalog().applyConfig(config);
    }

    Q_INVOKABLE int galleryCount() const { return int(m_app.gallery().creations().size()); }
    Q_INVOKABLE bool galleryHas(const QString &id) const
    {
        for (const Creation &c : m_app.gallery().creations()) {
            if (c.idText() == id)
                return true;
        }
        return false;
    }
    // Files a shared test picture in the gallery, as a finished run would.
    Q_INVOKABLE QVariant addToGallery(const QString &fixtureName, const QString &title)
    {
        QFile file(testpaths::fixture(fixtureName));
        file.open(QIODevice::ReadOnly);
        return QVariant::fromValue(m_app.gallery().add(file.readAll(), title));
    }

    // How often "template_open" was reported for `id` (the analytics service is unreachable
    // in these tests, so every event stays queued).
    Q_INVOKABLE int templateOpens(const QString &id) const
    {
        int n = 0;
        for (const auto &event : m_app.events().queued()) {
            if (event.name == QLatin1String("template_open") && event.params.value("template_id").toString() == id
                && event.params.value("source").toString() == QLatin1String("app"))
                ++n;
        }
        return n;
    }

    Q_INVOKABLE void setCamera(bool hasCamera, const QString &status, bool grantWhenAsked)
    {
        using S = platform::CameraAccess::Status;
        m_camera.setHasCamera(hasCamera);
        m_camera.setStatus(status == "authorized" ? S::Authorized
                               : status == "denied" ? S::Denied
                               : status == "restricted" ? S::Restricted
                                                        : S::NotDetermined);
        m_camera.setAnswer(grantWhenAsked);
    }
    Q_INVOKABLE int cameraRequests() const { return m_camera.requests(); }

    Q_INVOKABLE void setLibrary(const QString &authorization, bool failing)
    {
        using A = platform::PhotoLibrary::Authorization;
        m_library.setAuthorization(authorization == "limited" ? A::Limited
                                       : authorization == "denied" ? A::Denied
                                                                   : A::Authorized);
        m_library.setFailing(failing);
    }
    Q_INVOKABLE int libraryAdds() const { return int(m_library.added().size()); }

    Q_INVOKABLE QString safetyText() const { return BackendError::safetyBlockedText(); }

private:
    LumoraApp &m_app;
    platform::TestCameraAccess &m_camera;
    platform::TestPhotoLibrary &m_library;
};
