#pragma once
// The HTTP engine: an event loop (Boost.Beast on Asio) that holds every connection, reads requests
// within bounds and time limits, and hands each complete request to a pool of handler threads. A
// thread is held only while a handler runs; idle keep-alive connections and event streams cost memory.
// Handlers keep cpp-httplib's Request/Response shapes; the engine fills and reads them.
#include <httplib.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace web {

struct Limits {
    size_t maxBodyBytes = 24 * 1024 * 1024;
    size_t maxHeaderBytes = 64 * 1024;   // request line and headers together
    size_t maxHeaderCount = 100;
    size_t maxTargetBytes = 8192;
    int headerTimeoutSeconds = 10;       // the whole head, and an idle keep-alive connection
    int bodyTimeoutSeconds = 30;         // the whole body, from the end of the head
    int writeTimeoutSeconds = 30;        // each answer (or stream event) to be taken by the client
    int maxConnections = 20000;          // open at once; beyond, new ones are closed at once
    int maxConnectionsPerClient = 256;   // per client address; 0 = no limit
    size_t maxStreamBacklogBytes = 1024 * 1024; // events queued for a client that does not read
};

// Routes by method and path pattern (a std::regex matched against the whole decoded path, first
// registered first), as cpp-httplib's server does.
class Router {
public:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;
    Router &Get(const std::string &pattern, Handler handler) { return add("GET", pattern, std::move(handler)); }
    Router &Post(const std::string &pattern, Handler handler) { return add("POST", pattern, std::move(handler)); }
    Router &Put(const std::string &pattern, Handler handler) { return add("PUT", pattern, std::move(handler)); }
    Router &Patch(const std::string &pattern, Handler handler) { return add("PATCH", pattern, std::move(handler)); }
    Router &Delete(const std::string &pattern, Handler handler) { return add("DELETE", pattern, std::move(handler)); }
    Router &Options(const std::string &pattern, Handler handler) { return add("OPTIONS", pattern, std::move(handler)); }

    // The handler for req.method and req.path, filling req.matches; null when none.
    const Handler *find(httplib::Request &req) const;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
    };
    Router &add(const char *method, const std::string &pattern, Handler handler);
    std::vector<Route> m_routes;
};

// An answer that stays open after its head: server-sent events written from any thread, never
// blocking. write() is false once the client is gone (or fell too far behind and was dropped).
class StreamWriter {
public:
    virtual ~StreamWriter() = default;
    virtual bool write(std::string chunk) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
};
using StreamOpened = std::function<void(const std::shared_ptr<StreamWriter> &)>;

// Called by a handler: the answer (res's status and headers) becomes an open stream; `opened` runs on
// the handler's thread once the head is queued, and may keep the writer for as long as it likes.
void holdStream(httplib::Response &res, const std::string &contentType, StreamOpened opened);

class Engine {
public:
    struct Hooks {
        // Fills the body of an error answer the handlers did not write (404, 413, 400 ...).
        std::function<void(const httplib::Request &, httplib::Response &)> error;
        // A handler threw: fills a 500 answer.
        std::function<void(const httplib::Request &, httplib::Response &, const std::string &what)> exception;
        std::function<void(const httplib::Request &, const httplib::Response &)> log; // may be empty
    };

    Engine(const Router &router, Limits limits, int handlerThreads, Hooks hooks);
    ~Engine();

    int bind(const std::string &host, int port); // the bound port, or -1
    bool run();                                  // serves until stop()
    void stop();                                 // from any thread

    struct Stats {
        int connections = 0;
        int streams = 0;
    };
    Stats stats() const;

    struct Impl; // shared with the connections it holds

private:
    std::unique_ptr<Impl> d;
};

} // namespace web
