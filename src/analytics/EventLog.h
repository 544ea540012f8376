#pragma once
// Usage events for the analytics service. Every event goes into the on-disk EventQueue
// first and is sent later in batches, so a report never waits and nothing is lost offline
// or when the process dies. Sends happen shortly after an event, at start, when the
// application goes to the background, and on flush().
#include "EventQueue.h"

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {
class ApplicationState;
}

namespace analytics {

// Where events go: {url}/mp/collect?firebase_app_id={appId}&api_secret={apiSecret}.
// The values come from the backend configuration (analyticsUrl, appId, analyticsApiSecret).
struct AnalyticsEndpoint {
    QUrl url;
    QString appId;
    QString apiSecret;
};

struct EventLogOptions {
    qsizetype capacity = 1000;                             // events kept on disk at most
    std::chrono::milliseconds sendDelay{10'000};           // gathers events into batches
    std::chrono::milliseconds retryDelay{30'000};          // after a failed send; doubles
    std::chrono::milliseconds maxRetryDelay{10 * 60'000};
    std::chrono::milliseconds requestTimeout{30'000};
};

class EventLog : public QObject
{
    Q_OBJECT
public:
    using Options = EventLogOptions;
    static constexpr int kMaxBatch = 25;              // events per request
    static constexpr qsizetype kMaxBody = 130'000;    // bytes per request, exclusive

    // `directory` holds the queue (see defaultDirectory()); `state` may be null.
    EventLog(AnalyticsEndpoint endpoint, QString directory, platform::ApplicationState *state = nullptr,
             Options options = {}, QObject *parent = nullptr);
    ~EventLog() override;

    // The analytics folder inside the application's data folder.
    static QString defaultDirectory();

    // "generation_" + stage with "mode", and "template_id" / "error" when given.
    void logGeneration(const QString &stage, const QString &mode, const std::optional<QString> &templateId,
                       const std::optional<QString> &error);
    // "deep_link_open" with the URL's host ("" when none) and path.
    Q_INVOKABLE void logDeepLinkOpen(const QUrl &url);
    // "template_open" with the template id and the source (the app passes "app").
    Q_INVOKABLE void logTemplateOpen(const QString &templateId, const QString &source);
    // "onboarding_complete" with the number of chosen interests.
    Q_INVOKABLE void logOnboardingComplete(int interests);

    // The platform call behind all of the above: an event name and its parameters. Names
    // must be letters, digits and "_" starting with a letter (at most 40); a bad name drops
    // the event. String values are cut to the whole characters that fit in 100 UTF-16 units,
    // the most a value may carry.
    void logEvent(const QString &name, const QJsonObject &params);
    Q_INVOKABLE void logEvent(const QString &name, const QVariantMap &params);

    // Sends everything queued, waiting at most `timeout`. True when the queue ended empty;
    // what could not be sent stays queued for later.
    QCoro::Task<bool> flush(std::chrono::milliseconds timeout);
    // Starts a send now, ignoring the retry back-off (the application is about to sleep).
    void sendNow();

    // Queued events, oldest first (reads the disk).
    QList<QueuedEvent> queued() const;
    QString instanceId() { return m_queue->instanceId(); }

signals:
    // A batch of `count` events was accepted by the service.
    void batchSent(int count);
    // A send attempt ended with events still queued.
    void sendFailed();
    // The sender went idle (internal; flush() waits on it).
    void senderIdle();

private:
    enum class Outcome { Empty, Failed, OutOfTime };
    QCoro::Task<Outcome> sendQueued(QDeadlineTimer deadline);
    QCoro::Task<> runScheduledSend();
    void scheduleSend(std::chrono::milliseconds delay, bool ignoreBackoff = false);
    void enqueue(QueuedEvent event);
    bool persistUnsaved(bool wait);
    QUrl collectUrl() const;

    AnalyticsEndpoint m_endpoint;
    Options m_options;
    std::shared_ptr<EventQueue> m_queue;
    QNetworkAccessManager *m_network;
    QTimer m_timer;
    QTimer m_persistRetry;
    QList<QueuedEvent> m_unsaved;            // events not on disk yet (folder busy or unwritable)
    QList<QPointer<QNetworkReply>> m_replies; // aborted at destruction
    bool m_sending = false;
    bool m_sendAgain = false;
    std::chrono::milliseconds m_backoff{0};
    QDeadlineTimer m_notBefore;               // back-off after a failure
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<std::atomic<bool>> m_trimming = std::make_shared<std::atomic<bool>>(false);
};

} // namespace analytics
