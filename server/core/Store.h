#pragma once
// lumora-server's one SQLite file (<data>/lumora.db, WAL): documents, anonymous users, analytics,
// push subscriptions and messages, generation quota and history. Schema versioned by PRAGMA user_version
// and migrated one step at a time.
#include "Sqlite.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace store {

qint64 nowMicros();

struct StoredDocument {
    QString parent;     // collection path: "templates", or "users/u1/items"
    QString id;
    QByteArray fields;  // compact JSON of the typed fields ({"k":{"stringValue":"x"}})
    qint64 createMicros = 0;
    qint64 updateMicros = 0;
};

struct AnalyticsEvent {
    QString appId;
    QString appInstanceId;
    QString name;
    QJsonObject params;
    qint64 eventMicros = 0;
};

struct PushMessage {
    qint64 id = 0;
    QString topic;
    QByteArray payload; // JSON object text
};

// The outcome of a generation that carried a request id: kept for de-duplication and, while it holds
// its picture (Base64), for pick-up by a caller that went away.
struct FinishedRun {
    QString requestId, mode, status, message; // status "OK" or the failure's status name
    std::optional<QByteArray> image;          // nullopt once acknowledged (or for failures)
    qint64 finishedMicros = 0;
};

struct Generation {
    qint64 createdMicros = 0;
    QString uid, deviceId, mode, templateId, status;
    qint64 millis = 0;
    qint64 outputBytes = 0;
};

class Store {
public:
    static constexpr int kSchemaVersion = 3;

    // Opens (creating if needed) the store in dataDir and migrates it. Throws sql::Error.
    explicit Store(const QString &dataDir);

    QString dataDir() const { return m_dataDir; }
    QString mediaDir() const { return m_dataDir + QStringLiteral("/media"); }
    int schemaVersion();

    // Documents.
    std::optional<StoredDocument> document(const QString &parent, const QString &id);
    // Ordered by id, ids greater than afterId (all when empty), at most limit.
    std::vector<StoredDocument> documents(const QString &parent, const QString &afterId, int limit);
    std::vector<StoredDocument> allDocuments(); // ordered by parent, id

    class Writer {
    public:
        explicit Writer(sql::Connection &c) : m_c(c) {}
        std::optional<StoredDocument> get(const QString &parent, const QString &id);
        void put(const StoredDocument &document);
        void remove(const QString &parent, const QString &id);

    private:
        sql::Connection &m_c;
    };
    // Runs fn inside one write transaction; an exception from fn rolls everything back and propagates.
    void write(const std::function<void(Writer &)> &fn);

    // Anonymous users; refresh tokens are kept as SHA-256 hashes.
    void createUser(const QString &uid, qint64 nowMs, const QByteArray &refreshHash);
    std::optional<std::pair<qint64, qint64>> user(const QString &uid); // createdMs, lastLoginMs
    std::optional<QString> uidForRefreshHash(const QByteArray &refreshHash);
    void touchUser(const QString &uid, qint64 nowMs);

    // Analytics.
    void addEvents(const std::vector<AnalyticsEvent> &events);
    std::vector<std::pair<QString, qint64>> eventCounts();                       // name, count
    std::vector<std::tuple<QString, QString, qint64>> eventCountsBy(const QString &param); // name, value, count

    // Push.
    void subscribe(const QString &token, const QString &topic);
    void unsubscribe(const QString &token, const QString &topic);
    std::vector<QString> topicsOf(const QString &token);
    qint64 addPushMessage(const QString &topic, const QByteArray &payload);
    std::vector<PushMessage> pushMessagesAfter(qint64 afterId, int limit = 100);
    qint64 lastPushMessageId();

    // Generation quota (per user and UTC day) and history.
    bool takeQuota(const QString &uid, const QString &day, int limit); // limit <= 0: unlimited
    void refundQuota(const QString &uid, const QString &day);
    qint64 quotaUsed(const QString &uid, const QString &day);
    void addGeneration(const Generation &generation);
    std::vector<Generation> generations(const QString &uid, int limit);

    // Finished runs by request id, per user.
    void putFinishedRun(const QString &uid, const FinishedRun &run);
    std::optional<FinishedRun> finishedRun(const QString &uid, const QString &requestId);
    std::vector<FinishedRun> pendingRuns(const QString &uid); // with a picture, oldest first
    qint64 pendingRunCount(const QString &uid);
    // Drops the pictures of those runs (the record stays for de-duplication); how many had one.
    int acknowledgeRuns(const QString &uid, const QStringList &requestIds);
    // Removes runs finished before the given time.
    int expireFinishedRuns(qint64 beforeMicros);

private:
    void migrate();

    QString m_dataDir;
    sql::Pool m_pool;
};

} // namespace store
