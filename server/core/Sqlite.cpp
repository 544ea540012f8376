/*
 * Wraps the SQLite C API in owning types that throw sql::Error when opening, preparing or stepping
 * fails. Pool lends a Connection inside a Lease, whose destructor hands it back with its compiled
 * statements, so later borrowers reuse them. A Statement is prepared, bound, stepped and then
 * read, in that order. Transaction brackets several statements and rolls back when left without
 * commit().
 */
#include "Sqlite.h"

#include <sqlite3.h>

namespace sql {

namespace {
[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw Error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}
} // namespace

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement &Statement::bind(int index, const QString &text)
{
    return bind(index, text.toUtf8());
}

Statement &Statement::bind(int index, const QByteArray &text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which the QString overload needs because it
    // passes a temporary.
    if (sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(sqlite3_db_handle(m_stmt), "bind");
    return *this;
}

Statement &Statement::bind(int index, qint64 number)
{
    if (sqlite3_bind_int64(m_stmt, index, number) != SQLITE_OK)
        fail(sqlite3_db_handle(m_stmt), "bind");
    return *this;
}

Statement &Statement::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(sqlite3_db_handle(m_stmt), "step");
}

QString Statement::text(int column) const
{
    return QString::fromUtf8(bytes(column));
}

QByteArray Statement::bytes(int column) const
{
    // The pointer is fetched before the size, as SQLite advises; QByteArray copies the data, so
    // the result outlives the next step().
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

void Statement::reset()
{
    // sqlite3_reset keeps the bindings, so they are cleared separately; a parameter left unbound
    // then reads as NULL, not as an old value.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

Connection::Connection(const QString &path)
{
    // NOMUTEX turns off SQLite's own locking per connection, so only one thread at a time may use
    // a Connection.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        // A failed open can still leave a handle, and the destructor doesn't run when a
        // constructor throws, so it is closed here, after its message was copied.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw Error("cannot open " + path.toStdString() + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 10000);
    exec("PRAGMA journal_mode=WAL");
    // WAL with NORMAL sync survives a killed process; only a power cut may lose the last commits.
    exec("PRAGMA synchronous=NORMAL");
    // SQLite keeps this setting per connection; without it ON DELETE CASCADE would do nothing.
    exec("PRAGMA foreign_keys=ON");
}

Connection::~Connection()
{
    // Statements must be finalized first, as sqlite3_close refuses a connection that still has
    // some.
    m_cache.clear();
    sqlite3_close(m_db);
}

Statement &Connection::prepare(const char *sqlText)
{
    auto it = m_cache.find(sqlText);
    if (it == m_cache.end()) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v3(m_db, sqlText, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            fail(m_db, "prepare");
        it = m_cache.emplace(sqlText, std::make_unique<Statement>(stmt)).first;
    }
    it->second->reset();
    return *it->second;
}

void Connection::exec(const char *sqlText)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sqlText, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw Error(std::string("exec: ") + text);
    }
}

qint64 Connection::changes() const
{
    return sqlite3_changes64(m_db);
}

qint64 Connection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

Lease::Lease(Pool &pool, std::unique_ptr<Connection> connection) : m_pool(&pool), m_connection(std::move(connection)) {}

Lease::~Lease()
{
    // A moved-from Lease holds no connection and returns nothing.
    if (m_connection)
        m_pool->release(std::move(m_connection));
}

Lease Pool::acquire()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            auto connection = std::move(m_idle.back());
            m_idle.pop_back();
            return Lease(*this, std::move(connection));
        }
    }
    // Opened outside the lock, so a slow open doesn't hold up other threads.
    return Lease(*this, std::make_unique<Connection>(m_path));
}

void Pool::release(std::unique_ptr<Connection> connection)
{
    std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(connection));
}

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    // IMMEDIATE takes the write lock at once, so what the transaction reads can't be changed by
    // another writer before it writes.
    m_connection.prepare("BEGIN IMMEDIATE").run();
}

Transaction::~Transaction()
{
    // Also reached when COMMIT threw, since m_done is set only after it. Errors are swallowed
    // because a destructor must not throw.
    if (!m_done) {
        try {
            m_connection.prepare("ROLLBACK").run();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    m_connection.prepare("COMMIT").run();
    m_done = true;
}

} // namespace sql
