#pragma once
// An HTTP server inside the test process, on a free loopback port, that serves real encoded
// pictures under chosen statuses and counts the requests per path.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QUrl>
#include <memory>
#include <thread>

namespace httplib { class Server; }

class PictureHttpServer {
public:
    PictureHttpServer();
    ~PictureHttpServer();

    // Served paths:
    //   /wide.png     200, a 400×200 PNG: left half red, right half blue (no cache lifetime: stale at once)
    //   /other.png    200, a 60×60 green PNG
    //   /created.png  201, /partial.png 206, /missing.png 404: each with a valid PNG body
    //   /text.txt     200, "hello" as text/plain
    //   /slow.png     200, the wide PNG after `slowDelayMs`
    //   /cut.jpg      200, the wide picture as JPEG, cut off after half its announced length
    static QImage widePicture();
    QUrl url(const QString &path) const;
    int hits(const QString &path) const;
    void stop();

    int slowDelayMs = 800;

private:
    void count(const std::string &path);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable QMutex m_mutex;
    QHash<QString, int> m_hits;
};
