/*
 * Runs an httplib server on a thread of its own and answers a fixed set of paths with bodies
 * encoded once, in the constructor. Each handler counts its request under a mutex before it
 * answers, so a test can tell a fetch from a cache hit. Routes are set before the listening thread
 * starts, and the constructor returns only once the accept loop runs. Stopping joins the thread
 * but leaves the counts readable.
 */
#include "PictureHttpServer.h"

#include <QBuffer>
#include <QPainter>
#include <chrono>
#include <httplib.h>

namespace {
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}
}

QImage PictureHttpServer::widePicture()
{
    QImage image(400, 200, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 200, 200, Qt::red);
    p.fillRect(200, 0, 200, 200, Qt::blue);
    return image;
}

PictureHttpServer::PictureHttpServer()
    : m_server(std::make_unique<httplib::Server>())
{
    const std::string wide = png(widePicture()).toStdString();
    const std::string green = png(filled({60, 60}, Qt::green)).toStdString();
    auto serve = [this](const std::string &path, int status, std::string body, std::string type) {
        // Everything but the server object is captured by copy, since the constructor's locals are
        // gone when requests come in.
        m_server->Get(path, [this, path, status, body, type](const httplib::Request &, httplib::Response &res) {
            count(path);
            res.status = status;
            // Already stale when it arrives: the loader must use it from the cache anyway.
            res.set_header("Cache-Control", "max-age=0");
            res.set_content(body, type);
        });
    };
    serve("/wide.png", 200, wide, "image/png");
    serve("/other.png", 200, green, "image/png");
    serve("/created.png", 201, wide, "image/png");
    serve("/partial.png", 206, wide, "image/png");
    serve("/missing.png", 404, wide, "image/png");
    serve("/text.txt", 200, "hello", "text/plain");
    m_server->Get("/slow.png", [this, wide](const httplib::Request &, httplib::Response &res) {
        // Counted before the sleep, so a test can see that the request has arrived while its
        // answer is still pending. The delay is read per request and may be set after
        // construction.
        count("/slow.png");
        std::this_thread::sleep_for(std::chrono::milliseconds(slowDelayMs));
        res.set_content(wide, "image/png");
    });
    // A JPEG of the wide picture whose connection closes halfway through the announced length.
    QByteArray jpegBytes;
    {
        QBuffer buffer(&jpegBytes);
        buffer.open(QIODevice::WriteOnly);
        widePicture().save(&buffer, "JPEG", 90);
    }
    const std::string jpeg = jpegBytes.toStdString();
    m_server->Get("/cut.jpg", [this, jpeg](const httplib::Request &, httplib::Response &res) {
        count("/cut.jpg");
        res.set_content_provider(jpeg.size(), "image/jpeg", [jpeg](size_t offset, size_t, httplib::DataSink &sink) {
            if (offset == 0)
                sink.write(jpeg.data(), jpeg.size() / 2);
            return false; // the connection drops
        });
    });
    // One request per connection: an idle keep-alive connection would hold stop() for its time-out.
    m_server->set_keep_alive_max_count(1);
    // Binding here, not in the thread, makes the port known before url() can be called.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() is a no-op until the accept loop runs; without this wait a quick stop would hang the join.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PictureHttpServer::~PictureHttpServer()
{
    stop();
}

void PictureHttpServer::stop()
{
    // After the first join the thread is no longer joinable, so a test may call stop() and the
    // destructor can call it again.
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

QUrl PictureHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

int PictureHttpServer::hits(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    // A path that was never requested gives 0.
    return m_hits.value(path);
}

void PictureHttpServer::count(const std::string &path)
{
    QMutexLocker lock(&m_mutex);
    ++m_hits[QString::fromStdString(path)];
}
