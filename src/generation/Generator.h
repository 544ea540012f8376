#pragma once
// Runs one generation request from end to end: busy flag, background time, analytics,
// the backend call, filing the picture in the gallery, and a notification when the user
// has left the application meanwhile. Main thread only.
#include "Creation.h"
#include "GenerationRequest.h"
#include "Recipe.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <exception>
#include <optional>

class Backend;
class GalleryStore;
namespace platform {
class ApplicationState;
class BackgroundTasks;
class LocalNotifications;
}

namespace generation {

class EventLog;

class Generator : public QObject
{
    Q_OBJECT
    // True while a run is in progress; screens cover themselves with the generating overlay.
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    static inline const QString kBackgroundTaskName = QStringLiteral("generation");

    Generator(Backend &backend, GalleryStore &gallery, EventLog &events, platform::LocalNotifications &notifications,
              platform::ApplicationState &applicationState, platform::BackgroundTasks &backgroundTasks,
              QObject *parent = nullptr);

    // Generates, files and returns the new creation; throws the backend call's error
    // unchanged. A second run while one is in progress is not refused.
    QCoro::Task<Creation> run(GenerationRequest request);

    // For the screens: starts run() and reports through runSucceeded / runFailed.
    // `request` holds a GenerationRequest (QVariant::fromValue); anything else fails at once.
    Q_INVOKABLE void start(const QVariant &request);
    void start(GenerationRequest request);

    bool isRunning() const { return m_running > 0; }
    GalleryStore &gallery() const { return m_gallery; }

    // Analytics mode of a request: "template", "text", "restyle", "face_swap", "enhance".
    static QString analyticsMode(const GenerationRequest &request);
    // The template's id for template requests.
    static std::optional<QString> templateId(const GenerationRequest &request);
    // The new creation's title (the template's localized title, the prompt, or a fixed text).
    static QString resultTitle(const GenerationRequest &request);
    // What is written into the creation's picture about how it was made.
    static gallery::Recipe recipe(const GenerationRequest &request, const QString &title, const QDateTime &when);
    // Whether the creation is made from one photo, which is then kept for comparison.
    static bool keepsSourcePhoto(const GenerationRequest &request);
    // The error as analytics reports it (before the 90-character cut): a BackendError as its
    // case name, with the carried text for `message` ("message(\"...\")"); other errors by
    // their description.
    static QString analyticsErrorText(const std::exception_ptr &error);
    // What the screens show for a failure: the error's user-facing description.
    static QString userDescription(const std::exception_ptr &error);

signals:
    void isRunningChanged();
    void runSucceeded(const Creation &creation);
    void runFailed(const QString &description);

private:
    QCoro::Task<> runForScreens(GenerationRequest request);
    void postReadyNotification(const Creation &creation);
    void adjustRunning(int delta);

    Backend &m_backend;
    GalleryStore &m_gallery;
    EventLog &m_events;
    platform::LocalNotifications &m_notifications;
    platform::ApplicationState &m_applicationState;
    platform::BackgroundTasks &m_backgroundTasks;
    int m_running = 0; // runs in progress; isRunning while any is
};

} // namespace generation
