#pragma once
// A LumoraApp on the test machine: notifications, application state and push messaging are
// doubles; everything else (backend client, stores, generator, analytics queue) is real.
#include "LumoraApp.h"

#include "platform/ApplicationState.h"
#include "platform/RecordingNotifications.h"
#include "platform/RecordingPushMessaging.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <memory>

struct AppRig {
    platform::RecordingNotifications notifications;
    platform::SettableApplicationState applicationState{platform::ApplicationState::State::Active};
    platform::RecordingPushMessaging push;
    std::unique_ptr<LumoraApp> app;

    void start()
    {
        LumoraApp::Platform platform;
        platform.notifications = &notifications;
        platform.applicationState = &applicationState;
        platform.push = &push;
        app = std::make_unique<LumoraApp>(platform);
    }
};

// A backend configuration file for a server at `base` ("http://127.0.0.1:PORT").
inline QByteArray backendConfigJson(const QString &base)
{
    return QJsonDocument(QJsonObject{
                             {"projectId", "lumora-local"},
                             {"apiKey", "test-key"},
                             {"appId", "1:000000000000:ios:lumora-test"},
                             {"region", "europe-west1"},
                             {"documentsUrl", base},
                             {"authUrl", base + "/identitytoolkit.googleapis.com"},
                             {"tokenUrl", base + "/securetoken.googleapis.com"},
                             {"functionsUrl", base + "/{project}/{region}/{name}"},
                             {"attestUrl", base},
                             {"analyticsUrl", base},
                             {"analyticsApiSecret", "test-secret"},
                             {"attestDebugToken", "test-debug-token"},
                         })
        .toJson();
}
