#include "PictureServer.h"

#include <chrono>
#include <httplib.h>

PictureServer::PictureServer(const QString &fixturesDir, const QString &resourcesDir)
    : m_server(std::make_unique<httplib::Server>())
{
    m_server->set_mount_point("/fixtures", fixturesDir.toStdString());
    m_server->set_mount_point("/resources", resourcesDir.toStdString());
    // Covers that never load, to show what a failed cover looks like.
    m_server->Get("/missing.png", [](const httplib::Request &, httplib::Response &res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    // One request per connection: an idle keep-alive connection would hold stop() for its time-out.
    m_server->set_keep_alive_max_count(1);
    const int port = m_server->bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return;
    m_baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() is a no-op until the accept loop runs.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PictureServer::~PictureServer()
{
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}
