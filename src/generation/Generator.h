#pragma once
// Runs one generation request from end to end: busy flag, background time, analytics,
// the backend call, filing the picture in the gallery, and a notification when the user
// has left the application meanwhile. Main thread only.
#include "BackendError.h"
#include "Creation.h"
#include "GenerationRequest.h"
#include "RunJournal.h"
#include "Recipe.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QElapsedTimer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class Backend;
class GalleryStore;
namespace platform {
class ApplicationState;
class BackgroundTasks;
class LocalNotifications;
}

namespace analytics {
class EventLog;
}

namespace generation {

// A run the user cancelled: nothing was filed; screens show nothing for it.
class GenerationCancelled : public DescribedError
{
public:
    QString description() const override;
};

class Generator : public QObject
{
    Q_OBJECT
    // True while a run is in progress; screens cover themselves with the generating overlay.
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    // The backend's last progress chunk of the run under way: "reading", "composing", "painting" or
    // "finishing", and 0–1; empty and -1 while none came (a backend that does not stream).
    Q_PROPERTY(QString stage READ stage NOTIFY progressChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    // Whether a run under way works from the user's photos (a text-to-image run has none): the
    // overlay's status lines speak of what the run does.
    Q_PROPERTY(bool readsPhoto READ readsPhoto NOTIFY readsPhotoChanged)

public:
    static inline const QString kBackgroundTaskName = QStringLiteral("generation");

    Generator(Backend &backend, GalleryStore &gallery, analytics::EventLog &events, platform::LocalNotifications &notifications,
              platform::ApplicationState &applicationState, platform::BackgroundTasks &backgroundTasks,
              QObject *parent = nullptr, const QString &journalPath = {});

    // Generates, files and returns the new creation; throws the backend call's error
    // unchanged. A second run while one is in progress is not refused.
    QCoro::Task<Creation> run(GenerationRequest request);

    // Stops the runs under way: asks the backend to cancel (and refund) them, stops waiting, files
    // nothing and reports "generation_cancel". The cancelled run() throws GenerationCancelled.
    Q_INVOKABLE void cancel();

    // Files the results the backend kept for this user (runs whose answer never reached us), once
    // each, acknowledges them and announces them. At launch and on returning to the foreground.
    QCoro::Task<QList<Creation>> pickUpResults();
    Q_INVOKABLE void startPickUp();

    // The request a creation of this session was made from (for "Again"); nullopt for older ones.
    std::optional<GenerationRequest> requestFor(const QUuid &creationId) const;

    using Succeeded = std::function<void(const Creation &creation)>;
    // `retryable`: the same request may succeed later (no connection, busy, timed out, failed inside).
    using Failed = std::function<void(const QString &description, bool retryable)>;
    // How a screen runs a request: run(), then `succeeded` with the new creation or `failed` with
    // the error's user-facing description. Neither is called when the user cancelled, nor once
    // `receiver` is destroyed: a screen closed meanwhile hears nothing, while the run goes on and
    // files its picture. startAgain() asks for a new variation of the same request (text to image
    // and restyle give another picture).
    void start(GenerationRequest request, const QObject *receiver, Succeeded succeeded, Failed failed);
    void startAgain(GenerationRequest request, const QObject *receiver, Succeeded succeeded, Failed failed);

    // Whether runs ask for the streaming form, whose chunks drive `stage` and `progress` (the default),
    // or for the plain answer alone.
    void setStreaming(bool streaming) { m_streaming = streaming; }

    bool isRunning() const { return m_running > 0; }
    QString stage() const { return m_stage; }
    double progress() const { return m_progress; }
    bool readsPhoto() const;
    GalleryStore &gallery() const { return m_gallery; }

    // Analytics mode of a request: "template", "text", "restyle", "face_swap", "enhance".
    static QString analyticsMode(const GenerationRequest &request);
    // The template's id for template requests.
    static std::optional<QString> templateId(const GenerationRequest &request);
    // The new creation's title (the template's localized title, the prompt, or a fixed text).
    static QString resultTitle(const GenerationRequest &request);
    // The notification user info that reopens the screen a request is started from.
    static QVariantMap originOf(const GenerationRequest &request);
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
    // Whether two requests ask for the same thing (a retry of the other).
    static bool sameRequest(const GenerationRequest &a, const GenerationRequest &b);
    // Whether trying the same request again can help (Try Again is offered only then).
    static bool isRetryable(const std::exception_ptr &error);

signals:
    void isRunningChanged();
    void progressChanged();
    void readsPhotoChanged();
    // pickUpResults() filed these creations.
    void resultsPickedUp(const QList<Creation> &creations);

private:
    struct ActiveRun {
        QString requestId;
        QString mode;
        std::optional<QString> templateId;
        QElapsedTimer clock;
        bool cancelled = false;
        bool readsPhoto = false;
    };
    QCoro::Task<Creation> runWith(GenerationRequest request, int variation);
    QCoro::Task<> runFor(GenerationRequest request, int variation, QPointer<const QObject> receiver,
                         Succeeded succeeded, Failed failed);
    QCoro::Task<> cancelOnBackend(QString requestId);
    QCoro::Task<> acknowledge(QStringList requestIds);
    void postReadyNotification(const Creation &creation);
    void postFailureNotification(const QString &description, const QVariantMap &origin);
    void adjustRunning(int delta);
    void setProgress(const QString &stage, double progress);
    void remember(const Creation &creation, const GenerationRequest &request);

    Backend &m_backend;
    GalleryStore &m_gallery;
    analytics::EventLog &m_events;
    platform::LocalNotifications &m_notifications;
    platform::ApplicationState &m_applicationState;
    platform::BackgroundTasks &m_backgroundTasks;
    int m_running = 0; // runs in progress; isRunning while any is
    RunJournal m_journal;
    QList<std::shared_ptr<ActiveRun>> m_active;
    QList<QPair<QUuid, GenerationRequest>> m_recent; // newest last, a few only (they hold photos)
    // Runs that failed without an answer (the journal keeps them), by request: a later success of
    // the same request supersedes them.
    QList<QPair<GenerationRequest, QString>> m_unanswered;
    QString m_stage;
    double m_progress = -1;
    int m_variation = 0;
    bool m_pickingUp = false;
    bool m_streaming = true;
};

} // namespace generation
