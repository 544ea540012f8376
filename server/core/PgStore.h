#pragma once
// The shared engine: a PostgreSQL database that many lumora-server instances use at once. Portable SQL
// only (no extensions); write transactions are serializable and run again, whole, after a serialization
// failure or a lost connection. Schema versioned in the table lumora_schema and migrated one step at a
// time under a row lock, so instances starting together migrate once.
#include "Pg.h"
#include "Store.h"

#include <atomic>
#include <thread>

namespace store {

class PgStore final : public Store {
public:
    static constexpr int kSchemaVersion = 5;

    PgStore(const QString &url, const QString &mediaDir);
    ~PgStore() override;

    QString engine() const override { return QStringLiteral("postgresql"); }
    int schemaVersion() override;
    bool ping(QString *error) override;

    std::optional<StoredDocument> document(const QString &parent, const QString &id) override;
    std::vector<StoredDocument> documents(const QString &parent, const QString &afterId, int limit) override;
    std::vector<StoredDocument> allDocuments() override;
    void write(const std::function<void(Writer &)> &fn) override;

    void createUser(const QString &uid, qint64 nowMs, const QByteArray &refreshHash) override;
    std::optional<std::pair<qint64, qint64>> user(const QString &uid) override;
    std::optional<QString> rotateRefreshToken(const QByteArray &oldHash, const QByteArray &newHash, qint64 nowMs,
                                              qint64 graceMs) override;
    int revokeRefreshTokens(const QString &uid) override;
    void touchUser(const QString &uid, qint64 nowMs) override;

    void addEvents(const std::vector<AnalyticsEvent> &events) override;
    std::vector<std::pair<QString, qint64>> eventCounts() override;
    std::vector<std::tuple<QString, QString, qint64>> eventCountsBy(const QString &param) override;

    void subscribe(const QString &token, const QString &topic) override;
    void unsubscribe(const QString &token, const QString &topic) override;
    std::vector<QString> topicsOf(const QString &token) override;
    qint64 addPushMessage(const QString &topic, const QByteArray &payload) override;
    std::vector<PushMessage> pushMessagesAfter(qint64 afterId, int limit) override;
    qint64 lastPushMessageId() override;
    void watchPushMessages(std::function<void()> onMessage) override;

    bool takeQuota(const QString &uid, const QString &day, int limit) override;
    void refundQuota(const QString &uid, const QString &day) override;
    qint64 quotaUsed(const QString &uid, const QString &day) override;
    void addGeneration(const Generation &generation) override;
    std::vector<Generation> generations(const QString &uid, int limit) override;

    void putFinishedRun(const QString &uid, const FinishedRun &run) override;
    std::optional<FinishedRun> finishedRun(const QString &uid, const QString &requestId) override;
    std::vector<FinishedRun> pendingRuns(const QString &uid) override;
    qint64 pendingRunCount(const QString &uid) override;
    int acknowledgeRuns(const QString &uid, const QStringList &requestIds) override;
    int expireFinishedRuns(qint64 beforeMicros) override;

private:
    // Runs fn with a pooled connection, again after a transient failure (up to a few times, with a
    // growing pause). fn must be safe to run more than once.
    template <typename Fn>
    auto run(Fn &&fn) -> decltype(fn(std::declval<pg::Connection &>()));
    // Runs fn inside BEGIN … COMMIT (serializable when asked), retried like run().
    template <typename Fn>
    auto transaction(bool serializable, Fn &&fn) -> decltype(fn(std::declval<pg::Connection &>()));

    void migrate();
    void listenLoop();

    pg::Pool m_pool;
    std::function<void()> m_onPush;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_notifyUnsupported{false};
    std::thread m_listener;
};

} // namespace store
