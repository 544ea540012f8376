/*
 * Answers GET requests for single files of the store's media folder and lets a client revalidate a
 * copy it already has. serve checks the shape of the name, then where the path really leads, then
 * the request's validators, and reads the content last. Nothing is kept between requests: size,
 * time and content come from disk.
 */
#include "Media.h"

#include "Http.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace media {

namespace {

QByteArray httpDate(const QDateTime &time)
{
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

std::optional<QDateTime> parseHttpDate(const QByteArray &text)
{
    const QDateTime t = QLocale::c().toDateTime(QString::fromLatin1(text).trimmed(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    if (!t.isValid())
        return std::nullopt;
    QDateTime utc = t;
    // The quoted GMT is matched as plain text, so the parsed time counts as local. Relabelling
    // keeps the clock reading: 10:00 GMT stays 10:00 UTC on a server at UTC+2, where toUTC() would
    // make it 08:00.
    utc.setTimeSpec(Qt::UTC);
    return utc;
}

void serve(Context &ctx, const httplib::Request &req, httplib::Response &res)
{
    const QString name = QString::fromStdString(req.matches[1]);
    auto notFound = [&] { http::sendError(res, 404, QStringLiteral("NOT_FOUND"), QStringLiteral("No such media file.")); };
    if (!isSafeName(name))
        return notFound();
    const QString folder = QFileInfo(ctx.store.mediaDir()).canonicalFilePath();
    const QFileInfo info(ctx.store.mediaDir() + QLatin1Char('/') + name);
    const QString canonical = info.canonicalFilePath();
    // Both paths have their links resolved, and a missing file resolves to an empty path. The
    // added slash keeps a sibling such as media-old from passing as a child of media.
    if (folder.isEmpty() || canonical.isEmpty() || !canonical.startsWith(folder + QLatin1Char('/')) || !info.isFile())
        return notFound();
    const QFileInfo target(canonical);
    const QDateTime modified = target.lastModified().toUTC();
    // Size and modification time in hex: 4096 bytes changed at 1000 ms give "1000-3e8".
    const QByteArray etag = "\"" + QByteArray::number(target.size(), 16) + "-"
                            + QByteArray::number(modified.toMSecsSinceEpoch(), 16) + "\"";
    const QByteArray lastModified = httpDate(modified);
    res.set_header("ETag", etag.constData());
    res.set_header("Last-Modified", lastModified.constData());
    res.set_header("Cache-Control", "public, max-age=3600");

    bool notModified = false;
    if (req.has_header("If-None-Match")) {
        for (const QByteArray &candidate : QByteArray::fromStdString(req.get_header_value("If-None-Match")).split(',')) {
            QByteArray tag = candidate.trimmed();
            if (tag.startsWith("W/"))
                tag = tag.mid(2);
            notModified = notModified || tag == etag || tag == "*";
        }
    } else if (req.has_header("If-Modified-Since")) {
        const auto since = parseHttpDate(QByteArray::fromStdString(req.get_header_value("If-Modified-Since")));
        // The header has whole seconds, so a file changed at 10:00:00.700 must still match the
        // 10:00:00 it was announced with.
        notModified = since && modified.toSecsSinceEpoch() <= since->toSecsSinceEpoch();
    }
    if (notModified) {
        res.status = 304;
        return;
    }
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return notFound();
    const QByteArray content = file.readAll();
    res.status = 200;
    res.set_content(content.constData(), size_t(content.size()), contentType(name).constData());
}

} // namespace

bool isSafeName(const QString &name)
{
    // \z matches at the very end, where $ would also accept a trailing newline.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_\\-][A-Za-z0-9._\\-]{0,199}\\z"));
    return pattern.match(name).hasMatch();
}

QByteArray contentType(const QString &name)
{
    // The part after the last dot decides, in lower case: cover.v2.JPG is a jpg.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("webp"))
        return "image/webp";
    if (suffix == QLatin1String("gif"))
        return "image/gif";
    if (suffix == QLatin1String("json"))
        return "application/json";
    if (suffix == QLatin1String("txt"))
        return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

void install(web::Router &server, Context &ctx)
{
    server.Get(R"(/media/(.*))", [&ctx](const httplib::Request &req, httplib::Response &res) { serve(ctx, req, res); });
}

} // namespace media
