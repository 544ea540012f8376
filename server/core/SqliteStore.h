/*
 * Declares the store engine that keeps documents, users, events, push messages, quotas and
 * finished runs in one local SQLite file. Callers normally get it from Store::open and work
 * through the Store interface, whose comments set the contract for each override here. The
 * constructor opens and migrates the file before any other call can run. watchPushMessages is not
 * overridden, so its callback never fires and streams rely on their regular look.
 */
#pragma once
// The embedded engine: one SQLite file (<data>/lumora.db, WAL). Schema versioned by PRAGMA user_version
// and migrated one step at a time.
#include "Sqlite.h"
#include "Store.h"

namespace store {

class SqliteStore final : public Store {
public:
    // Counts the migration steps: a file at user_version 3 has two still to go.
    static constexpr int kSchemaVersion = 5;

    // Opens (creating if needed) <dataDir>/lumora.db and migrates it. Throws sql::Error.
    SqliteStore(const QString &dataDir, const QString &mediaDir);

    QString engine() const override { return QStringLiteral("sqlite"); }
    int schemaVersion() override;
    bool ping(QString *error) override;

    std::optional<StoredDocument> document(const QString &parent, const QString &id) override;
    // To page, pass the last id received as afterId: with ids a, b, c and limit 2, the first call
    // gives a and b, and afterId b gives c.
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
    // The default limit of 100 belongs to the Store declaration; a call through a SqliteStore
    // variable must pass one.
    std::vector<PushMessage> pushMessagesAfter(qint64 afterId, int limit) override;
    qint64 lastPushMessageId() override;

    // With limit 3, a user's fourth take on the same day returns false unless a unit was refunded
    // in between.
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
    void migrate();

    // Members are initialised in declaration order, so this path is set before m_pool is
    // constructed.
    QString m_dataDir;
    sql::Pool m_pool;
};

} // namespace store
