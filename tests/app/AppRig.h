#pragma once
// A LumoraApp on the test machine: notifications, application state and push messaging are
// doubles; everything else (backend client, stores, generator, analytics queue) is real.
#include "LumoraApp.h"

#include "RecordingNotifications.h"
#include "RecordingPushMessaging.h"
#include "SettableApplicationState.h"

#include "BackendConfigFile.h"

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

