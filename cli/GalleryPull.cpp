// lumora-cli gallery pull: what the app does at launch: files the results the backend kept for this
// user (runs whose answer never arrived), once each, and acknowledges them. Prints the creations filed.
#include "Backend.h"
#include "EventLog.h"
#include "GalleryIndex.h"
#include "GalleryStore.h"
#include "Generator.h"
#include "SyncWait.h"

#include "platform/ApplicationState.h"
#include "platform/BackgroundTasks.h"
#include "platform/DBusNotifications.h"
#include "platform/DocumentsDirectory.h"
#include "platform/Preferences.h"

#include <cstdio>

// Returns 1 when the configuration does not load, otherwise 0, even when there was nothing to file
// and nothing is printed.
int galleryPull()
{
    const auto loaded = BackendConfig::load();
    if (const QString *error = std::get_if<QString>(&loaded)) {
        std::fprintf(stderr, "lumora-cli gallery pull: %s\n", qPrintable(*error));
        return 1;
    }
    // Refers into `loaded`, which therefore has to stay in scope as long as this is used.
    const BackendConfig &config = std::get<BackendConfig>(loaded);
    Backend backend(config, platform::Preferences::standard());
    GalleryStore gallery;
    // Declared before the event log, which is given its address, so that it is destroyed after it.
    platform::FixedApplicationState state(platform::ApplicationState::State::Active);
    platform::DesktopBackgroundTasks background;
    platform::DBusNotifications notifications;
    // With --data-dir the analytics files go under that directory too, which keeps such a run
    // apart from the default log.
    const QString analytics = platform::DocumentsDirectory::isOverridden()
                                  ? platform::DocumentsDirectory::path() + QStringLiteral("/analytics")
                                  : analytics::EventLog::defaultDirectory();
    analytics::EventLog events({QUrl(config.analyticsUrl), config.appId, config.analyticsApiSecret}, analytics, &state);
    generation::Generator generator(backend, gallery, events, notifications, state, background);

    // Blocks until the pickup is finished, so the lines below print the complete list.
    const QList<Creation> filed = syncWait(generator.pickUpResults());
    for (const Creation &creation : filed)
        std::printf("%s\n", gallery::encodeCreation(creation).constData());
    // Waited for because the process exits soon after this returns.
    syncWait(events.flush(std::chrono::seconds(5)));
    return 0;
}
