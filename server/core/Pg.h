#pragma once
// A thin libpq layer: a pool of connections, statements with $n parameters always sent apart from the
// SQL text, and errors that say whether trying again can succeed (a serialization conflict, a deadlock,
// a lost connection).
#include "SqlError.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace pg {

class Error : public sql::Error {
public:
    Error(const std::string &message, std::string sqlState, bool connectionLost)
        : sql::Error(message), m_sqlState(std::move(sqlState)), m_connectionLost(connectionLost)
    {
    }
    const std::string &sqlState() const { return m_sqlState; }
    bool connectionLost() const { return m_connectionLost; }
    // Worth running the whole transaction again.
    bool transient() const;

private:
    std::string m_sqlState;
    bool m_connectionLost;
};

// Parameter values in text form; a missing value is SQL NULL.
class Params {
public:
    Params &add(const QString &text) { return add(text.toUtf8()); }
    Params &add(const QByteArray &text)
    {
        m_values.push_back(text);
        return *this;
    }
    Params &add(const char *text) { return add(QByteArray(text)); }
    Params &add(qint64 number) { return add(QByteArray::number(number)); }
    Params &add(int number) { return add(qint64(number)); }
    Params &addNull()
    {
        m_values.push_back(std::nullopt);
        return *this;
    }
    const std::vector<std::optional<QByteArray>> &values() const { return m_values; }

private:
    std::vector<std::optional<QByteArray>> m_values;
};

class Result {
public:
    explicit Result(pg_result *result) : m_result(result) {}
    ~Result();
    Result(Result &&other) noexcept : m_result(other.m_result) { other.m_result = nullptr; }
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;

    int rows() const;
    qint64 affected() const; // rows an INSERT/UPDATE/DELETE touched
    QByteArray bytes(int row, int column) const;
    QString text(int row, int column) const { return QString::fromUtf8(bytes(row, column)); }
    qint64 integer(int row, int column) const { return bytes(row, column).toLongLong(); }
    bool isNull(int row, int column) const;

private:
    pg_result *m_result;
};

class Connection {
public:
    explicit Connection(const QByteArray &url); // throws Error (connectionLost) when unreachable
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    Result exec(const char *sqlText, const Params &params = {});
    void script(const char *sqlText); // several statements without parameters (schema steps)
    bool healthy() const;
    pg_conn *handle() const { return m_conn; }

private:
    [[noreturn]] void fail(pg_result *result, const char *what);
    pg_conn *m_conn = nullptr;
};

class Pool;

class Lease {
public:
    Lease(Pool &pool, std::unique_ptr<Connection> connection);
    ~Lease();
    Lease(Lease &&) = default;
    Connection *operator->() { return m_connection.get(); }
    Connection &operator*() { return *m_connection; }
    void discard() { m_connection.reset(); } // broken: not returned to the pool

private:
    Pool *m_pool;
    std::unique_ptr<Connection> m_connection;
};

class Pool {
public:
    explicit Pool(QByteArray url) : m_url(std::move(url)) {}
    Lease acquire();
    void release(std::unique_ptr<Connection> connection);
    // Closes the idle connections: after one was found broken (a database restart, a failover), the others
    // are as well, and would each cost a failed attempt.
    void dropIdle();
    const QByteArray &url() const { return m_url; }

private:
    QByteArray m_url;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_idle;
};

} // namespace pg
