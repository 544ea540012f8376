#include "Server.h"

#include "Analytics.h"
#include "Auth.h"
#include "Documents.h"
#include "Functions.h"
#include "Http.h"
#include "Legal.h"
#include "Media.h"
#include "Push.h"
#include "core/Printable.h"

#include <QJsonObject>
#include <cstdio>
#include <httplib.h>

namespace {

enum class Service { Documents, Auth, Callable };

Service serviceFor(const Context &ctx, const std::string &path)
{
    if (path.rfind("/identitytoolkit.googleapis.com/", 0) == 0 || path.rfind("/securetoken.googleapis.com/", 0) == 0)
        return Service::Auth;
    const QString p = QString::fromStdString(path);
    if (p.startsWith(QLatin1Char('/') + ctx.settings.project + QLatin1Char('/')) && p.count(QLatin1Char('/')) == 3)
        return Service::Callable;
    return Service::Documents;
}

// Fills the body of an error answer in the form of the service the path belongs to.
void fillError(const Context &ctx, const httplib::Request &req, httplib::Response &res)
{
    const int status = res.status;
    const QString message = status == 413 ? QStringLiteral("Request body too large.")
                            : status == 404 ? QStringLiteral("Not found.")
                                            : QStringLiteral("Bad request.");
    switch (serviceFor(ctx, req.path)) {
    case Service::Auth:
        http::sendAuthError(res, status, status == 413 ? QStringLiteral("REQUEST_TOO_LARGE") : QStringLiteral("INVALID_REQUEST"));
        break;
    case Service::Callable: {
        protocol::CallableError error{protocol::statusFromHttp(status), message};
        if (status == 413)
            error.code = protocol::StatusCode::InvalidArgument;
        http::sendJson(res, status, protocol::encodeError(error));
        break;
    }
    case Service::Documents:
        http::sendError(res, status, http::statusForHttp(status), message);
        break;
    }
    res.status = status;
}

} // namespace

HttpServer::HttpServer(Context &ctx) : m_ctx(ctx), m_server(std::make_unique<httplib::Server>())
{
    auto &svr = *m_server;
    const int threads = std::max(4, ctx.settings.threads);
    // Every keep-alive connection and event stream holds a worker; the built-in pool of 8 is too small.
    svr.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    // Headers and body go out in separate writes; with Nagle each answer would wait for a delayed ACK.
    svr.set_tcp_nodelay(true);
    svr.set_keep_alive_max_count(1000);
    svr.set_keep_alive_timeout(5);
    svr.set_read_timeout(30);
    svr.set_write_timeout(30);
    svr.set_payload_max_length(size_t(ctx.settings.maxBodyBytes));

    svr.set_error_handler(httplib::Server::HandlerWithResponse(
        [&ctx](const httplib::Request &req, httplib::Response &res) {
            if (res.body.empty() && res.status >= 400)
                fillError(ctx, req, res);
            return httplib::Server::HandlerResponse::Handled;
        }));
    svr.set_exception_handler([&ctx](const httplib::Request &req, httplib::Response &res, std::exception_ptr ep) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception &e) {
            what = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "lumora-server: %s %s failed: %s\n", printable::escapedUtf8(req.method).constData(),
                     printable::escapedUtf8(req.path).constData(), printable::escapedUtf8(what).constData());
        res.body.clear();
        res.status = 500;
        if (serviceFor(ctx, req.path) == Service::Callable)
            http::sendJson(res, 500, protocol::encodeError({protocol::StatusCode::Internal, QStringLiteral("INTERNAL")}));
        else
            http::sendError(res, 500, QStringLiteral("INTERNAL"), QStringLiteral("Internal error."));
    });
    if (ctx.settings.verbose) {
        // Paths only: query strings may carry keys and secrets.
        svr.set_logger([](const httplib::Request &req, const httplib::Response &res) {
            // Decoded paths can hold line breaks and terminal controls: escaped, one request per line.
            std::fprintf(stderr, "%s %s %d\n", printable::escapedUtf8(req.method).constData(),
                         printable::escapedUtf8(req.path).constData(), res.status);
        });
    }

    // A load balancer takes an instance out when its database is out of reach; the reason stays in the log.
    svr.Get("/healthz", [&ctx](const httplib::Request &, httplib::Response &res) {
        QString error;
        if (ctx.store.ping(&error))
            return http::sendJson(res, 200, QByteArray(R"({"status":"ok","database":"ok"})"));
        std::fprintf(stderr, "lumora-server: health check: database unreachable: %s\n", qPrintable(error.left(300)));
        http::sendJson(res, 503, QByteArray(R"({"status":"unavailable","database":"unreachable"})"));
    });
    documents::install(svr, ctx);
    auth::install(svr, ctx);
    analytics::install(svr, ctx);
    push::install(svr, ctx);
    media::install(svr, ctx);
    legal::install(svr);
    functions::install(svr, ctx); // last: its pattern is the widest
}

HttpServer::~HttpServer() = default;

int HttpServer::bind()
{
    const std::string host = m_ctx.settings.host.toStdString();
    if (m_ctx.settings.port == 0)
        return m_server->bind_to_any_port(host);
    return m_server->bind_to_port(host, m_ctx.settings.port) ? m_ctx.settings.port : -1;
}

bool HttpServer::run()
{
    return m_server->listen_after_bind();
}

void HttpServer::stop()
{
    m_ctx.push.stop();
    m_server->stop();
}
