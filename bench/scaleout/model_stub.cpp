// The hosted image model's REST form answered after a fixed pause with one small picture, so a benchmark
// of "generate" measures how many calls the servers keep in flight, not this machine's CPU.
// Usage: model-stub [--port N] [--latency-ms MS]; prints "listening on 127.0.0.1:PORT".
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <httplib.h>
#include <string>
#include <thread>

int main(int argc, char **argv)
{
    int port = 0;
    int latencyMs = 2000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--port"))
            port = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--latency-ms"))
            latencyMs = std::atoi(argv[i + 1]);
    }
    QImage picture(256, 256, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QJsonObject inlineData{{"mimeType", "image/png"}, {"data", QString::fromLatin1(png.toBase64())}};
    const QJsonObject answer{{"candidates", QJsonArray{QJsonObject{
                                                {"content", QJsonObject{{"parts", QJsonArray{QJsonObject{{"inlineData", inlineData}}}}}},
                                                {"finishReason", "STOP"}}}}};
    const std::string reply = QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString();

    httplib::Server server;
    // Every waiting call holds a thread: room for far more than the servers under test send at once.
    server.new_task_queue = [] { return new httplib::ThreadPool(512); };
    server.Post(R"(/.*)", [&](const httplib::Request &, httplib::Response &res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs));
        res.set_content(reply, "application/json");
    });
    const int bound = port ? (server.bind_to_port("127.0.0.1", port) ? port : -1) : server.bind_to_any_port("127.0.0.1");
    if (bound < 0) {
        std::fprintf(stderr, "model-stub: cannot listen\n");
        return 1;
    }
    std::printf("listening on 127.0.0.1:%d\n", bound);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
