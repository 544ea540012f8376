/*
 * Keeps documents, users, refresh tokens, analytics events, push messages, quotas and finished
 * runs in one SQLite database. An operation borrows a connection from m_pool for its own scope,
 * binds a cached statement and copies the rows into plain values before the connection goes back.
 * Where several statements belong together, a transaction holds the write lock from the start and
 * is rolled back on an exception or early return. The constructor prepares directories and file
 * modes and then migrates, so the other methods can count on the current tables. A statement left
 * before its last row is reset, as it would otherwise keep a read open on a pooled connection.
 */
#include "SqliteStore.h"

#include <QDir>
#include <QJsonDocument>
#include <QFile>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

// Each entry takes the schema from version i to i + 1. Never edit a released step; add a new one.
const char *const kMigrations[] = {
    // 1: documents, users, analytics, push
    R"(
    CREATE TABLE documents(
        parent TEXT NOT NULL,
        id TEXT NOT NULL,
        fields TEXT NOT NULL,
        create_micros INTEGER NOT NULL,
        update_micros INTEGER NOT NULL,
        PRIMARY KEY(parent, id)) WITHOUT ROWID;
    CREATE TABLE users(
        uid TEXT PRIMARY KEY,
        created_ms INTEGER NOT NULL,
        last_login_ms INTEGER NOT NULL);
    CREATE TABLE refresh_tokens(
        token_hash TEXT PRIMARY KEY,
        uid TEXT NOT NULL REFERENCES users(uid) ON DELETE CASCADE,
        created_ms INTEGER NOT NULL);
    CREATE TABLE analytics_events(
        id INTEGER PRIMARY KEY,
        app_id TEXT NOT NULL,
        app_instance_id TEXT NOT NULL,
        name TEXT NOT NULL,
        params TEXT NOT NULL,
        event_micros INTEGER NOT NULL,
        received_micros INTEGER NOT NULL);
    CREATE INDEX analytics_events_name ON analytics_events(name);
    CREATE TABLE push_subscriptions(
        token TEXT NOT NULL,
        topic TEXT NOT NULL,
        created_ms INTEGER NOT NULL,
        PRIMARY KEY(token, topic)) WITHOUT ROWID;
    CREATE TABLE push_messages(
        id INTEGER PRIMARY KEY,
        topic TEXT NOT NULL,
        payload TEXT NOT NULL,
        created_micros INTEGER NOT NULL);
    )",
    // 2: generation quota and history
    R"(
    CREATE TABLE generation_quota(
        uid TEXT NOT NULL,
        day TEXT NOT NULL,
        used INTEGER NOT NULL,
        PRIMARY KEY(uid, day)) WITHOUT ROWID;
    CREATE TABLE generations(
        id INTEGER PRIMARY KEY,
        created_micros INTEGER NOT NULL,
        uid TEXT NOT NULL,
        device_id TEXT NOT NULL,
        mode TEXT NOT NULL,
        template_id TEXT NOT NULL,
        status TEXT NOT NULL,
        millis INTEGER NOT NULL,
        output_bytes INTEGER NOT NULL);
    CREATE INDEX generations_uid ON generations(uid, created_micros);
    )",
    // 3: what a text-to-image generation showed
    R"(
    ALTER TABLE generations ADD COLUMN depicted TEXT NOT NULL DEFAULT '';
    )",
    // 4: outcomes of runs by request id, with pictures waiting to be picked up
    R"(
    CREATE TABLE finished_runs(
        id INTEGER PRIMARY KEY,
        uid TEXT NOT NULL,
        request_id TEXT NOT NULL,
        mode TEXT NOT NULL,
        status TEXT NOT NULL,
        message TEXT NOT NULL,
        image TEXT,
        finished_micros INTEGER NOT NULL);
    CREATE UNIQUE INDEX finished_runs_request ON finished_runs(uid, request_id);
    CREATE INDEX finished_runs_time ON finished_runs(finished_micros);
    )",
    // 5: refresh tokens rotate: when each was exchanged for its successor
    R"(
    ALTER TABLE refresh_tokens ADD COLUMN replaced_ms INTEGER;
    CREATE INDEX refresh_tokens_uid ON refresh_tokens(uid);
    )",
};
// Entry i leads to version i + 1, so the number of entries is the newest version. Adding a step
// without raising kSchemaVersion stops the build.
static_assert(std::size(kMigrations) == SqliteStore::kSchemaVersion);

// Reads columns by position: a query used with it must select parent, id, fields, create_micros
// and update_micros in this order.
StoredDocument readDocument(sql::Statement &s)
{
    return StoredDocument{s.text(0), s.text(1), s.bytes(2), s.integer(3), s.integer(4)};
}

// Works on the connection whose transaction SqliteStore::write() opened, so get() and list() see
// earlier put() and remove() calls of the same callback, while other connections see them only
// after the commit. It holds a reference and must not outlive write().
class SqliteWriter final : public Store::Writer {
public:
    explicit SqliteWriter(sql::Connection &c) : m_c(c) {}
    std::optional<StoredDocument> get(const QString &parent, const QString &id) override;
    std::vector<StoredDocument> list(const QString &parent) override;
    void put(const StoredDocument &document) override;
    void remove(const QString &parent, const QString &id) override;

private:
    sql::Connection &m_c;
};

} // namespace

// m_pool only stores the path here. The first connection is opened by migrate() at the end of the
// body, after the directory and the file modes are ready.
SqliteStore::SqliteStore(const QString &dataDir, const QString &mediaDir)
    : Store(mediaDir), m_dataDir(dataDir), m_pool(dataDir + QStringLiteral("/lumora.db"))
{
    if (!makePrivateDirectory(dataDir))
        throw sql::Error("cannot create the data directory " + dataDir.toStdString());
    // SQLite gives its WAL and shared-memory files the database file's mode: created 0600 here, and
    // files an earlier version left readable are tightened.
    const QString db = dataDir + QStringLiteral("/lumora.db");
    // Without O_EXCL or O_TRUNC an existing database is left as it is, and SQLite accepts an empty
    // file as a new one. A failure isn't reported here; migrate() opens the same path and throws
    // if it can't.
    const int fd = ::open(QFile::encodeName(db).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    // The empty suffix is the database itself. For a side file that doesn't exist chmod fails,
    // which is ignored.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        ::chmod(QFile::encodeName(db + QLatin1String(suffix)).constData(), 0600);
    QDir().mkpath(mediaDir);
    migrate();
}

// Turns an exception from opening the database or running the query into false, with the text in
// error unless that is null.
bool SqliteStore::ping(QString *error)
{
    try {
        auto c = m_pool.acquire();
        auto &s = c->prepare("SELECT 1");
        s.step();
        s.reset();
        return true;
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

// user_version is a number in the database header, 0 in a new file and raised by migrate().
int SqliteStore::schemaVersion()
{
    auto c = m_pool.acquire();
    auto &s = c->prepare("PRAGMA user_version");
    s.step();
    const int version = int(s.integer(0));
    s.reset();
    return version;
}

// Applies one step per transaction until the version is current. A new file starts at 0, runs
// kMigrations[0] and stores 1, and so on up to kMigrations[4], which stores 5. If the process dies
// between steps, the file holds a complete older version and the next start goes on from there.
void SqliteStore::migrate()
{
    auto c = m_pool.acquire();
    for (;;) {
        // Version check and step under one write lock: a seed and a serve may start together.
        sql::Transaction tx(*c);
        auto &s = c->prepare("PRAGMA user_version");
        s.step();
        const int version = int(s.integer(0));
        s.reset();
        // A newer schema may have changed in ways this code doesn't know, and its version would
        // index past the end of kMigrations.
        if (version > kSchemaVersion)
            throw sql::Error("the store in " + m_dataDir.toStdString() + " has schema version "
                             + std::to_string(version) + ", newer than this lumora-server knows ("
                             + std::to_string(kSchemaVersion) + ")");
        // Leaves tx uncommitted; the rollback in its destructor undoes nothing, as this round only
        // read.
        if (version == kSchemaVersion)
            return;
        c->exec(kMigrations[version]);
        c->exec(("PRAGMA user_version=" + std::to_string(version + 1)).c_str());
        tx.commit();
    }
}

std::optional<StoredDocument> SqliteStore::document(const QString &parent, const QString &id)
{
    auto c = m_pool.acquire();
    auto &s = c->prepare(
        "SELECT parent, id, fields, create_micros, update_micros FROM documents WHERE parent=?1 AND id=?2");
    s.bind(1, parent).bind(2, id);
    // The primary key allows at most one row. When there is none the statement has already
    // finished; after a row it needs the reset below.
    if (!s.step())
        return std::nullopt;
    auto out = readDocument(s);
    s.reset();
    return out;
}

// Pages by key: the last id of one page is passed as afterId for the next, and an empty afterId
// starts at the first non-empty id. Rows inserted or deleted between calls don't shift the pages,
// as an offset would. SQLite takes a negative limit as no limit.
std::vector<StoredDocument> SqliteStore::documents(const QString &parent, const QString &afterId, int limit)
{
    auto c = m_pool.acquire();
    auto &s = c->prepare("SELECT parent, id, fields, create_micros, update_micros FROM documents "
                         "WHERE parent=?1 AND id>?2 ORDER BY id LIMIT ?3");
    s.bind(1, parent).bind(2, afterId).bind(3, qint64(limit));
    std::vector<StoredDocument> out;
    while (s.step())
        out.push_back(readDocument(s));
    return out;
}

// Loads the whole table into memory, with the documents of one parent next to each other.
std::vector<StoredDocument> SqliteStore::allDocuments()
{
    auto c = m_pool.acquire();
    auto &s = c->prepare(
        "SELECT parent, id, fields, create_micros, update_micros FROM documents ORDER BY parent, id");
    std::vector<StoredDocument> out;
    while (s.step())
        out.push_back(readDocument(s));
    return out;
}

std::optional<StoredDocument> SqliteWriter::get(const QString &parent, const QString &id)
{
    auto &s = m_c.prepare(
        "SELECT parent, id, fields, create_micros, update_micros FROM documents WHERE parent=?1 AND id=?2");
    s.bind(1, parent).bind(2, id);
    if (!s.step())
        return std::nullopt;
    auto out = readDocument(s);
    s.reset();
    return out;
}

// Inserts or updates. On a conflict only fields and update_micros are replaced, so a document
// stored with creation time 100 and put again with creation and update time 200 ends up with 100
// and 200.
void SqliteWriter::put(const StoredDocument &d)
{
    m_c.prepare("INSERT INTO documents(parent, id, fields, create_micros, update_micros) VALUES(?1,?2,?3,?4,?5) "
                "ON CONFLICT(parent, id) DO UPDATE SET fields=excluded.fields, update_micros=excluded.update_micros")
        .bind(1, d.parent)
        .bind(2, d.id)
        .bind(3, d.fields)
        .bind(4, d.createMicros)
        .bind(5, d.updateMicros)
        .run();
}

// Removing a document that doesn't exist is no error. Only this one row goes; rows with another
// parent value stay, even if they belong below it.
void SqliteWriter::remove(const QString &parent, const QString &id)
{
    m_c.prepare("DELETE FROM documents WHERE parent=?1 AND id=?2").bind(1, parent).bind(2, id).run();
}

std::vector<StoredDocument> SqliteWriter::list(const QString &parent)
{
    auto &s = m_c.prepare("SELECT parent, id, fields, create_micros, update_micros FROM documents "
                          "WHERE parent=?1 ORDER BY id");
    s.bind(1, parent);
    std::vector<StoredDocument> out;
    while (s.step())
        out.push_back(readDocument(s));
    return out;
}

// Runs fn in one transaction: if it throws, nothing is stored and the exception reaches the
// caller. fn must write through the given Writer only; another writing method of the store would
// borrow a second connection, wait for the lock held here until its busy timeout of 10 seconds
// runs out, and throw.
void SqliteStore::write(const std::function<void(Writer &)> &fn)
{
    auto c = m_pool.acquire();
    // Declared after the lease, so it is destroyed first and the transaction has ended before the
    // connection returns to the pool.
    sql::Transaction tx(*c);
    SqliteWriter writer(*c);
    fn(writer);
    tx.commit();
}

// Stores the user and the first refresh token together or not at all. The user row goes first
// because the token refers to it by foreign key. A uid that already exists breaks the primary key
// and throws.
void SqliteStore::createUser(const QString &uid, qint64 nowMs, const QByteArray &refreshHash)
{
    auto c = m_pool.acquire();
    sql::Transaction tx(*c);
    c->prepare("INSERT INTO users(uid, created_ms, last_login_ms) VALUES(?1, ?2, ?2)").bind(1, uid).bind(2, nowMs).run();
    c->prepare("INSERT INTO refresh_tokens(token_hash, uid, created_ms) VALUES(?1, ?2, ?3)")
        .bind(1, refreshHash)
        .bind(2, uid)
        .bind(3, nowMs)
        .run();
    tx.commit();
}

// The pair holds the creation time first and the last login second, both in milliseconds.
std::optional<std::pair<qint64, qint64>> SqliteStore::user(const QString &uid)
{
    auto c = m_pool.acquire();
    auto &s = c->prepare("SELECT created_ms, last_login_ms FROM users WHERE uid=?1");
    s.bind(1, uid);
    if (!s.step())
        return std::nullopt;
    std::pair out{s.integer(0), s.integer(1)};
    s.reset();
    return out;
}

// Exchanges a refresh token for a new one and returns its uid, or nullopt when the old one is
// unknown or past its grace. Within graceMs of the first exchange the old token still works, so a
// retry after a lost reply succeeds. With graceMs 60000 and replaced_ms 1000000, a call at 1060000
// passes and one at 1060001 is refused.
std::optional<QString> SqliteStore::rotateRefreshToken(const QByteArray &oldHash, const QByteArray &newHash,
                                                       qint64 nowMs, qint64 graceMs)
{
    auto c = m_pool.acquire();
    sql::Transaction tx(*c);
    // Read under the write lock, so of two simultaneous exchanges of one token the second sees the
    // replaced_ms set by the first.
    auto &s = c->prepare("SELECT uid, replaced_ms FROM refresh_tokens WHERE token_hash=?1");
    s.bind(1, oldHash);
    if (!s.step())
        return std::nullopt;
    const QString uid = s.text(0);
    const std::optional<qint64> replacedMs = s.isNull(1) ? std::nullopt : std::optional<qint64>(s.integer(1));
    s.reset();
    if (replacedMs && nowMs - *replacedMs > graceMs)
        return std::nullopt;
    // Set on the first exchange only; setting it again on each retry would keep extending the
    // grace.
    if (!replacedMs)
        c->prepare("UPDATE refresh_tokens SET replaced_ms=?2 WHERE token_hash=?1").bind(1, oldHash).bind(2, nowMs).run();
    // The new row has no replaced_ms. The cleanup below therefore passes it over, since comparing
    // NULL with a number is never true in SQL.
    c->prepare("INSERT INTO refresh_tokens(token_hash, uid, created_ms) VALUES(?1, ?2, ?3)")
        .bind(1, newHash)
        .bind(2, uid)
        .bind(3, nowMs)
        .run();
    // Tokens past their grace are refused either way; they need not be kept.
    c->prepare("DELETE FROM refresh_tokens WHERE uid=?1 AND replaced_ms < ?2")
        .bind(1, uid)
        .bind(2, nowMs - graceMs)
        .run();
    tx.commit();
    return uid;
}

// Deletes current and already replaced tokens alike, so the count can be higher than the number of
// sessions in use.
int SqliteStore::revokeRefreshTokens(const QString &uid)
{
    auto c = m_pool.acquire();
    c->prepare("DELETE FROM refresh_tokens WHERE uid=?1").bind(1, uid).run();
    return int(c->changes());
}

// An unknown uid updates no row and isn't reported.
void SqliteStore::touchUser(const QString &uid, qint64 nowMs)
{
    auto c = m_pool.acquire();
    c->prepare("UPDATE users SET last_login_ms=?2 WHERE uid=?1").bind(1, uid).bind(2, nowMs).run();
}

// The batch is stored whole or not at all, with one commit instead of one per event.
void SqliteStore::addEvents(const std::vector<AnalyticsEvent> &events)
{
    auto c = m_pool.acquire();
    sql::Transaction tx(*c);
    // Taken once, so the whole batch shares one time of receipt; an event that brings 0 as its own
    // time gets this one too.
    const qint64 now = nowMicros();
    for (const AnalyticsEvent &e : events) {
        c->prepare("INSERT INTO analytics_events(app_id, app_instance_id, name, params, event_micros, received_micros) "
                   "VALUES(?1,?2,?3,?4,?5,?6)")
            .bind(1, e.appId)
            .bind(2, e.appInstanceId)
            .bind(3, e.name)
            .bind(4, QJsonDocument(e.params).toJson(QJsonDocument::Compact))
            .bind(5, e.eventMicros ? e.eventMicros : now)
            .bind(6, now)
            .run();
    }
    tx.commit();
}

std::vector<std::pair<QString, qint64>> SqliteStore::eventCounts()
{
    auto c = m_pool.acquire();
    auto &s = c->prepare("SELECT name, COUNT(*) FROM analytics_events GROUP BY name ORDER BY COUNT(*) DESC, name");
    std::vector<std::pair<QString, qint64>> out;
    while (s.step())
        out.emplace_back(s.text(0), s.integer(1));
    return out;
}

// Counts events by name and by the value of one parameter. Events without the parameter are left
// out, as json_type gives SQL NULL for a missing path. A JSON null does have a type, so it is
// counted and comes back as empty text. The cast to text puts the number 1 and the string "1" into
// one group.
std::vector<std::tuple<QString, QString, qint64>> SqliteStore::eventCountsBy(const QString &param)
{
    auto c = m_pool.acquire();
    // json_extract takes a path; the parameter name is quoted into a bound path string, never into the SQL.
    QString escaped = param;
    // Backslashes are doubled first; the other way round, the ones added before quotes would be
    // doubled as well.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    auto &s = c->prepare("SELECT name, CAST(json_extract(params, ?1) AS TEXT) AS v, COUNT(*) FROM analytics_events "
                         "WHERE json_type(params, ?1) IS NOT NULL GROUP BY name, v ORDER BY name, COUNT(*) DESC, v");
    // The quotes make the name a single key: a.b becomes $."a.b" and isn't read as b inside a.
    s.bind(1, QStringLiteral("$.\"%1\"").arg(escaped));
    std::vector<std::tuple<QString, QString, qint64>> out;
    while (s.step())
        out.emplace_back(s.text(0), s.text(1), s.integer(2));
    return out;
}

// Subscribing again changes nothing and keeps the first created_ms. The clock gives microseconds,
// hence the division for the millisecond column.
void SqliteStore::subscribe(const QString &token, const QString &topic)
{
    auto c = m_pool.acquire();
    c->prepare("INSERT OR IGNORE INTO push_subscriptions(token, topic, created_ms) VALUES(?1, ?2, ?3)")
        .bind(1, token)
        .bind(2, topic)
        .bind(3, nowMicros() / 1000)
        .run();
}

void SqliteStore::unsubscribe(const QString &token, const QString &topic)
{
    auto c = m_pool.acquire();
    c->prepare("DELETE FROM push_subscriptions WHERE token=?1 AND topic=?2").bind(1, token).bind(2, topic).run();
}

std::vector<QString> SqliteStore::topicsOf(const QString &token)
{
    auto c = m_pool.acquire();
    auto &s = c->prepare("SELECT topic FROM push_subscriptions WHERE token=?1 ORDER BY topic");
    s.bind(1, token);
    std::vector<QString> out;
    while (s.step())
        out.push_back(s.text(0));
    return out;
}

qint64 SqliteStore::addPushMessage(const QString &topic, const QByteArray &payload)
{
    auto c = m_pool.acquire();
    c->prepare("INSERT INTO push_messages(topic, payload, created_micros) VALUES(?1, ?2, ?3)")
        .bind(1, topic)
        .bind(2, payload)
        .bind(3, nowMicros())
        .run();
    // SQLite keeps this id per connection, so it has to be read while the lease is held; another
    // borrower could insert in between.
    return c->lastInsertId();
}

// Reads on from the last id the caller has seen. With ids 6 to 10 stored, afterId 7 and limit 2
// give 8 and 9, and the next call passes 9.
std::vector<PushMessage> SqliteStore::pushMessagesAfter(qint64 afterId, int limit)
{
    auto c = m_pool.acquire();
    auto &s = c->prepare("SELECT id, topic, payload FROM push_messages WHERE id>?1 ORDER BY id LIMIT ?2");
    s.bind(1, afterId).bind(2, qint64(limit));
    std::vector<PushMessage> out;
    while (s.step())
        out.push_back(PushMessage{s.integer(0), s.text(1), s.bytes(2)});
    return out;
}

qint64 SqliteStore::lastPushMessageId()
{
    auto c = m_pool.acquire();
    // MAX over an empty table is NULL, which becomes 0; passed to pushMessagesAfter(), that starts
    // at the first message. An aggregate yields a row even then, so the result of step() isn't
    // checked.
    auto &s = c->prepare("SELECT COALESCE(MAX(id), 0) FROM push_messages");
    s.step();
    const qint64 id = s.integer(0);
    s.reset();
    return id;
}

// Counts one use if the limit allows it and tells whether it did. The insert makes sure of a row,
// and the update then checks and raises it in one statement. With limit 3, used 2 becomes 3 and
// gives true; used 3 matches no row and gives false. A limit of 0 or less means no limit, but uses
// are still counted.
bool SqliteStore::takeQuota(const QString &uid, const QString &day, int limit)
{
    auto c = m_pool.acquire();
    sql::Transaction tx(*c);
    c->prepare("INSERT INTO generation_quota(uid, day, used) VALUES(?1, ?2, 0) ON CONFLICT(uid, day) DO NOTHING")
        .bind(1, uid)
        .bind(2, day)
        .run();
    c->prepare("UPDATE generation_quota SET used=used+1 WHERE uid=?1 AND day=?2 AND (?3 <= 0 OR used < ?3)")
        .bind(1, uid)
        .bind(2, day)
        .bind(3, qint64(limit))
        .run();
    // Has to follow the update directly, because a further insert, update or delete would replace
    // the count.
    const bool taken = c->changes() == 1;
    tx.commit();
    return taken;
}

// Gives back one use without going below 0. The caller must pass the day that was charged; after
// midnight the current day would be the wrong row.
void SqliteStore::refundQuota(const QString &uid, const QString &day)
{
    auto c = m_pool.acquire();
    c->prepare("UPDATE generation_quota SET used=used-1 WHERE uid=?1 AND day=?2 AND used>0")
        .bind(1, uid)
        .bind(2, day)
        .run();
}

qint64 SqliteStore::quotaUsed(const QString &uid, const QString &day)
{
    auto c = m_pool.acquire();
    auto &s = c->prepare("SELECT used FROM generation_quota WHERE uid=?1 AND day=?2");
    s.bind(1, uid).bind(2, day);
    // No row means that nothing was used that day.
    const qint64 used = s.step() ? s.integer(0) : 0;
    s.reset();
    return used;
}

void SqliteStore::addGeneration(const Generation &g)
{
    auto c = m_pool.acquire();
    c->prepare("INSERT INTO generations(created_micros, uid, device_id, mode, template_id, status, millis, output_bytes, depicted) "
               "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9)")
        .bind(1, g.createdMicros ? g.createdMicros : nowMicros())
        .bind(2, g.uid)
        .bind(3, g.deviceId)
        .bind(4, g.mode)
        .bind(5, g.templateId)
        .bind(6, g.status)
        .bind(7, g.millis)
        .bind(8, g.outputBytes)
        .bind(9, g.depicted)
        .run();
}

// An empty uid selects the generations of all users. The newest come first by id, that is by order
// of insertion, because created_micros may be set by the caller.
std::vector<Generation> SqliteStore::generations(const QString &uid, int limit)
{
    auto c = m_pool.acquire();
    auto &s = c->prepare("SELECT created_micros, uid, device_id, mode, template_id, status, millis, output_bytes, depicted "
                         "FROM generations WHERE (?1 = '' OR uid = ?1) ORDER BY id DESC LIMIT ?2");
    s.bind(1, uid).bind(2, qint64(limit));
    std::vector<Generation> out;
    while (s.step())
        out.push_back(Generation{s.integer(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5), s.integer(6),
                                 s.integer(7), s.text(8)});
    return out;
}

// The unique index on uid and request_id makes a second outcome for the same request replace the
// first: the old row is deleted and the new one gets a new id.
void SqliteStore::putFinishedRun(const QString &uid, const FinishedRun &run)
{
    auto c = m_pool.acquire();
    auto &s = c->prepare("INSERT OR REPLACE INTO finished_runs(uid, request_id, mode, status, message, image, finished_micros) "
                         "VALUES(?1,?2,?3,?4,?5,?6,?7)");
    s.bind(1, uid).bind(2, run.requestId).bind(3, run.mode).bind(4, run.status).bind(5, run.message);
    // NULL means that no picture is waiting. pendingRuns() and pendingRunCount() select on that,
    // so an absent image must not be stored as empty text.
    if (run.image)
        s.bind(6, *run.image);
    else
        s.bindNull(6);
    s.bind(7, run.finishedMicros ? run.finishedMicros : nowMicros());
    s.run();
}

namespace {

// Expects request_id, mode, status, message, image and finished_micros in this order. A NULL image
// becomes nullopt, which keeps it apart from an empty one.
FinishedRun readFinishedRun(sql::Statement &s)
{
    FinishedRun run{s.text(0), s.text(1), s.text(2), s.text(3), std::nullopt, s.integer(5)};
    if (!s.isNull(4))
        run.image = s.bytes(4);
    return run;
}

} // namespace

// Also finds runs already acknowledged, then without their image. NOCASE ignores the case of ASCII
// letters in the request id.
std::optional<FinishedRun> SqliteStore::finishedRun(const QString &uid, const QString &requestId)
{
    auto c = m_pool.acquire();
    auto &s = c->prepare("SELECT request_id, mode, status, message, image, finished_micros FROM finished_runs "
                         "WHERE uid=?1 AND request_id=?2 COLLATE NOCASE");
    s.bind(1, uid).bind(2, requestId);
    std::optional<FinishedRun> out;
    if (s.step())
        out = readFinishedRun(s);
    s.reset();
    return out;
}

// Returns the oldest first, with id deciding between equal times. All waiting pictures are loaded
// into memory; pendingRunCount() gives the number without them.
std::vector<FinishedRun> SqliteStore::pendingRuns(const QString &uid)
{
    auto c = m_pool.acquire();
    auto &s = c->prepare("SELECT request_id, mode, status, message, image, finished_micros FROM finished_runs "
                         "WHERE uid=?1 AND image IS NOT NULL ORDER BY finished_micros, id");
    s.bind(1, uid);
    std::vector<FinishedRun> out;
    while (s.step())
        out.push_back(readFinishedRun(s));
    return out;
}

qint64 SqliteStore::pendingRunCount(const QString &uid)
{
    auto c = m_pool.acquire();
    auto &s = c->prepare("SELECT COUNT(*) FROM finished_runs WHERE uid=?1 AND image IS NOT NULL");
    s.bind(1, uid);
    const qint64 n = s.step() ? s.integer(0) : 0;
    s.reset();
    return n;
}

// Clears the picture but keeps the row, so finishedRun() can still report the outcome until
// expireFinishedRuns() deletes it.
int SqliteStore::acknowledgeRuns(const QString &uid, const QStringList &requestIds)
{
    auto c = m_pool.acquire();
    sql::Transaction tx(*c);
    int removed = 0;
    for (const QString &id : requestIds) {
        // The last condition makes unknown, repeated or already acknowledged ids count as 0: for
        // A, A, B with both pictures waiting the result is 2.
        auto &s = c->prepare("UPDATE finished_runs SET image=NULL WHERE uid=?1 AND request_id=?2 COLLATE NOCASE AND image IS NOT NULL");
        s.bind(1, uid).bind(2, id).run();
        removed += int(c->changes());
    }
    tx.commit();
    return removed;
}

// Deletes old runs whether or not their picture was picked up. One finished exactly at
// beforeMicros stays.
int SqliteStore::expireFinishedRuns(qint64 beforeMicros)
{
    auto c = m_pool.acquire();
    c->prepare("DELETE FROM finished_runs WHERE finished_micros < ?1").bind(1, beforeMicros).run();
    return int(c->changes());
}

} // namespace store
