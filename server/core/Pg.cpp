#include "Pg.h"

#include <libpq-fe.h>

namespace pg {

bool Error::transient() const
{
    // 40001 serialization failure, 40P01 deadlock; class 08 and the shutdown codes: the connection went.
    return m_connectionLost || m_sqlState == "40001" || m_sqlState == "40P01" || m_sqlState.rfind("08", 0) == 0
           || m_sqlState == "57P01" || m_sqlState == "57P02" || m_sqlState == "57P03";
}

Result::~Result()
{
    PQclear(m_result);
}

int Result::rows() const
{
    return PQntuples(m_result);
}

qint64 Result::affected() const
{
    return QByteArray(PQcmdTuples(m_result)).toLongLong();
}

QByteArray Result::bytes(int row, int column) const
{
    return QByteArray(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

bool Result::isNull(int row, int column) const
{
    return PQgetisnull(m_result, row, column);
}

Connection::Connection(const QByteArray &url)
{
    // Keywords before "dbname" are defaults: whatever the URL says wins.
    const char *keys[] = {"connect_timeout", "application_name", "client_encoding", "dbname", nullptr};
    const char *values[] = {"5", "lumora-server", "UTF8", url.constData(), nullptr};
    m_conn = PQconnectdbParams(keys, values, 1);
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        const std::string message = m_conn ? PQerrorMessage(m_conn) : "out of memory";
        PQfinish(m_conn);
        m_conn = nullptr;
        throw Error("cannot connect to the database: " + message, "08001", true);
    }
    // Our own messages only: notices (e.g. "relation already exists, skipping") stay out of stderr.
    PQsetNoticeProcessor(m_conn, [](void *, const char *) {}, nullptr);
}

Connection::~Connection()
{
    PQfinish(m_conn);
}

bool Connection::healthy() const
{
    return PQstatus(m_conn) == CONNECTION_OK;
}

void Connection::fail(pg_result *result, const char *what)
{
    const char *field = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string state = field ? field : ""; // copied: the result is freed below
    std::string message = std::string(what) + ": " + PQerrorMessage(m_conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    // An error without a SQLSTATE comes from libpq itself, not the server: the connection failed (after
    // "server closed the connection unexpectedly" PQstatus may still say OK).
    const bool lost = PQstatus(m_conn) != CONNECTION_OK || state.empty();
    PQclear(result);
    throw Error(message, state, lost);
}

Result Connection::exec(const char *sqlText, const Params &params)
{
    const auto &values = params.values();
    std::vector<const char *> pointers;
    std::vector<int> lengths;
    pointers.reserve(values.size());
    for (const auto &v : values) {
        pointers.push_back(v ? v->constData() : nullptr);
        lengths.push_back(v ? int(v->size()) : 0);
    }
    pg_result *result = PQexecParams(m_conn, sqlText, int(values.size()), nullptr, pointers.data(), lengths.data(),
                                     nullptr, 0);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result, "query");
    return Result(result);
}

void Connection::script(const char *sqlText)
{
    pg_result *result = PQexec(m_conn, sqlText);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result, "script");
    PQclear(result);
}

Lease::Lease(Pool &pool, std::unique_ptr<Connection> connection) : m_pool(&pool), m_connection(std::move(connection)) {}

Lease::~Lease()
{
    if (m_connection)
        m_pool->release(std::move(m_connection));
}

Lease Pool::acquire()
{
    {
        std::lock_guard lock(m_mutex);
        while (!m_idle.empty()) {
            auto connection = std::move(m_idle.back());
            m_idle.pop_back();
            if (connection->healthy())
                return Lease(*this, std::move(connection));
        }
    }
    return Lease(*this, std::make_unique<Connection>(m_url));
}

void Pool::dropIdle()
{
    std::lock_guard lock(m_mutex);
    m_idle.clear();
}

void Pool::release(std::unique_ptr<Connection> connection)
{
    if (!connection->healthy() || PQtransactionStatus(connection->handle()) != PQTRANS_IDLE)
        return; // a broken or half-finished connection is closed, never handed out again
    std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(connection));
}

} // namespace pg
