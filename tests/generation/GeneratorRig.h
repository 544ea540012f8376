#pragma once
// One Generator wired to a real lumora-server, a gallery in a temporary folder, an analytics
// queue that sends to the same server, and the test doubles of the phone services.
#include "Backend.h"
#include "EventLog.h"
#include "GalleryStore.h"
#include "Generator.h"
#include "ServerProcess.h"
#include "CountingBackgroundTasks.h"
#include "RecordingNotifications.h"
#include "SettableApplicationState.h"
#include "platform/Preferences.h"

#include <QJsonArray>
#include <QMap>
#include <QTemporaryDir>
#include <memory>

inline const QString kAnalyticsSecret = QStringLiteral("generator-test-secret");

// Backend configuration whose every service is the given server.
BackendConfig configFor(const QString &baseUrl, const QString &functionsBase = {});

struct GeneratorRig {
    explicit GeneratorRig(const ServerProcess &server, const QString &functionsBase = {},
                          platform::LocalNotifications *notificationsOverride = nullptr);

    QTemporaryDir dir;
    platform::Preferences preferences;
    Backend backend;
    GalleryStore gallery;
    platform::SettableApplicationState state;
    platform::RecordingNotifications notifications;
    platform::CountingBackgroundTasks background;
    analytics::EventLog events;
    generation::Generator generator;

    QString journalPath() const { return dir.filePath(QStringLiteral("journal.json")); }
};

// Counts of the events the server stored: "name" → count, or with a parameter,
// "name/value" → count (events without that parameter are left out).
QMap<QString, int> storedEvents(const ServerProcess &server, const QString &byParam = {});
