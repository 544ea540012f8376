#pragma once
// A small HTTP server inside the tour that serves the shared test pictures and the app's resource
// images, so states can show remote pictures without a backend. Pictures must come over HTTP:
// the image loader takes nothing but an HTTP 200.
#include <QString>
#include <memory>
#include <thread>

namespace httplib { class Server; }

class PictureServer {
public:
    PictureServer(const QString &fixturesDir, const QString &resourcesDir);
    ~PictureServer();

    // "http://127.0.0.1:PORT"; empty when the server could not start.
    QString baseUrl() const { return m_baseUrl; }

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    QString m_baseUrl;
};
