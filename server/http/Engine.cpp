/*
 * Serves HTTP connections from one event-loop thread and runs the route handlers on a pool of
 * threads. Each accepted socket becomes a session that reads a head, checks it against the limits,
 * reads the body and passes the request to the pool; the finished answer is posted back to the
 * loop, which writes it and reads the next request. Streamed answers go the same way through a
 * writer that handlers may use from other threads. Sessions stay alive through the callbacks that
 * hold them, and their connection state is touched on the loop only. Binding must come before
 * running, and stopping before destruction.
 */
#include "Engine.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <malloc.h>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <thread>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = net::ip::tcp;

namespace web {

namespace {

// Where holdStream leaves its wish for handle(). It lives on handle()'s stack for one request, so
// the thread-local pointers to it and to the response are set just before the handler runs and
// cleared right after.
struct HoldRequest {
    std::string contentType;
    StreamOpened opened;
};
thread_local HoldRequest *tl_hold = nullptr;
thread_local const httplib::Response *tl_response = nullptr;

// A method outside this set is answered 400 from the head alone, before its body is read or a
// route is looked up.
const std::set<std::string> kMethods = {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH"};

// Runs handlers; a thread is busy only while one runs.
class Pool {
public:
    explicit Pool(int threads)
    {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { loop(); });
    }
    // Tasks already queued still run before the threads end, since loop() returns only once the
    // queue is empty.
    ~Pool()
    {
        {
            // The flag changes under the mutex so that a worker between testing the wait condition
            // and going to sleep cannot miss the wake-up and leave join() hanging.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_cv.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }
    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_cv.notify_one();
    }

private:
    void loop()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_cv.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
                // Awake with nothing queued can only mean that the pool is stopping.
                if (m_tasks.empty())
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            // Runs outside the lock, so a slow handler does not keep other threads from taking or
            // posting work.
            task();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

std::string statusLine(int status)
{
    const auto reason = bhttp::obsolete_reason(bhttp::status(unsigned(status)));
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason.data(), reason.size()) + "\r\n";
}

// Answers that HTTP defines as having no body: serializeHead gives them no Content-Length, and
// handle() sends none of the body bytes a handler may have set.
bool bodyless(int status)
{
    return status == 204 || status == 304 || (status >= 100 && status < 200);
}

// The head of an answer; `length` < 0 means a chunked (streamed) body.
std::string serializeHead(const httplib::Response &res, long long length, bool keepAlive)
{
    std::string out = statusLine(res.status);
    // The engine alone decides framing and connection reuse. A handler's own copy of these three
    // headers is dropped, as a second, differing length would make the client misread where the
    // answer ends.
    for (const auto &[name, value] : res.headers) {
        if (beast::iequals(name, "Content-Length") || beast::iequals(name, "Transfer-Encoding") || beast::iequals(name, "Connection"))
            continue;
        out += name + ": " + value + "\r\n";
    }
    if (length < 0)
        out += "Transfer-Encoding: chunked\r\n";
    else if (!bodyless(res.status))
        out += "Content-Length: " + std::to_string(length) + "\r\n";
    if (!keepAlive)
        out += "Connection: close\r\n";
    out += "\r\n";
    return out;
}

// One "bytes=first-last" range of a body of `size` bytes; several ranges are not served (the whole
// body answers them), which keeps a small request from asking for a huge multi-part answer.
enum class RangeOutcome { Whole, Partial, Unsatisfiable };
// Both ends are inclusive and are written only for Partial. For a body of 1000 bytes, "bytes=-200"
// gives 800 to 999, "bytes=200-" gives 200 to 999, "bytes=900-5000" is cut to 900 to 999, and
// "bytes=1000-" is Unsatisfiable. A malformed or reversed range such as "bytes=5-2" counts as
// Whole, so the header is ignored rather than refused.
RangeOutcome parseRange(const std::string &header, size_t size, size_t *first, size_t *last)
{
    if (header.rfind("bytes=", 0) != 0)
        return RangeOutcome::Whole;
    const std::string spec = header.substr(6);
    if (spec.find(',') != std::string::npos)
        return RangeOutcome::Whole;
    const size_t dash = spec.find('-');
    if (dash == std::string::npos)
        return RangeOutcome::Whole;
    // At most 18 digits are taken, which fits 64 bits, so stoull cannot throw for overflow.
    auto number = [](const std::string &text, unsigned long long *out) {
        if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        *out = std::stoull(text);
        return true;
    };
    unsigned long long a = 0, b = 0;
    const std::string left = spec.substr(0, dash), right = spec.substr(dash + 1);
    // With no first number the second is a count from the end; a count larger than the body means
    // all of it, and a count of zero selects nothing.
    if (left.empty()) {
        if (!number(right, &b))
            return RangeOutcome::Whole;
        if (b == 0 || size == 0)
            return RangeOutcome::Unsatisfiable;
        *first = b >= size ? 0 : size - size_t(b);
        *last = size - 1;
        return RangeOutcome::Partial;
    }
    if (!number(left, &a) || (!right.empty() && !number(right, &b)) || (!right.empty() && b < a))
        return RangeOutcome::Whole;
    if (a >= size)
        return RangeOutcome::Unsatisfiable;
    *first = size_t(a);
    *last = right.empty() || b >= size ? size - 1 : size_t(b);
    return RangeOutcome::Partial;
}

// The size is in hexadecimal: 26 bytes of data go out as "1a", a line break, the data and a line
// break. Empty data would come out as the zero-size chunk that ends the whole body, so enqueue()
// drops it before it gets here.
std::string chunkFrame(const std::string &data)
{
    // Room for 16 hex digits of a 64-bit size, the line break and the terminating null: 19
    // characters.
    char size[20];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

} // namespace

// Only records the request; handle() opens the stream after the handler has returned. It must run
// on the handler's own thread with the very response the handler was given, which the two
// thread-local pointers check.
void holdStream(httplib::Response &res, const std::string &contentType, StreamOpened opened)
{
    if (!tl_hold || tl_response != &res)
        throw std::logic_error("holdStream called outside its handler");
    tl_hold->contentType = contentType;
    tl_hold->opened = std::move(opened);
}

Router &Router::add(const char *method, const std::string &pattern, Handler handler)
{
    m_routes.push_back(Route{method, std::regex(pattern), std::move(handler)});
    return *this;
}

// HEAD is looked up among the GET routes, and handle() then leaves the body out. The pattern must
// match the whole path, and the first match wins, so a specific route has to be registered before
// a general one. req.matches points into req.path, which must therefore not change while the
// matches are in use.
const Router::Handler *Router::find(httplib::Request &req) const
{
    const std::string method = req.method == "HEAD" ? std::string("GET") : req.method;
    for (const Route &route : m_routes) {
        if (route.method == method && std::regex_match(req.path, req.matches, route.pattern))
            return &route.handler;
    }
    return nullptr;
}

// State shared by the loop, the handler threads and the sessions. The router is held by reference
// and must outlive the engine. Counters that more than one thread touches are atomic, while
// servedAtLastTick and trimPending belong to the trim timer on the loop.
struct Engine::Impl {
    const Router &router;
    Limits limits;
    Hooks hooks;
    net::io_context ioc{1};
    tcp::acceptor acceptor{ioc};
    net::steady_timer acceptPause{ioc};
    net::steady_timer trimTimer{ioc};
    std::unique_ptr<Pool> pool;
    int handlerThreads;

    std::mutex clientsMutex;
    std::map<std::string, int> perClient;
    std::atomic<int> connections{0};
    std::atomic<int> streams{0};
    std::atomic<int> inflight{0};
    std::atomic<unsigned long long> served{0};
    unsigned long long servedAtLastTick = 0;
    bool trimPending = false;

    Impl(const Router &r, Limits l, int threads, Hooks h) : router(r), limits(l), hooks(std::move(h)), handlerThreads(threads) {}

    void accept();
    void scheduleTrim();
    // Takes a place for a new connection, in total and for its address. A true result must be
    // matched by exactly one release(), which the Session destructor makes; a refusal takes no
    // place.
    bool admit(const std::string &address)
    {
        std::lock_guard lock(clientsMutex);
        if (connections.load() >= limits.maxConnections)
            return false;
        int &count = perClient[address];
        if (limits.maxConnectionsPerClient > 0 && count >= limits.maxConnectionsPerClient) {
            if (count == 0)
                perClient.erase(address);
            return false;
        }
        ++count;
        ++connections;
        return true;
    }
    // Drops an address from the map when its last connection ends, so the map grows with the
    // clients connected now and not with those ever seen.
    void release(const std::string &address)
    {
        std::lock_guard lock(clientsMutex);
        auto it = perClient.find(address);
        if (it != perClient.end() && --it->second <= 0)
            perClient.erase(it);
        --connections;
    }
};

namespace {

class Session;

// The handle a handler keeps on its stream. It refers to the session weakly, so a writer kept for
// long does not keep a dead connection in memory, and the session's own pointer back to the writer
// makes no ownership cycle. Its calls reach the session by posting to the loop.
class Writer : public StreamWriter {
public:
    Writer(const std::shared_ptr<Session> &session, net::io_context &ioc) : m_session(session), m_ioc(ioc) {}
    bool write(std::string chunk) override;
    bool isOpen() const override { return m_open; }
    void close() override;
    void markClosed() { m_open = false; }

private:
    std::weak_ptr<Session> m_session;
    net::io_context &m_ioc;
    // Set from both sides: close() on whichever thread the handler uses, markClosed() on the loop
    // when the connection goes away.
    std::atomic<bool> m_open{true};
};

constexpr size_t kDrainBytes = 16 * 1024;
constexpr size_t kDrainBudgetBytes = 64 * 1024 * 1024;

// One client connection; every member is used on the event loop's thread only.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(Engine::Impl &engine, tcp::socket socket, std::string address, int port)
        : m_e(engine), m_stream(std::move(socket)), m_address(std::move(address)), m_port(port)
    {
    }
    // Frees the place only when the last callback or task holding the session is gone, which can
    // be later than the closing of the socket.
    ~Session() { m_e.release(m_address); }

    // Kept apart from the constructor because shared_from_this() works only once a shared_ptr owns
    // the object.
    void start()
    {
        beast::error_code ec;
        // Turns off Nagle's delay, so small stream events leave at once instead of waiting to be
        // joined with later data.
        m_stream.socket().set_option(tcp::no_delay(true), ec);
        const auto local = m_stream.socket().local_endpoint(ec);
        if (!ec) {
            m_localAddress = local.address().to_string();
            m_localPort = local.port();
        }
        readNext();
    }

    // Stream mode (called through net::post from any thread).
    void startStream(std::string head, std::shared_ptr<Writer> writer)
    {
        m_writer = std::move(writer);
        if (m_closed) {
            m_writer->markClosed();
            return;
        }
        m_streaming = true;
        ++m_e.streams;
        // The watch has no time limit; each write then gets its own.
        m_stream.expires_never();
        watchForHangUp();
        enqueue(std::move(head), false);
    }
    // Frames and queues one piece of a stream, starting a write if none is running. The head and
    // the final chunk pass frame = false: they are already in wire form and are exempt from the
    // backlog limit.
    void enqueue(std::string data, bool frame = true)
    {
        if (m_closed || m_finishing)
            return;
        if (frame) {
            if (data.empty())
                return;
            data = chunkFrame(data);
        }
        // A client that does not read is dropped rather than buffered without end.
        // (What already waits counts: one large event, a callable's result, still goes out.)
        if (frame && m_queuedBytes > m_e.limits.maxStreamBacklogBytes)
            return closeNow();
        // Counts framed bytes, including the piece now being written, since writeQueued()
        // subtracts it only on completion. The limit is tested before the new piece is added: with
        // a 1 MiB limit an idle stream accepts a 5 MiB event, but another event arriving while
        // that one is unsent closes the connection.
        m_queuedBytes += data.size();
        m_queue.push_back(std::move(data));
        if (!m_writing)
            writeQueued();
    }
    void finishStream()
    {
        if (m_closed || m_finishing)
            return;
        // The closing chunk always goes out after what waits, however large (a callable's result).
        enqueue("0\r\n\r\n", false);
        // Set after the final chunk is queued, because enqueue() refuses everything once this flag
        // is on. The write callback then closes the connection when the queue has run empty.
        m_finishing = true;
        if (!m_writing)
            closeNow();
    }

private:
    // Starts the next request on this connection. A parser serves one message only, so a new one
    // is made each time, while m_buffer is kept because it may already hold the start of a request
    // the client sent early.
    void readNext()
    {
        m_parser.emplace();
        m_parser->header_limit(std::uint32_t(m_e.limits.maxHeaderBytes));
        m_parser->body_limit(m_e.limits.maxBodyBytes);
        m_stream.expires_after(std::chrono::seconds(m_e.limits.headerTimeoutSeconds));
        bhttp::async_read_header(m_stream, m_buffer, *m_parser,
                                 [self = shared_from_this()](beast::error_code ec, size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec)
    {
        if (ec == bhttp::error::header_limit)
            return respondError(431);
        if (ec == bhttp::error::body_limit) // a Content-Length above the limit, known from the head
            return respondError(413);
        // The client left, or sent no complete head in time: nobody is waiting for an answer, so
        // none is written.
        if (ec == bhttp::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted
            || ec == net::error::eof || ec == net::error::connection_reset)
            return closeNow();
        if (ec)
            return respondError(400);
        const auto &head = m_parser->get();
        if (size_t(std::distance(head.begin(), head.end())) > m_e.limits.maxHeaderCount)
            return respondError(431);
        if (head.target().size() > m_e.limits.maxTargetBytes)
            return respondError(414);
        if (!kMethods.count(std::string(head.method_string())))
            return respondError(400);
        // Bodies are taken as sent: an encoded one could inflate past every limit.
        for (const auto &field : head) {
            if (beast::iequals(field.name_string(), "Content-Encoding") && !beast::iequals(field.value(), "identity"))
                return respondError(415);
        }
        // A chunked request declares no length and passes here; the parser's own body limit stops
        // it while readBody() reads.
        if (const auto length = m_parser->content_length(); length && *length > m_e.limits.maxBodyBytes)
            return respondError(413);
        // The request has no body, so the handler can run straight away.
        if (m_parser->is_done())
            return dispatch();
        // The client waits for leave before sending its body. It gets it only here, after the head
        // has passed the checks above, so a refused body is not asked for.
        if (beast::iequals(head[bhttp::field::expect], "100-continue")) {
            // Static because the buffer must stay valid until the asynchronous write ends.
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            m_stream.expires_after(std::chrono::seconds(m_e.limits.writeTimeoutSeconds));
            return net::async_write(m_stream, net::buffer(kContinue), [self = shared_from_this()](beast::error_code ec, size_t) {
                if (ec)
                    return self->closeNow();
                self->readBody();
            });
        }
        readBody();
    }

    void readBody()
    {
        m_stream.expires_after(std::chrono::seconds(m_e.limits.bodyTimeoutSeconds));
        bhttp::async_read(m_stream, m_buffer, *m_parser, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec == bhttp::error::body_limit)
                return self->respondError(413);
            if (ec == beast::error::timeout || ec == net::error::eof || ec == bhttp::error::end_of_stream
                || ec == net::error::operation_aborted || ec == net::error::connection_reset)
                return self->closeNow();
            if (ec)
                return self->respondError(400);
            self->dispatch();
        });
    }

    // Builds the httplib request from the parsed head. With withBody the body is moved out of the
    // parser, not copied, so this can be done once per request.
    std::shared_ptr<httplib::Request> makeRequest(bool withBody)
    {
        auto req = std::make_shared<httplib::Request>();
        if (!m_parser) // what the head had before it failed is there: the path chooses the error's form
            return req;
        auto &head = m_parser->get();
        req->method = std::string(head.method_string());
        req->target = std::string(head.target());
        req->version = head.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
        // The target is split before decoding, so an encoded question mark (%3F) stays part of the
        // path. A plus sign in the path is also left as it is.
        const size_t question = req->target.find('?');
        req->path = httplib::detail::decode_url(req->target.substr(0, question), false);
        if (question != std::string::npos)
            httplib::detail::parse_query_text(req->target.substr(question + 1), req->params);
        for (const auto &field : head)
            req->headers.emplace(std::string(field.name_string()), std::string(field.value()));
        if (withBody)
            req->body = std::move(head.body());
        req->remote_addr = m_address;
        req->remote_port = m_port;
        req->local_addr = m_localAddress;
        req->local_port = m_localPort;
        return req;
    }

    // An answer the engine gives on its own (limits, malformed requests); the connection then closes,
    // since what follows the head cannot be trusted.
    void respondError(int status)
    {
        auto req = makeRequest(false);
        httplib::Response res;
        res.status = status;
        if (m_e.hooks.error)
            m_e.hooks.error(*req, res);
        if (m_e.hooks.log)
            m_e.hooks.log(*req, res);
        sendAnswer(serializeHead(res, (long long)res.body.size(), false) + res.body, false, true);
    }

    // Hands the complete request to the pool. The session starts no socket operation until the
    // answer is posted back, so a connection has one request in work at a time and pipelined
    // requests are answered in order.
    void dispatch()
    {
        auto req = makeRequest(true);
        const bool keepAlive = m_parser->keep_alive();
        // The parser is dropped only after the body has been moved out and the keep-alive wish
        // read; the handler works on the request alone.
        m_parser.reset();
        // An idle connection (or an open stream) keeps no read buffer.
        if (m_buffer.size() == 0)
            m_buffer.shrink_to_fit();
        ++m_e.inflight;
        m_e.pool->post([self = shared_from_this(), req, keepAlive] { self->handle(*req, keepAlive); });
    }

    // On a handler thread.
    void handle(httplib::Request &req, bool keepAlive)
    {
        Engine::Impl &e = m_e;
        auto res = std::make_shared<httplib::Response>();
        HoldRequest hold;
        tl_hold = &hold;
        tl_response = res.get();
        const Router::Handler *handler = e.router.find(req);
        if (!handler) {
            res->status = 404;
        } else {
            try {
                (*handler)(req, *res);
            } catch (const std::exception &ex) {
                if (e.hooks.exception)
                    e.hooks.exception(req, *res, ex.what());
            } catch (...) {
                if (e.hooks.exception)
                    e.hooks.exception(req, *res, "unknown exception");
            }
        }
        tl_hold = nullptr;
        tl_response = nullptr;
        // The value -1 means that the handler set no status, which counts as success.
        if (res->status == -1)
            res->status = 200;
        // Fills in an error page only where the handler left the answer empty; an error body or
        // stream of its own is kept.
        if (res->status >= 400 && res->body.empty() && !hold.opened && !res->content_provider_ && e.hooks.error)
            e.hooks.error(req, *res);
        if (e.hooks.log)
            e.hooks.log(req, *res);
        auto self = shared_from_this();

        if (hold.opened || (res->content_provider_ && res->is_chunked_content_provider_)) {
            if (hold.opened)
                res->set_header("Content-Type", hold.contentType);
            // A stream ends the connection: nothing may be read after it while it is watched for hang-ups.
            auto writer = std::make_shared<Writer>(self, e.ioc);
            // The head is posted before the opened callback or the content provider can write, so
            // it is ahead of the first event in the loop's queue.
            net::post(e.ioc, [self, head = serializeHead(*res, -1, false), writer]() mutable {
                self->startStream(std::move(head), writer);
            });
            // The request stops counting as in flight when its stream opens; otherwise one long
            // stream would hold off the heap trimming for as long as it lasts.
            --e.inflight;
            ++e.served;
            if (hold.opened) {
                hold.opened(writer);
                return;
            }
            // A content provider (a callable's stream) runs here, on this handler thread.
            httplib::DataSink sink;
            bool done = false;
            // A true result means that the piece was queued, not that the client has received it.
            sink.write = [&](const char *data, size_t size) { return writer->write(std::string(data, size)); };
            sink.done = [&] { done = true; };
            sink.is_writable = [&] { return writer->isOpen(); };
            size_t offset = 0;
            // The provider is called again and again until it reports done, returns false or the
            // client is gone, and it occupies this handler thread the whole time.
            while (!done && writer->isOpen()) {
                if (!res->content_provider_(offset, 0, sink))
                    break;
            }
            res->content_provider_success_ = done;
            // Ends the stream in each of these cases: the final chunk is queued behind what still
            // waits. If the client has already gone, this does nothing.
            writer->close();
            return;
        }

        std::string body = std::move(res->body);
        // Only a plain 200 answer to GET is cut to a range; errors, redirects and HEAD answers
        // stay whole.
        if (req.method == "GET" && res->status == 200 && req.has_header("Range")) {
            size_t first = 0, last = 0;
            switch (parseRange(req.get_header_value("Range"), body.size(), &first, &last)) {
            case RangeOutcome::Whole:
                break;
            case RangeOutcome::Unsatisfiable:
                res->status = 416;
                // The full size is written into the header before the body is cleared, so the
                // client learns which ranges exist.
                res->set_header("Content-Range", "bytes */" + std::to_string(body.size()));
                body.clear();
                break;
            case RangeOutcome::Partial:
                res->status = 206;
                res->set_header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(body.size()));
                // The last position is inclusive, hence the one added: 0 to 99 is 100 bytes.
                body = body.substr(first, last - first + 1);
                break;
            }
        }
        // Content-Length is taken before the body is left out, so a HEAD answer states the length
        // that a plain GET would have.
        std::string out = serializeHead(*res, (long long)body.size(), keepAlive);
        if (req.method != "HEAD" && !bodyless(res->status))
            out += body;
        body = {};
        --e.inflight;
        ++e.served;
        // Session members may be used on the loop only, so this thread passes the finished bytes
        // over instead of writing them itself.
        net::post(e.ioc, [self, out = std::move(out), keepAlive]() mutable { self->sendAnswer(std::move(out), keepAlive); });
    }

    // Writes one complete answer, then reads the next request, lingers or closes. The bytes are
    // moved into m_out because the asynchronous write refers to them until its callback runs.
    void sendAnswer(std::string bytes, bool keepAlive, bool linger = false)
    {
        if (m_closed)
            return;
        m_out = std::move(bytes);
        m_stream.expires_after(std::chrono::seconds(m_e.limits.writeTimeoutSeconds));
        net::async_write(m_stream, net::buffer(m_out), [self = shared_from_this(), keepAlive, linger](beast::error_code ec, size_t) {
            std::string().swap(self->m_out); // assigning {} would keep the capacity
            if (!ec && linger)
                return self->lingerThenClose();
            if (ec || !keepAlive)
                return self->closeNow();
            self->readNext();
        });
    }

    // After an early answer the client may still be sending: what it sends is read and dropped for a
    // moment, so that closing does not reset the connection before the answer was read.
    void lingerThenClose()
    {
        beast::error_code ec;
        // Closing the sending side first tells the client that the answer is complete, while its
        // own data can still be received.
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        m_buffer.clear();
        m_buffer.shrink_to_fit();
        m_drain = std::make_unique<char[]>(kDrainBytes);
        // Set once for the whole drain and not renewed per read, so a client that keeps sending
        // slowly is still cut off after two seconds.
        m_stream.expires_after(std::chrono::seconds(2));
        drain(kDrainBudgetBytes);
    }
    // Reads and discards until the client stops, the time is up or the budget is used. Each read
    // lowers the budget by what arrived: with 10000 bytes left, a read of 4000 leaves 6000, and a
    // read of 10000 or more closes the connection.
    void drain(size_t budget)
    {
        m_stream.async_read_some(net::buffer(m_drain.get(), kDrainBytes), [self = shared_from_this(), budget](beast::error_code ec, size_t n) {
            if (ec || n >= budget)
                return self->closeNow();
            self->drain(budget - n);
        });
    }

    // Sends the oldest queued piece, and its callback sends the next, so only one write is under
    // way at a time. Overlapping writes could mix their bytes on the socket, and both would need
    // m_out.
    void writeQueued()
    {
        if (m_closed || m_queue.empty())
            return;
        m_writing = true;
        m_out = std::move(m_queue.front());
        m_queue.pop_front();
        // Each piece gets a fresh time limit, so a stream may stay open indefinitely as long as
        // the client takes each piece in time.
        m_stream.expires_after(std::chrono::seconds(m_e.limits.writeTimeoutSeconds));
        net::async_write(m_stream, net::buffer(m_out), [self = shared_from_this()](beast::error_code ec, size_t) {
            self->m_writing = false;
            self->m_queuedBytes -= self->m_out.size();
            std::string().swap(self->m_out); // assigning {} would keep the capacity
            if (ec)
                return self->closeNow();
            if (!self->m_queue.empty())
                return self->writeQueued();
            if (self->m_finishing)
                return self->closeNow();
        });
    }

    // A stream's client sends nothing more; a read that ends tells that it went away.
    void watchForHangUp()
    {
        m_stream.socket().async_read_some(net::buffer(m_probe), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec)
                return self->closeNow();
            self->watchForHangUp();
        });
    }

    // The single way a connection ends, and harmless to repeat: closing aborts the operations
    // still pending, whose callbacks call this again and return at the first test. m_out is left
    // alone, as an aborted write may refer to it until its callback has run.
    void closeNow()
    {
        if (m_closed)
            return;
        m_closed = true;
        if (m_streaming)
            --m_e.streams;
        if (m_writer)
            m_writer->markClosed();
        m_queue.clear();
        beast::error_code ec;
        m_stream.socket().shutdown(tcp::socket::shutdown_both, ec);
        m_stream.close();
    }

    Engine::Impl &m_e;
    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<bhttp::request_parser<bhttp::string_body>> m_parser;
    std::string m_address;
    int m_port;
    std::string m_localAddress;
    int m_localPort = -1;
    std::string m_out;
    bool m_closed = false;
    bool m_streaming = false;
    bool m_writing = false;
    bool m_finishing = false;
    std::deque<std::string> m_queue;
    size_t m_queuedBytes = 0;
    std::shared_ptr<Writer> m_writer;
    char m_probe[64];
    std::unique_ptr<char[]> m_drain;
};

// Can be called from any thread and does not wait for the network. The result tells whether the
// stream was still open, so a chunk that gets the client dropped for its backlog may return true,
// and only a later call returns false.
bool Writer::write(std::string chunk)
{
    if (!m_open)
        return false;
    auto session = m_session.lock();
    if (!session) {
        m_open = false;
        return false;
    }
    // The posted task holds the session strongly, so it is still there when enqueue() runs.
    net::post(m_ioc, [session, chunk = std::move(chunk)]() mutable { session->enqueue(std::move(chunk)); });
    return m_open;
}

void Writer::close()
{
    // The exchange lets only the first of several calls post the end of the stream, and none does
    // once the connection has closed.
    if (!m_open.exchange(false))
        return;
    if (auto session = m_session.lock())
        net::post(m_ioc, [session] { session->finishStream(); });
}

} // namespace

// Keeps one accept pending at a time; each completion starts the next, whether the client was
// taken or refused. A client over the limits has its socket closed without an HTTP answer.
void Engine::Impl::accept()
{
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted)
            return;
        if (ec) {
            // Out of descriptors, most likely: pause rather than spin.
            acceptPause.expires_after(std::chrono::milliseconds(50));
            acceptPause.async_wait([this](beast::error_code wait) {
                if (!wait)
                    accept();
            });
            return;
        }
        beast::error_code endpointError;
        const auto remote = socket.remote_endpoint(endpointError);
        if (!endpointError) {
            const std::string address = remote.address().to_string();
            if (admit(address))
                std::make_shared<Session>(*this, std::move(socket), address, remote.port())->start();
            else
                socket.close(endpointError);
        }
        accept();
    });
}

// Heaps grown by a burst are given back once the burst is over.
void Engine::Impl::scheduleTrim()
{
    trimTimer.expires_after(std::chrono::seconds(2));
    trimTimer.async_wait([this](beast::error_code ec) {
        if (ec)
            return;
        const unsigned long long now = served.load();
        if (now != servedAtLastTick) {
            servedAtLastTick = now;
            trimPending = true;
        } else if (trimPending && inflight.load() == 0) {
            trimPending = false;
            malloc_trim(0);
        }
        scheduleTrim();
    });
}

Engine::Engine(const Router &router, Limits limits, int handlerThreads, Hooks hooks)
    : d(std::make_unique<Impl>(router, limits, handlerThreads, std::move(hooks)))
{
    // Fixed thresholds: glibc would otherwise raise them after the first large body, keeping bodies
    // and pictures in per-thread heaps whose tops malloc_trim does not give back.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
}

// The pool is ended here explicitly, while the rest of the shared state still exists, because
// tasks left in its queue still run and post to the loop. stop() does not wait for run(), so run()
// must have returned on its thread before the engine is destroyed.
Engine::~Engine()
{
    stop();
    d->pool.reset();
}

// Uses only the first address the host resolves to. Port 0 lets the system choose a free port,
// which is why the result is read back from the socket.
int Engine::bind(const std::string &host, int port)
{
    // Every open client is a descriptor: take all the system allows.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    beast::error_code ec;
    tcp::resolver resolver(d->ioc);
    const auto results = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, ec);
    if (ec || results.empty())
        return -1;
    const tcp::endpoint endpoint = results.begin()->endpoint();
    d->acceptor.open(endpoint.protocol(), ec);
    if (ec)
        return -1;
    d->acceptor.set_option(net::socket_base::reuse_address(true), ec);
    d->acceptor.bind(endpoint, ec);
    if (ec)
        return -1;
    d->acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec)
        return -1;
    return d->acceptor.local_endpoint().port();
}

// Needs a successful bind() first, and then blocks the calling thread, which becomes the event
// loop. The pool is created before the first accept because dispatch() posts to it.
bool Engine::run()
{
    if (!d->acceptor.is_open())
        return false;
    d->pool = std::make_unique<Pool>(d->handlerThreads);
    d->accept();
    d->scheduleTrim();
    d->ioc.run();
    return true;
}

void Engine::stop()
{
    net::post(d->ioc, [this] {
        beast::error_code ec;
        d->acceptor.close(ec);
    });
    d->ioc.stop();
}

// The two counts are read one after the other and may be a moment apart. A closed connection still
// counts until its session is destroyed, while a stream stops counting as soon as it closes.
Engine::Stats Engine::stats() const
{
    return Stats{d->connections.load(), d->streams.load()};
}

} // namespace web
