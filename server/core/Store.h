#pragma once
// lumora-server's state behind one interface with two engines: an embedded SQLite file (the default,
// <data>/lumora.db) and a shared PostgreSQL database for many instances (--database postgresql://…).
// Every engine creates and migrates its own schema, binds every value as a parameter and throws
// store::Error (sql::Error) when the database fails for good.
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "SqlError.h"

namespace store {

using Error = sql::Error;

qint64 nowMicros();

// Creates dir if needed and makes it the owner's alone (0700), whatever the umask: it holds the
// database, the kept pictures and the secrets. False when it cannot be created.
bool makePrivateDirectory(const QString &dir);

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
    QString depicted; // JSON; empty when not text to image
};

struct Options {
    QString dataDir;   // the SQLite file's folder, and the media folder's unless mediaDir is given
    QString database;  // empty or "sqlite": <dataDir>/lumora.db; "postgresql://…" or "postgres://…": that database
    QString mediaDir;  // empty: <dataDir>/media
};

class Store {
public:
    virtual ~Store() = default;

    // Opens the engine the options name, creating and migrating its schema. Throws Error.
    static std::unique_ptr<Store> open(const Options &options);
    // The database setting: --database, else LUMORA_DATABASE, else SQLite in the data folder.
    static QString databaseFromEnvironment(const QString &option);
    // Whether a database setting names PostgreSQL.
    static bool isPostgres(const QString &database);

    QString mediaDir() const { return m_mediaDir; }
    virtual QString engine() const = 0; // "sqlite" or "postgresql"
    virtual int schemaVersion() = 0;
    // A cheap round trip to the database; false with *error when it cannot be reached.
    virtual bool ping(QString *error) = 0;

    // Documents.
    virtual std::optional<StoredDocument> document(const QString &parent, const QString &id) = 0;
    // Ordered by id, ids greater than afterId (all when empty), at most limit.
    virtual std::vector<StoredDocument> documents(const QString &parent, const QString &afterId, int limit) = 0;
    virtual std::vector<StoredDocument> allDocuments() = 0; // ordered by parent, id

    // Reads and writes inside one transaction.
    class Writer {
    public:
        virtual ~Writer() = default;
        virtual std::optional<StoredDocument> get(const QString &parent, const QString &id) = 0;
        virtual std::vector<StoredDocument> list(const QString &parent) = 0; // ordered by id
        virtual void put(const StoredDocument &document) = 0;
        virtual void remove(const QString &parent, const QString &id) = 0;
    };
    // Runs fn inside one serializable write transaction; an exception from fn rolls everything back and
    // propagates. fn may run more than once (a conflict with another instance retries the whole
    // transaction), so it must start from scratch each time.
    virtual void write(const std::function<void(Writer &)> &fn) = 0;

    // Anonymous users; refresh tokens are kept as SHA-256 hashes.
    virtual void createUser(const QString &uid, qint64 nowMs, const QByteArray &refreshHash) = 0;
    virtual std::optional<std::pair<qint64, qint64>> user(const QString &uid) = 0; // createdMs, lastLoginMs
    // Exchanges a refresh token for a new one: the new hash is stored for the same user and the old
    // one is marked replaced. A replaced token still works for graceMs after its first use (a client
    // that lost the answer, or two refreshes at once), then never again. nullopt: unknown, revoked or
    // replaced longer ago; nothing changes then.
    virtual std::optional<QString> rotateRefreshToken(const QByteArray &oldHash, const QByteArray &newHash,
                                                      qint64 nowMs, qint64 graceMs) = 0;
    // Revokes every refresh token of the user; how many there were.
    virtual int revokeRefreshTokens(const QString &uid) = 0;
    virtual void touchUser(const QString &uid, qint64 nowMs) = 0;

    // Analytics.
    virtual void addEvents(const std::vector<AnalyticsEvent> &events) = 0;
    virtual std::vector<std::pair<QString, qint64>> eventCounts() = 0; // name, count
    virtual std::vector<std::tuple<QString, QString, qint64>> eventCountsBy(const QString &param) = 0; // name, value, count

    // Push. Message ids grow in commit order, so a stream's cursor never skips a later-committed message.
    virtual void subscribe(const QString &token, const QString &topic) = 0;
    virtual void unsubscribe(const QString &token, const QString &topic) = 0;
    virtual std::vector<QString> topicsOf(const QString &token) = 0;
    virtual qint64 addPushMessage(const QString &topic, const QByteArray &payload) = 0;
    virtual std::vector<PushMessage> pushMessagesAfter(qint64 afterId, int limit = 100) = 0;
    virtual qint64 lastPushMessageId() = 0;
    // Calls onMessage (on a thread of the store's) when another process stored a push message, for engines
    // that can tell; streams also look every second, so engines that cannot simply never call it.
    virtual void watchPushMessages(std::function<void()> onMessage) { (void)onMessage; }

    // Generation quota (per user and UTC day) and history. takeQuota is one conditional update: exact
    // however many instances take units of the same user at once.
    virtual bool takeQuota(const QString &uid, const QString &day, int limit) = 0; // limit <= 0: unlimited
    virtual void refundQuota(const QString &uid, const QString &day) = 0;
    virtual qint64 quotaUsed(const QString &uid, const QString &day) = 0;
    virtual void addGeneration(const Generation &generation) = 0;
    virtual std::vector<Generation> generations(const QString &uid, int limit) = 0;

    // Finished runs by request id, per user.
    virtual void putFinishedRun(const QString &uid, const FinishedRun &run) = 0;
    virtual std::optional<FinishedRun> finishedRun(const QString &uid, const QString &requestId) = 0;
    virtual std::vector<FinishedRun> pendingRuns(const QString &uid) = 0; // with a picture, oldest first
    virtual qint64 pendingRunCount(const QString &uid) = 0;
    // Drops the pictures of those runs (the record stays for de-duplication); how many had one.
    virtual int acknowledgeRuns(const QString &uid, const QStringList &requestIds) = 0;
    // Removes runs finished before the given time.
    virtual int expireFinishedRuns(qint64 beforeMicros) = 0;

protected:
    explicit Store(QString mediaDir) : m_mediaDir(std::move(mediaDir)) {}

private:
    QString m_mediaDir;
};

} // namespace store
