// Open push streams held by one lumora-server: memory per stream, /healthz and document-read latency
// while they are open, and the time a push message takes to reach them all.
// Usage: bench_push_streams PORT SERVER_PID STREAMS ADMIN_TOKEN DOCUMENT_PATH
// Prints "key value" lines (see push-streams.sh).
#include <boost/asio.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

long residentKb(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// One request on a kept-alive blocking connection; the status, or 0.
int request(tcp::socket &socket, const std::string &method, const std::string &path, const std::string &body = {},
            const std::string &extra = {})
{
    const std::string text = method + " " + path + " HTTP/1.1\r\nHost: bench\r\nContent-Type: application/json\r\n" + extra
                             + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    boost::system::error_code ec;
    net::write(socket, net::buffer(text), ec);
    if (ec)
        return 0;
    std::string in;
    char buffer[8192];
    size_t headEnd = std::string::npos;
    long length = -1;
    for (;;) {
        const size_t n = socket.read_some(net::buffer(buffer), ec);
        if (ec)
            return 0;
        in.append(buffer, n);
        if (headEnd == std::string::npos && (headEnd = in.find("\r\n\r\n")) != std::string::npos) {
            std::string head = in.substr(0, headEnd);
            std::transform(head.begin(), head.end(), head.begin(), ::tolower);
            const size_t at = head.find("content-length:");
            length = at == std::string::npos ? 0 : std::stol(head.substr(at + 15));
        }
        if (headEnd != std::string::npos && long(in.size()) >= long(headEnd + 4) + length)
            return std::stoi(in.substr(9, 3));
    }
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

struct Stream {
    tcp::socket socket;
    std::string seen;
    char buffer[2048];
    bool connected = false;
    bool reached = false;
    Clock::time_point at;
    explicit Stream(net::io_context &ioc) : socket(ioc) {}
};

std::atomic<int> g_connected{0};
std::atomic<int> g_reached{0};
std::atomic<bool> g_pushing{false};

void readMore(const std::shared_ptr<Stream> &s)
{
    s->socket.async_read_some(net::buffer(s->buffer), [s](boost::system::error_code ec, size_t n) {
        if (ec)
            return;
        s->seen.append(s->buffer, n);
        if (!s->connected && s->seen.find(": connected") != std::string::npos) {
            s->connected = true;
            ++g_connected;
        }
        if (g_pushing && !s->reached && s->seen.find("event: message") != std::string::npos) {
            s->reached = true;
            s->at = Clock::now();
            ++g_reached;
        }
        if (s->seen.size() > 4096)
            s->seen.erase(0, s->seen.size() - 256);
        readMore(s);
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: bench_push_streams PORT SERVER_PID STREAMS ADMIN_TOKEN DOCUMENT_PATH\n");
        return 2;
    }
    const unsigned short port = static_cast<unsigned short>(std::stoi(argv[1]));
    const int pid = std::stoi(argv[2]);
    const int count = std::stoi(argv[3]);
    const std::string admin = argv[4];
    const std::string document = argv[5];
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    net::io_context ioc;
    const tcp::endpoint server(net::ip::make_address("127.0.0.1"), port);
    tcp::socket control(ioc);
    control.connect(server);
    for (int i = 0; i < 50; ++i)
        request(control, "GET", "/healthz");
    std::this_thread::sleep_for(std::chrono::seconds(3)); // the server gives back what warming took
    const long idleKb = residentKb(pid);

    for (int i = 0; i < count; ++i) {
        const std::string body = R"({"token":"bench-token-)" + std::to_string(i) + R"(","topic":"all"})";
        if (request(control, "POST", "/push/v1/subscribe", body) != 200) {
            std::fprintf(stderr, "subscribe failed at %d\n", i);
            return 1;
        }
    }

    std::vector<std::shared_ptr<Stream>> streams;
    streams.reserve(size_t(count));
    const auto openStart = Clock::now();
    for (int i = 0; i < count; ++i) {
        auto s = std::make_shared<Stream>(ioc);
        streams.push_back(s);
        s->socket.async_connect(server, [s, i](boost::system::error_code ec) {
            if (ec) {
                std::fprintf(stderr, "connect %d: %s\n", i, ec.message().c_str());
                return;
            }
            auto text = std::make_shared<std::string>("GET /push/v1/stream?token=bench-token-" + std::to_string(i)
                                                      + " HTTP/1.1\r\nHost: bench\r\n\r\n");
            net::async_write(s->socket, net::buffer(*text), [s, text](boost::system::error_code ec, size_t) {
                if (!ec)
                    readMore(s);
            });
        });
    }
    std::thread loop([&ioc] {
        auto guard = net::make_work_guard(ioc);
        ioc.run();
    });
    while (g_connected < count && Clock::now() - openStart < std::chrono::seconds(120))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double openSeconds = std::chrono::duration<double>(Clock::now() - openStart).count();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const long openKb = residentKb(pid);

    std::vector<double> health, reads;
    for (int i = 0; i < 500; ++i) {
        auto t0 = Clock::now();
        const int a = request(control, "GET", "/healthz");
        health.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        t0 = Clock::now();
        const int b = request(control, "GET", document);
        reads.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (a != 200 || b != 200) {
            std::fprintf(stderr, "request failed: %d %d\n", a, b);
            return 1;
        }
    }

    g_pushing = true;
    const auto pushAt = Clock::now();
    const int sent = request(control, "POST", "/push/v1/send", R"({"topic":"all","title":"Bench","body":"to all"})",
                             "Authorization: Bearer " + admin + "\r\n");
    while (g_reached < count && Clock::now() - pushAt < std::chrono::seconds(15))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int connected = g_connected;
    ioc.stop();
    loop.join();
    std::vector<double> arrival;
    int within5 = 0;
    for (const auto &s : streams) {
        if (!s->reached)
            continue;
        const double seconds = std::chrono::duration<double>(s->at - pushAt).count();
        arrival.push_back(seconds);
        within5 += seconds <= 5.0 ? 1 : 0;
    }

    std::printf("streams %d\nconnected %d\nopen_seconds %.2f\n", count, connected, openSeconds);
    std::printf("idle_mb %.1f\nopen_mb %.1f\nper_stream_kb %.2f\n", idleKb / 1024.0, openKb / 1024.0,
                double(openKb - idleKb) / std::max(1, connected));
    std::printf("healthz_p50_ms %.2f\nhealthz_p99_ms %.2f\n", percentile(health, 0.5), percentile(health, 0.99));
    std::printf("read_p50_ms %.2f\nread_p99_ms %.2f\n", percentile(reads, 0.5), percentile(reads, 0.99));
    std::printf("push_status %d\nreached %d\nreached_within_5s_percent %.2f\n", sent, int(arrival.size()),
                100.0 * within5 / std::max(1, count));
    std::printf("push_p999_s %.3f\npush_all_s %.3f\n", percentile(arrival, 0.999),
                arrival.size() == size_t(count) ? percentile(arrival, 1.0) : -1.0);
    return connected == count ? 0 : 1;
}
