/*
 * Puts the services' routes behind one web engine, with hooks that answer errors and exceptions in
 * the form a client of that path expects. The constructor registers the routes and builds the
 * engine; after it come bind() and then run(), which blocks until stop() is called from another
 * thread. Routes and hooks hold the Context by reference, so it must outlive the server.
 */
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

// Judges by the path text alone, so it also works for requests that matched no route. Whatever is
// not recognised counts as Documents.
Service serviceFor(const Context &ctx, const std::string &path)
{
    if (path.rfind("/identitytoolkit.googleapis.com/", 0) == 0 || path.rfind("/securetoken.googleapis.com/", 0) == 0)
        return Service::Auth;
    const QString p = QString::fromStdString(path);
    // Callable paths have the form /PROJECT/REGION/NAME: "/lumora-local/europe-west1/ping" has
    // three slashes and matches, while one more segment makes it Documents.
    if (p.startsWith(QLatin1Char('/') + ctx.settings.project + QLatin1Char('/')) && p.count(QLatin1Char('/')) == 3)
        return Service::Callable;
    return Service::Documents;
}

// Fills the body of an error answer in the form of the service the path belongs to.
void fillError(const Context &ctx, const httplib::Request &req, httplib::Response &res)
{
    // Kept aside because the senders below also work on res; the last line puts it back, so the
    // client gets the status the engine chose.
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

HttpServer::HttpServer(Context &ctx) : m_ctx(ctx)
{
    web::Engine::Hooks hooks;
    hooks.error = [&ctx](const httplib::Request &req, httplib::Response &res) {
        // A route that wrote its own error body keeps it; only errors without a body are filled
        // in.
        if (res.body.empty() && res.status >= 400)
            fillError(ctx, req, res);
    };
    hooks.exception = [&ctx](const httplib::Request &req, httplib::Response &res, const std::string &what) {
        std::fprintf(stderr, "lumora-server: %s %s failed: %s\n", printable::escapedUtf8(req.method).constData(),
                     printable::escapedUtf8(req.path).constData(), printable::escapedUtf8(what).constData());
        // Drops whatever the handler had set before it threw, headers included, so no half-built
        // answer goes out.
        res = httplib::Response();
        res.status = 500;
        if (serviceFor(ctx, req.path) == Service::Callable)
            http::sendJson(res, 500, protocol::encodeError({protocol::StatusCode::Internal, QStringLiteral("INTERNAL")}));
        else
            http::sendError(res, 500, QStringLiteral("INTERNAL"), QStringLiteral("Internal error."));
    };
    if (ctx.settings.verbose) {
        // Paths only: query strings may carry keys and secrets.
        hooks.log = [](const httplib::Request &req, const httplib::Response &res) {
            // Decoded paths can hold line breaks and terminal controls: escaped, one request per line.
            std::fprintf(stderr, "%s %s %d\n", printable::escapedUtf8(req.method).constData(),
                         printable::escapedUtf8(req.path).constData(), res.status);
        };
    }

    auto &svr = m_router;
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

    web::Limits limits = ctx.settings.limits;
    // The body limit has a setting of its own, which replaces any value already in
    // settings.limits.
    limits.maxBodyBytes = size_t(ctx.settings.maxBodyBytes);
    m_engine = std::make_unique<web::Engine>(m_router, limits, std::max(4, ctx.settings.threads), std::move(hooks));
}

HttpServer::~HttpServer() = default;

int HttpServer::bind()
{
    return m_engine->bind(m_ctx.settings.host.toStdString(), m_ctx.settings.port);
}

bool HttpServer::run()
{
    const bool ok = m_engine->run();
    // run() can also end without stop(), as when listening fails, so push is told to stop here too
    // before join() waits for it.
    m_ctx.push.stop();
    m_ctx.push.join();
    return ok;
}

void HttpServer::stop()
{
    m_ctx.push.stop();
    m_engine->stop();
}
