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
#include <QUuid>
#include <memory>

namespace generation {
namespace {

// Background time for one run: begun at construction, ended exactly once, either when the
// run ends or at the moment the system says the time ran out.
class BackgroundTime
{
public:
    BackgroundTime(platform::BackgroundTasks &tasks, const QString &name)
        : m_tasks(tasks)
    {
        auto ended = m_ended;
        auto *tasksPtr = &tasks;
        auto id = std::make_shared<platform::BackgroundTasks::TaskId>(platform::BackgroundTasks::kInvalidTask);
        m_id = id;
        *id = tasks.begin(name, [ended, tasksPtr, id] {
            if (*ended)
                return;
            *ended = true;
            tasksPtr->end(*id); // the run itself goes on
        });
        if (*id == platform::BackgroundTasks::kInvalidTask)
            *m_ended = true;
    }
    ~BackgroundTime() { end(); }
    BackgroundTime(const BackgroundTime &) = delete;
    BackgroundTime &operator=(const BackgroundTime &) = delete;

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
    RunningMark(const RunningMark &) = delete;
    RunningMark &operator=(const RunningMark &) = delete;
    void release()
    {
        if (m_adjust) {
            m_adjust(-1);
            m_adjust = nullptr;
        }
    }

private:
    std::function<void(int)> m_adjust;
};

} // namespace

Generator::Generator(Backend &backend, GalleryStore &gallery, EventLog &events,
                     platform::LocalNotifications &notifications, platform::ApplicationState &applicationState,
                     platform::BackgroundTasks &backgroundTasks, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_gallery(gallery)
    , m_events(events)
    , m_notifications(notifications)
    , m_applicationState(applicationState)
    , m_backgroundTasks(backgroundTasks)
{
}

void Generator::adjustRunning(int delta)
{
    const bool was = isRunning();
    m_running += delta;
    if (was != isRunning())
        emit isRunningChanged();
}

QCoro::Task<Creation> Generator::run(GenerationRequest request)
{
    RunningMark running([this](int delta) { adjustRunning(delta); });
    BackgroundTime background(m_backgroundTasks, kBackgroundTaskName);
    const QString mode = analyticsMode(request);
    const std::optional<QString> tmplId = templateId(request);
    m_events.logGeneration(QStringLiteral("start"), mode, tmplId, std::nullopt);

    QByteArray picture;
    QList<QByteArray> uploads;
    std::exception_ptr failure;
    try {
        Backend::Generated generated = co_await m_backend.generateKeepingUploads(request);
        picture = std::move(generated.picture);
        uploads = std::move(generated.uploads);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        m_events.logGeneration(QStringLiteral("fail"), mode, tmplId, analyticsErrorText(failure));
        background.end();
        running.release();
        std::rethrow_exception(failure);
    }

    m_events.logGeneration(QStringLiteral("success"), mode, tmplId, std::nullopt);
    // Re-encoding a large JPEG as PNG takes a third of a second: done on a worker, so the
    // screens keep moving, and the store gets PNG it writes as is.
    picture = co_await QtConcurrent::run(&GalleryStore::pictureData, picture);
    const QString title = resultTitle(request);
    const QByteArray source = keepsSourcePhoto(request) && !uploads.isEmpty() ? uploads.first() : QByteArray();
    const Creation creation
        = m_gallery.add(picture, title, recipe(request, title, QDateTime::currentDateTimeUtc()), source);
    if (!m_applicationState.isActive())
        postReadyNotification(creation);
    background.end();
    running.release();
    co_return creation;
}

void Generator::start(const QVariant &request)
{
    if (request.metaType() != QMetaType::fromType<GenerationRequest>()) {
        emit runFailed(tr("Something went wrong. Please try again."));
        return;
    }
    start(*static_cast<const GenerationRequest *>(request.constData()));
}

void Generator::start(GenerationRequest request)
{
    runForScreens(std::move(request));
}

QCoro::Task<> Generator::runForScreens(GenerationRequest request)
{
    std::optional<Creation> creation;
    std::exception_ptr failure;
    try {
        creation = co_await run(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (creation)
        emit runSucceeded(*creation);
    else
        emit runFailed(userDescription(failure));
}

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
    return {};
}

std::optional<QString> Generator::templateId(const GenerationRequest &request)
{
    if (const auto *t = request.as<GenerationRequest::TemplateCase>())
        return t->tmpl.id;
    return std::nullopt;
}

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
    for (const QString &part : {r.prompt, r.option, r.text}) {
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    }
    r.description = parts.isEmpty() ? title : parts.join(QStringLiteral(" · "));
    return r;
}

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

} // namespace generation
