#pragma once
// A thin SQLite layer: one connection per thread at a time (a small pool), cached prepared statements,
// parameters always bound, never spliced into SQL text.
#include <QByteArray>
#include <QString>

#include "SqlError.h"
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

class Statement {
public:
    explicit Statement(sqlite3_stmt *stmt) : m_stmt(stmt) {}
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int index, const QString &text);
    Statement &bind(int index, const QByteArray &text); // bound as UTF-8 text
    Statement &bind(int index, qint64 number);
    Statement &bindNull(int index);
    bool step(); // true: a row is ready; false: done. Throws on errors.
    void run() { while (step()) {} }
    QString text(int column) const;
    QByteArray bytes(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;
    void reset(); // ready for the next use, bindings cleared

private:
    sqlite3_stmt *m_stmt;
};

class Connection {
public:
    explicit Connection(const QString &path);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // A cached statement, reset and ready to bind. Valid until the next prepare() of the same text.
    Statement &prepare(const char *sqlText);
    void exec(const char *sqlText); // statements without parameters or results
    qint64 changes() const;
    qint64 lastInsertId() const;
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    std::map<std::string, std::unique_ptr<Statement>> m_cache;
};

class Pool;

// A connection borrowed from the pool for the current scope.
class Lease {
public:
    Lease(Pool &pool, std::unique_ptr<Connection> connection);
    ~Lease();
    Lease(Lease &&) = default;
    Connection *operator->() { return m_connection.get(); }
    Connection &operator*() { return *m_connection; }

private:
    Pool *m_pool;
    std::unique_ptr<Connection> m_connection;
};

class Pool {
public:
    explicit Pool(QString path) : m_path(std::move(path)) {}
    Lease acquire();
    void release(std::unique_ptr<Connection> connection);

private:
    QString m_path;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_idle;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};

} // namespace sql
