/*
 * Runs generation requests against the backend as coroutines and files the finished pictures in
 * the gallery. start() and startAgain() go through runFor() to runWith(), which lists the run in
 * m_active, waits for the backend and ends it as cancelled, failed or filed. cancel() only marks
 * the runs and tells the backend; each run notices the mark when its own wait ends. The journal
 * remembers requests whose outcome is still open, and pickUpResults() files what the backend
 * finished for them later. One request id ties together the run, its journal entry, the backend's
 * result and the creation.
 */
#include "Generator.h"

#include "Backend.h"
#include "BackendError.h"
#include "EventLog.h"
#include "GalleryStore.h"
#include "platform/ApplicationState.h"
#include "platform/BackgroundTasks.h"
#include "platform/LocalNotifications.h"

#include <QCoroFuture>
#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>
#include <QJsonObject>
#include <QPointer>
#include <QUuid>
#include <algorithm>
#include <memory>

namespace generation {
namespace {

// Analytics mode of a result known only by its wire mode (picked up without a journal entry).
QString analyticsModeOfWire(const QString &wireMode)
{
    // These two names match analyticsMode(), so a picked-up result is counted under the same mode
    // as one filed by its own run. Other wire modes pass through unchanged.
    if (wireMode == QLatin1String("faceSwap"))
        return QStringLiteral("face_swap");
    if (wireMode == QLatin1String("upscale"))
        return QStringLiteral("enhance");
    return wireMode;
}

// Used when the journal has no entry, or no title, for a picked-up result. The wire mode is then
// all there is to go by, so a prompt or template name cannot be recovered here.
QString fallbackTitle(const QString &wireMode)
{
    if (wireMode == QLatin1String("faceSwap"))
        return Generator::tr("Face Swap");
    if (wireMode == QLatin1String("upscale"))
        return Generator::tr("Enhanced");
    return QStringLiteral("Creation");
}

// Background time for one run: begun at construction, ended exactly once, either when the
// run ends or at the moment the system says the time ran out.
class BackgroundTime
{
public:
    BackgroundTime(platform::BackgroundTasks &tasks, const QString &name)
        : m_tasks(tasks)
    {
        // The expiry callback holds the shared flag and id instead of `this`, because the system
        // may call it after this object is gone. The BackgroundTasks object itself is held by
        // plain pointer and must outlive both.
        auto ended = m_ended;
        auto *tasksPtr = &tasks;
        // Allocated before begin(), since the callback has to carry the id that only begin()
        // returns.
        auto id = std::make_shared<platform::BackgroundTasks::TaskId>(platform::BackgroundTasks::kInvalidTask);
        m_id = id;
        *id = tasks.begin(name, [ended, tasksPtr, id] {
            // Whichever comes first, expiry or end(), sets the flag; the other then does nothing,
            // so the task is not ended twice.
            if (*ended)
                return;
            *ended = true;
            tasksPtr->end(*id); // the run itself goes on
        });
        // No background time was granted, so there is nothing to end later.
        if (*id == platform::BackgroundTasks::kInvalidTask)
            *m_ended = true;
    }
    ~BackgroundTime() { end(); }
    BackgroundTime(const BackgroundTime &) = delete;
    BackgroundTime &operator=(const BackgroundTime &) = delete;

    // May be called more than once: runWith() calls it at each of its ends and the destructor
    // calls it again.
    void end()
    {
        if (*m_ended)
            return;
        *m_ended = true;
        m_tasks.end(*m_id);
    }

private:
    platform::BackgroundTasks &m_tasks;
    std::shared_ptr<bool> m_ended = std::make_shared<bool>(false);
    std::shared_ptr<platform::BackgroundTasks::TaskId> m_id;
};

// Keeps the generator marked busy for the life of one run, whichever way it ends.
class RunningMark
{
public:
    explicit RunningMark(std::function<void(int)> adjust) : m_adjust(std::move(adjust)) { m_adjust(+1); }
    ~RunningMark() { release(); }
    // A copy would carry its own m_adjust and count the same run down a second time.
    RunningMark(const RunningMark &) = delete;
    RunningMark &operator=(const RunningMark &) = delete;
    void release()
    {
        // Clearing m_adjust makes a second release() do nothing, so the destructor is harmless
        // after an explicit call.
        if (m_adjust) {
            m_adjust(-1);
            m_adjust = nullptr;
        }
    }

private:
    std::function<void(int)> m_adjust;
};

} // namespace

// The services are kept by reference and not owned, so they must outlive the generator and its
// runs. An empty journal path selects the default one.
Generator::Generator(Backend &backend, GalleryStore &gallery, analytics::EventLog &events,
                     platform::LocalNotifications &notifications, platform::ApplicationState &applicationState,
                     platform::BackgroundTasks &backgroundTasks, QObject *parent, const QString &journalPath)
    : QObject(parent)
    , m_backend(backend)
    , m_gallery(gallery)
    , m_events(events)
    , m_notifications(notifications)
    , m_applicationState(applicationState)
    , m_backgroundTasks(backgroundTasks)
    , m_journal(journalPath.isEmpty() ? RunJournal::defaultPath() : journalPath)
{
}

// Several runs may overlap. The signal goes out only when the answer of isRunning() changes, not
// with every step of the count.
void Generator::adjustRunning(int delta)
{
    const bool was = isRunning();
    m_running += delta;
    if (was != isRunning())
        emit isRunningChanged();
}

// The plain way to run a request: variation 0, and whatever runWith() throws reaches the caller,
// GenerationCancelled included.
QCoro::Task<Creation> Generator::run(GenerationRequest request)
{
    Creation creation = co_await runWith(std::move(request), 0);
    co_return creation;
}

// Takes the request by value, since the coroutine goes on after the caller's own copy may be gone.
// It returns only a filed creation; each other end throws, after the run has left m_active and the
// background time and busy mark were given back.
QCoro::Task<Creation> Generator::runWith(GenerationRequest request, int variation)
{
    RunningMark running([this](int delta) { adjustRunning(delta); });
    BackgroundTime background(m_backgroundTasks, kBackgroundTaskName);
    const QString mode = analyticsMode(request);
    const std::optional<QString> tmplId = templateId(request);
    m_events.logGeneration(QStringLiteral("start"), mode, tmplId, std::nullopt);

    // Shared between this coroutine, m_active and the progress callback. cancel() sets `cancelled`
    // on it through m_active, and the run reads it after its waits.
    auto active = std::make_shared<ActiveRun>();
    active->requestId = canonicalUuidText(QUuid::createUuid());
    active->mode = mode;
    active->templateId = tmplId;
    active->clock.start();
    active->readsPhoto = !request.pictures().isEmpty();
    // readsPhoto() is true while no run is active, so adding a first run without pictures turns it
    // to false. The answer is compared before and after to signal only real changes.
    const bool readBefore = readsPhoto();
    m_active.append(active);
    if (readsPhoto() != readBefore)
        emit readsPhotoChanged();
    const QString requestId = active->requestId;
    const QVariantMap origin = originOf(request);
    // Stage and progress are one pair for all runs, so a new run first clears what another left
    // there.
    setProgress(QString(), -1);

    // The callbacks below may be called after the generator is gone and check this pointer first.
    // The wait for extensions() also gives cancel() a chance to run, which is why `cancelled` is
    // checked before the journal entry and again before sending.
    QPointer<Generator> self(this);
    // Only a backend that takes request ids keeps results for pick-up; the journal holds nothing else.
    const bool pickUp = (co_await m_backend.extensions()).requestIds;
    // In the journal before anything is sent: a run the backend finishes after we are gone is
    // filed later under its own title.
    if (pickUp && !active->cancelled)
        m_journal.add(JournalEntry{requestId, resultTitle(request), mode, tmplId, origin,
                                   QDateTime::currentDateTimeUtc(), false, false});
    Backend::GenerateOptions options;
    options.requestId = requestId;
    options.variation = variation;
    // Without streaming neither callback is set: no progress is shown and the journal entry is not
    // marked accepted.
    if (m_streaming) {
        // Progress that arrives after cancel() is ignored, or it would bring back the stage that
        // cancel() just cleared.
        options.onProgress = [self, active](const QString &stage, double progress) {
            if (self && !active->cancelled)
                self->setProgress(stage, progress);
        };
        options.onAccepted = [self, requestId] {
            if (self)
                self->m_journal.markAccepted(requestId);
        };
    }

    QByteArray picture;
    QList<QByteArray> uploads;
    // The exception is kept aside, so the bookkeeping after the wait is done once for success and
    // failure alike, before the outcomes part.
    std::exception_ptr failure;
    try {
        if (active->cancelled)
            throw GenerationCancelled(); // cancelled before anything was sent
        Backend::Generated generated = co_await m_backend.generateKeepingUploads(request, options);
        picture = std::move(generated.picture);
        uploads = std::move(generated.uploads);
    } catch (...) {
        failure = std::current_exception();
    }
    // Asked again here, not taken from the start of the run, because other runs may have come or
    // gone during the wait. When the last run without pictures leaves, the answer goes from false
    // back to true.
    const bool readWhileRunning = readsPhoto();
    m_active.removeAll(active);
    if (readsPhoto() != readWhileRunning)
        emit readsPhotoChanged();
    // Other runs may still be reporting progress; only the last one to end clears it.
    if (m_active.isEmpty())
        setProgress(QString(), -1);
    // Checked before `failure`: a cancelled run ends as cancelled even if the backend answered
    // with an error, so neither a failure event nor a notification follows.
    if (active->cancelled) {
        // cancel() reported it and asked the backend; whatever came back is not filed, and a picture
        // that came anyway is let go on the backend too.
        if (!failure) {
            QStringList ids;
            ids << requestId;
            acknowledge(ids);
        }
        background.end();
        running.release();
        throw GenerationCancelled();
    }
    if (failure) {
        m_events.logGeneration(QStringLiteral("fail"), mode, tmplId, analyticsErrorText(failure));
        // Only a BackendError counts as an answer. A lost connection, for example, leaves it open
        // whether the backend is still working on the picture.
        bool answered = false;
        try {
            std::rethrow_exception(failure);
        } catch (const BackendError &) {
            answered = true; // the backend said how it ended: nothing will come later
        } catch (...) {
        }
        // Without an answer the backend may still finish the run: the journal keeps it for pick-up,
        // until the same request succeeds on a retry.
        if (answered) {
            m_journal.remove(requestId);
        } else {
            // Remembers the request with its id, so that a later success of the same request can
            // clear the open attempt. At most 16 are kept, the oldest going first; an attempt
            // pushed out keeps its journal entry and can still be picked up.
            m_unanswered.append({request, requestId});
            while (m_unanswered.size() > 16)
                m_unanswered.removeFirst();
        }
        // Notifies only when the app is not active. In either case the exception goes on to the
        // caller, which decides what to show.
        if (!m_applicationState.isActive())
            postFailureNotification(userDescription(failure), origin);
        background.end();
        running.release();
        std::rethrow_exception(failure);
    }

    m_events.logGeneration(QStringLiteral("success"), mode, tmplId, std::nullopt);
    // Re-encoding a large JPEG as PNG takes a third of a second: done on a worker, so the
    // screens keep moving, and the store gets PNG it writes as is.
    picture = co_await QtConcurrent::run(&GalleryStore::pictureData, picture);
    const QString title = resultTitle(request);
    // The photo is taken from the uploads the backend call handed back, not from the request.
    // Without uploads the creation is filed with an empty source.
    const QByteArray source = keepsSourcePhoto(request) && !uploads.isEmpty() ? uploads.first() : QByteArray();
    gallery::Recipe made = recipe(request, title, QDateTime::currentDateTimeUtc());
    // recipe() sees only the request, so the id is added here. It is what links the stored picture
    // to the backend's result.
    made.requestId = requestId;
    const Creation creation = m_gallery.add(picture, title, made, source);
    remember(creation, request);
    // Filed: the backend may drop its copy. Until it confirms, the journal keeps the entry and the
    // next pick-up acknowledges again (filing by request id never makes a second creation).
    acknowledge(QStringList{requestId});
    // Earlier attempts of this request that never got an answer: the user has the picture now, so
    // the journal lets go of them and the backend may drop whatever it still made of them.
    QStringList superseded;
    // Runs backwards because removeAt() shifts the later elements; going forwards would skip the
    // one after each removal. Several open attempts of one request are all collected.
    for (qsizetype i = m_unanswered.size() - 1; i >= 0; --i) {
        if (sameRequest(m_unanswered.at(i).first, request)) {
            superseded << m_unanswered.at(i).second;
            m_unanswered.removeAt(i);
        }
    }
    // The journal entries go at once, without waiting for the backend to confirm: a result of
    // these attempts is no longer wanted, even if the acknowledgement does not get through.
    if (!superseded.isEmpty()) {
        for (const QString &id : std::as_const(superseded))
            m_journal.remove(id);
        acknowledge(superseded);
    }
    if (!m_applicationState.isActive())
        postReadyNotification(creation);
    background.end();
    running.release();
    co_return creation;
}

// Stops every active run. The runs stay in m_active until their own waits end, so a second call
// meets them again and must skip them, or it would report the same cancellation twice.
void Generator::cancel()
{
    for (const auto &active : std::as_const(m_active)) {
        if (active->cancelled)
            continue;
        active->cancelled = true;
        // Whole seconds, rounded down: 12900 ms are reported as 12.
        QJsonObject params{{QStringLiteral("mode"), active->mode},
                           {QStringLiteral("seconds"), qint64(active->clock.elapsed() / 1000)}};
        if (active->templateId)
            params.insert(QStringLiteral("template_id"), *active->templateId);
        m_events.logEvent(QStringLiteral("generation_cancel"), params);
        // Marked before the backend is told. If the app ends before an answer comes, the next
        // pick-up sees the mark and lets the result go instead of filing it.
        m_journal.markCancelled(active->requestId);
        cancelOnBackend(active->requestId);
    }
    // Cleared at once, although the cancelled runs are still listed as active.
    setProgress(QString(), -1);
}

// Started by cancel() without waiting for it, so the id is taken by value and the generator may be
// gone when the backend answers.
QCoro::Task<> Generator::cancelOnBackend(QString requestId)
{
    QPointer<Generator> self(this);
    const bool cancelled = co_await m_backend.cancelGeneration(requestId);
    if (!self)
        co_return;
    // A confirmed cancel means that no result will follow, so the entry has nothing left to wait
    // for.
    if (cancelled) {
        m_journal.remove(requestId);
        co_return;
    }
    // Finished before the cancel arrived, or not yet started there: its picture is not wanted. The
    // journal keeps the entry, marked cancelled, so a result that still comes is let go, not filed.
    // (A named list: GCC 12 fails on an initializer list inside co_await.)
    QStringList ids;
    ids << requestId;
    co_await m_backend.acknowledgeResults(ids);
}

// Tells the backend that these results are settled, and drops their journal entries only once it
// confirms. Callers often pass a temporary list and do not wait, so the list is taken by value and
// lives in the coroutine.
QCoro::Task<> Generator::acknowledge(QStringList requestIds)
{
    QPointer<Generator> self(this);
    const bool done = co_await m_backend.acknowledgeResults(requestIds);
    // Without a confirmation the entries stay, and a later pick-up gets the chance to acknowledge
    // again.
    if (!self || !done)
        co_return;
    for (const QString &id : requestIds)
        m_journal.remove(id);
}

// For callers that do not wait: the returned list is dropped, and resultsPickedUp() tells what was
// filed.
void Generator::startPickUp()
{
    pickUpResults();
}

// Files the results the backend still holds. Each one is either left to its active run,
// acknowledged without filing, or filed and then acknowledged. The returned list holds only what
// this call filed.
QCoro::Task<QList<Creation>> Generator::pickUpResults()
{
    QList<Creation> filed;
    // One pick-up at a time. A second call during the waits below returns an empty list at once
    // instead of handling the same results again.
    if (m_pickingUp)
        co_return filed;
    m_pickingUp = true;
    QPointer<Generator> self(this);
    m_journal.dropExpired(QDateTime::currentDateTimeUtc());
    const auto pending = co_await m_backend.pendingResults();
    if (!self)
        co_return filed;
    QStringList done;
    // When the backend gave no list, it counts as empty and nothing is filed.
    for (const Backend::PendingResult &result : pending.value_or(QList<Backend::PendingResult>())) {
        // Ids are compared without regard to case, so a result still matches its run if the
        // backend writes the id in other letters.
        const bool inFlight = std::any_of(m_active.begin(), m_active.end(), [&](const auto &a) {
            return a->requestId.compare(result.requestId, Qt::CaseInsensitive) == 0;
        });
        if (inFlight)
            continue; // its own run files it
        // A missing entry does not stop the filing: mode and title then come from the wire mode,
        // and there is no template id.
        const auto entry = m_journal.entry(result.requestId);
        // Cancelled by the user or already in the gallery: the backend only needs to hear that it
        // may let go of the result.
        if ((entry && entry->cancelled) || m_gallery.creationForRequest(result.requestId)) {
            done << result.requestId;
            continue;
        }
        const QString mode = entry ? entry->mode : analyticsModeOfWire(result.mode);
        const std::optional<QString> tmplId = entry ? entry->templateId : std::nullopt;
        const QString title = entry && !entry->title.isEmpty() ? entry->title : fallbackTitle(result.mode);
        m_events.logGeneration(QStringLiteral("success"), mode, tmplId, std::nullopt);
        const QByteArray picture = co_await QtConcurrent::run(&GalleryStore::pictureData, result.image);
        if (!self)
            co_return filed;
        // Asked a second time because the re-encoding above is a wait, during which the same
        // request may have been filed elsewhere.
        if (m_gallery.creationForRequest(result.requestId)) {
            done << result.requestId;
            continue;
        }
        // Filed with the request id alone. There is no request here to build a full recipe from,
        // as there is in runWith().
        const Creation creation = m_gallery.add(picture, title, result.requestId);
        filed << creation;
        done << result.requestId;
    }
    // One acknowledgement for everything settled in this round, including the results that were
    // not filed.
    if (!done.isEmpty())
        co_await acknowledge(done);
    if (!self)
        co_return filed;
    // They finished while the user was away.
    for (const Creation &creation : std::as_const(filed))
        postReadyNotification(creation);
    // Reset before the signal, so that a receiver may start another pick-up right away.
    m_pickingUp = false;
    if (!filed.isEmpty())
        emit resultsPickedUp(filed);
    co_return filed;
}

// Knows only the last few requests of this session, as kept by remember(); for older creations or
// picked-up ones there is no request to return.
std::optional<GenerationRequest> Generator::requestFor(const QUuid &creationId) const
{
    for (const auto &[id, request] : m_recent)
        if (id == creationId)
            return request;
    return std::nullopt;
}

// Holds the last 8 requests: the ninth pushes out the first. The limit matters because a request
// carries its pictures.
void Generator::remember(const Creation &creation, const GenerationRequest &request)
{
    m_recent.append({creation.id, request});
    while (m_recent.size() > 8)
        m_recent.removeFirst();
}

// Whether two requests ask for the same thing. The kinds are compared first, so once `a` has
// matched a case below, `b` has the same one and its pointer can be used without a check.
// Variation is not part of a request and so plays no role.
bool Generator::sameRequest(const GenerationRequest &a, const GenerationRequest &b)
{
    if (a.kind() != b.kind() || a.pictures() != b.pictures())
        return false;
    if (const auto *x = a.as<GenerationRequest::TemplateCase>()) {
        const auto *y = b.as<GenerationRequest::TemplateCase>();
        return x->tmpl.id == y->tmpl.id && x->option == y->option && x->text == y->text;
    }
    if (const auto *x = a.as<GenerationRequest::TextToImageCase>()) {
        const auto *y = b.as<GenerationRequest::TextToImageCase>();
        return x->prompt == y->prompt && x->aspectRatio == y->aspectRatio;
    }
    if (const auto *x = a.as<GenerationRequest::RestyleCase>())
        return x->prompt == b.as<GenerationRequest::RestyleCase>()->prompt;
    // The remaining kinds, face swap and enhance, are taken as equal by their pictures alone,
    // which were compared above.
    return true;
}

bool Generator::readsPhoto() const
{
    // With none under way, the overlay's first line is the photo one, as it always was.
    if (m_active.isEmpty())
        return true;
    // One run with pictures is enough, even when others run beside it without any.
    return std::any_of(m_active.cbegin(), m_active.cend(), [](const auto &run) { return run->readsPhoto; });
}

void Generator::setProgress(const QString &stage, double progress)
{
    // Repeated values are dropped here, so callers can reset or report freely without causing
    // empty signals.
    if (stage == m_stage && progress == m_progress)
        return;
    m_stage = stage;
    m_progress = progress;
    emit progressChanged();
}

// The callback form of run(). A callback is called only while `receiver` still exists, and after a
// cancellation neither is called.
void Generator::start(GenerationRequest request, const QObject *receiver, Succeeded succeeded, Failed failed)
{
    runFor(std::move(request), 0, receiver, std::move(succeeded), std::move(failed));
}

// Raises the variation first, so it starts at 1, apart from the 0 of a first attempt, and differs
// on each call. The counter is shared by all requests.
void Generator::startAgain(GenerationRequest request, const QObject *receiver, Succeeded succeeded, Failed failed)
{
    runFor(std::move(request), ++m_variation, receiver, std::move(succeeded), std::move(failed));
}

// Turns the outcome of runWith() into callbacks. `receiver` arrives as a raw pointer and becomes a
// QPointer, which turns null when the object is destroyed during the run; a null receiver from the
// start means that no callback is called.
QCoro::Task<> Generator::runFor(GenerationRequest request, int variation, QPointer<const QObject> receiver,
                                Succeeded succeeded, Failed failed)
{
    std::optional<Creation> creation;
    QString failure;
    bool retryable = false;
    try {
        creation = co_await runWith(std::move(request), variation);
    } catch (const GenerationCancelled &) {
        co_return; // the user stopped it: nothing to show
    } catch (...) {
        // The exception is translated inside the handler, where current_exception() still refers
        // to it.
        failure = userDescription(std::current_exception());
        retryable = isRetryable(std::current_exception());
    }
    if (!receiver)
        co_return; // the screen went away meanwhile
    if (creation) {
        // Either callback may be left empty; the outcome is then simply not reported.
        if (succeeded)
            succeeded(*creation);
    } else if (failed) {
        failed(failure, retryable);
    }
}

// Carries the gallery route, whatever kind of request made the picture, unlike a failure
// notification, which carries the origin of its request.
void Generator::postReadyNotification(const Creation &creation)
{
    platform::LocalNotification notification;
    notification.identifier = canonicalUuidText(QUuid::createUuid());
    notification.title = tr("Your image is ready ✨");
    notification.body = creation.title;
    notification.userInfo = QVariantMap{{QStringLiteral("route"), QStringLiteral("gallery")}};
    notification.defaultSound = true;
    m_notifications.post(notification);
}

void Generator::postFailureNotification(const QString &description, const QVariantMap &origin)
{
    platform::LocalNotification notification;
    notification.identifier = canonicalUuidText(QUuid::createUuid());
    notification.title = tr("Couldn't create image");
    notification.body = description;
    notification.userInfo = origin;
    notification.defaultSound = true;
    m_notifications.post(notification);
}

// Where a failure notification points, also stored in the journal entry. A template gives its id,
// enhance gives the gallery, and text, restyle and face swap give the create route.
QVariantMap Generator::originOf(const GenerationRequest &request)
{
    if (const auto id = templateId(request))
        return {{QStringLiteral("template_id"), *id}};
    if (request.kind() == GenerationRequest::Kind::Enhance)
        return {{QStringLiteral("route"), QStringLiteral("gallery")}};
    return {{QStringLiteral("route"), QStringLiteral("create")}};
}

QString GenerationCancelled::description() const
{
    return Generator::tr("The generation was cancelled.");
}

// Mode names for analytics, kept apart from the mode() that goes into the recipe. A change here
// would split the counts, and analyticsModeOfWire() must follow it.
QString Generator::analyticsMode(const GenerationRequest &request)
{
    switch (request.kind()) {
    case GenerationRequest::Kind::Template:
        return QStringLiteral("template");
    case GenerationRequest::Kind::TextToImage:
        return QStringLiteral("text");
    case GenerationRequest::Kind::Restyle:
        return QStringLiteral("restyle");
    case GenerationRequest::Kind::FaceSwap:
        return QStringLiteral("face_swap");
    case GenerationRequest::Kind::Enhance:
        return QStringLiteral("enhance");
    }
    // The switch has no default, so compilers can warn when a new kind is added without a name.
    return {};
}

std::optional<QString> Generator::templateId(const GenerationRequest &request)
{
    if (const auto *t = request.as<GenerationRequest::TemplateCase>())
        return t->tmpl.id;
    return std::nullopt;
}

// Also stored in the journal before sending, so a result picked up later gets the same title. For
// text and restyle it is the whole prompt, neither trimmed nor shortened.
QString Generator::resultTitle(const GenerationRequest &request)
{
    if (const auto *t = request.as<GenerationRequest::TemplateCase>())
        return t->tmpl.localizedTitle();
    if (const auto *t = request.as<GenerationRequest::TextToImageCase>())
        return t->prompt;
    if (const auto *r = request.as<GenerationRequest::RestyleCase>())
        return r->prompt;
    if (request.kind() == GenerationRequest::Kind::FaceSwap)
        return tr("Face Swap");
    return tr("Enhanced");
}

// Fills only the fields that the kind of request has; the others stay empty. The request id is
// left for the caller.
gallery::Recipe Generator::recipe(const GenerationRequest &request, const QString &title, const QDateTime &when)
{
    gallery::Recipe r;
    r.title = title;
    const QString version = QCoreApplication::applicationVersion();
    r.software = version.isEmpty() ? QStringLiteral("Lumora") : QStringLiteral("Lumora ") + version;
    r.created = when;
    r.mode = request.mode();
    if (const auto *t = request.as<GenerationRequest::TemplateCase>()) {
        r.templateId = t->tmpl.id;
        r.option = t->option.value_or(QString());
        r.text = t->text;
    } else if (const auto *t = request.as<GenerationRequest::TextToImageCase>()) {
        r.prompt = t->prompt;
        r.aspectRatio = t->aspectRatio;
    } else if (const auto *t = request.as<GenerationRequest::RestyleCase>()) {
        r.prompt = t->prompt;
    }
    // A human line for programs that show only the standard keywords.
    QStringList parts;
    // Blank parts are left out and the rest trimmed: option "Blue" with text " Hi " gives "Blue ·
    // Hi". With no part left, as for face swap, the title stands in.
    for (const QString &part : {r.prompt, r.option, r.text}) {
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    }
    r.description = parts.isEmpty() ? title : parts.join(QStringLiteral(" · "));
    return r;
}

// Whether the first upload is filed beside the result. A template qualifies only with exactly one
// picture, since with several no single one is the source.
bool Generator::keepsSourcePhoto(const GenerationRequest &request)
{
    switch (request.kind()) {
    case GenerationRequest::Kind::Restyle:
    case GenerationRequest::Kind::Enhance:
        return true;
    case GenerationRequest::Kind::Template:
        return request.pictures().size() == 1;
    default:
        return false;
    }
}

// The short text logged with a failure. Handlers are tried in order, so BackendError must stay
// first to get its own form even where a later handler would match too. A backend text of Busy is
// logged as message("Busy").
QString Generator::analyticsErrorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BackendError &e) {
        if (e.kind() == BackendError::Kind::Maintenance)
            return QStringLiteral("maintenance");
        return QStringLiteral("message(\"") + e.text() + QStringLiteral("\")");
    } catch (const DescribedError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The text shown to the user, in falling order of detail: the error's own description, then what()
// of a standard exception, then a general sentence.
QString Generator::userDescription(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DescribedError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return tr("Something went wrong. Please try again.");
    }
}

// A BackendError decides for itself, a NetworkError can always be tried again, and anything
// unknown cannot.
bool Generator::isRetryable(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BackendError &e) {
        return e.retryable();
    } catch (const NetworkError &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace generation
