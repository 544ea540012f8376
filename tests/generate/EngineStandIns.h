/*
 * Plays the engine side of the generate tests: each class opens an HTTP server on a free loopback
 * port, checks the requests and answers with the bytes a test put into answer. Base holds what
 * they share: the server thread, one mutex, the condition variable changed, and the switches hold
 * and status. Handlers run on server threads and record what they received under the mutex; those
 * that change a job's state also signal changed, on which waitFor() sleeps. A wrongly shaped
 * request usually adds a line to problems and is still answered, so a test has to look at problems
 * itself. Constructors register their routes first and call start() last.
 */
#pragma once
// Stand-ins of the three engine APIs, written from their public documentation and strict about the
// shapes of the requests: a node-workflow engine (/upload/image, /prompt, /ws, /history, /view,
// /queue, /interrupt), the /sdapi/v1 API, and the images API (/images/generations, /images/edits).
// Each answers with a real picture, reports progress where its API does, and can hold a job until it
// is interrupted so that tests can cancel it.
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>
#include <opencv2/imgcodecs.hpp>

#include <condition_variable>
#include <deque>
#include <httplib.h>
#include <map>
#include <mutex>
#include <thread>

namespace standin {

// A body that does not parse, or whose top level is not an object, becomes an empty object, so the
// field checks in the handlers report it as missing fields.
inline QJsonObject jsonOf(const std::string &body)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

inline std::string text(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// The picture in PNG or JPEG bytes, or an empty Mat.
inline cv::Mat picture(const std::string &bytes)
{
    // Wraps the bytes in a one-row Mat without copying them, so the buffer must not outlive bytes.
    // The const_cast is needed because Mat takes a writable pointer; imdecode just reads it.
    const cv::Mat buffer(1, int(bytes.size()), CV_8U, const_cast<char *>(bytes.data()));
    // Empty input is answered before imdecode is asked. Bytes that are no picture also give an
    // empty Mat, so one empty() test covers both cases.
    return bytes.empty() ? cv::Mat() : cv::imdecode(buffer, cv::IMREAD_COLOR);
}

class Base {
public:
    httplib::Server server;
    // Handlers hold this while they touch the recorded requests and counters; a test that reads
    // those while requests may be running must hold it too.
    std::mutex mutex;
    std::condition_variable changed;
    QStringList problems; // request shapes that the real API would refuse
    std::string answer;   // the picture every job answers (PNG)
    // Looked at when a job arrives: clearing it later does not let go a job that is already held.
    bool hold = false;    // jobs wait until they are interrupted
    // In the node-workflow engine this affects /prompt alone; uploads, history and views are still
    // answered.
    int status = 200;     // other than 200: every job is refused with a detailed error
    int port = 0;

    ~Base() { stop(); }
    // The port is bound on the calling thread, so url() is right once this returns. The loop then
    // waits until the server really listens, so that neither a first request nor stop() can come
    // too early.
    void start()
    {
        port = server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Can be called again, as the destructor does after a test's own call: the joined thread is no
    // longer joinable and the second call skips the shutdown.
    void stop()
    {
        {
            // Setting the flag under the mutex means a waiter cannot test its condition, miss the
            // change and then go to sleep.
            std::lock_guard lock(mutex);
            m_stopping = true;
        }
        // Must come before the join: a held job sleeps on changed for up to 20 seconds, and the
        // server thread does not end while a handler is still busy.
        changed.notify_all();
        if (m_thread.joinable()) {
            server.stop();
            m_thread.join();
        }
    }
    QString url(const char *path = "") const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path)); }
    // Does not lock by itself, because std::mutex is not recursive and a second lock on the same
    // thread would hang the handler.
    void problem(const QString &what)
    {
        problems << what; // callers hold the mutex
    }
    // Waits (bounded) until the condition holds.
    template <typename F>
    bool waitFor(F condition)
    {
        // The condition runs with the mutex held, so it can read the recorded fields directly but
        // must not lock. It is tested again on each signal; the result is false if it still fails
        // after 30 seconds.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), condition);
    }

protected:
    bool m_stopping = false;

private:
    std::thread m_thread;
};

// ---- node-workflow engine ----

class ComfyUi : public Base {
public:
    // running is not cleared when a prompt ends, so a prompt that is active now is one with
    // running set and done unset; the handlers test both.
    struct Prompt {
        QString id;
        QString clientId;
        QJsonObject workflow;
        bool done = false;
        bool running = false;
        bool interrupted = false;
    };
    std::map<QString, std::string> uploads; // name → bytes
    std::vector<Prompt> prompts;
    // Ids as the client sent them, in order of arrival. Dequeued and forgotten prompts stay in
    // prompts, so a test can still inspect their workflow.
    QStringList interrupts, dequeued, forgotten;
    bool pending = false; // prompts wait in the line and never start
    bool socketOff = false; // no /ws: progress must come from /history
    std::map<QString, std::deque<std::string>> outbox; // client id → messages

    ComfyUi()
    {
        server.Post("/upload/image", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard lock(mutex);
            // The comma expression notes the problem, then sets the status, and has type void so
            // that it can be returned from the handler. This request stops here because there is
            // no file to store.
            if (!req.is_multipart_form_data() || !req.has_file("image"))
                return problem(QStringLiteral("upload without an image file")), void(res.status = 400);
            const auto file = req.get_file_value("image");
            if (picture(file.content).empty() || file.filename.empty())
                problem(QStringLiteral("upload that is not a picture"));
            if (req.has_file("type") && req.get_file_value("type").content != "input")
                problem(QStringLiteral("upload type is not input"));
            // The file name is the key, so a second upload under the same name replaces the first.
            // checkWorkflow() later looks for this name in LoadImage nodes, hence pictures must be
            // uploaded before the prompt that uses them.
            uploads[QString::fromStdString(file.filename)] = file.content;
            res.set_content(text({{"name", QString::fromStdString(file.filename)}, {"subfolder", ""}, {"type", "input"}}),
                            "application/json");
        });
        server.Post("/prompt", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard lock(mutex);
            const QJsonObject body = jsonOf(req.body);
            const QJsonObject workflow = body.value("prompt").toObject();
            if (workflow.isEmpty() || !body.value("client_id").isString())
                problem(QStringLiteral("/prompt without a workflow or client_id"));
            // Runs before the refusal below, so the shape of a prompt is checked even when status
            // makes the engine reject it.
            checkWorkflow(workflow);
            // A refused prompt is not added to prompts and sends no messages.
            if (status != 200) {
                res.status = status;
                res.set_content(text({{"error", QJsonObject{{"type", "prompt_outputs_failed_validation"},
                                                            {"message", "Value not in list: ckpt_name: 'secret-model.safetensors'"}}},
                                      {"node_errors", QJsonObject{}}}),
                                "application/json");
                return;
            }
            Prompt p{QUuid::createUuid().toString(QUuid::WithoutBraces), body.value("client_id").toString(), workflow};
            // With pending set the prompt is stored but gets no messages; /queue then lists it
            // under queue_pending.
            p.running = !pending;
            prompts.push_back(p);
            res.set_content(text({{"prompt_id", p.id}, {"number", int(prompts.size())}, {"node_errors", QJsonObject{}}}),
                            "application/json");
            // Messages are queued by client id whether or not that client has a socket open, so
            // one that connects after posting still gets them. A held prompt stops at step 1 of 4
            // and stays active until /interrupt; otherwise steps 2, 3 and 4 follow at once.
            if (p.running) {
                send(p, {{"type", "execution_start"}, {"data", QJsonObject{{"prompt_id", p.id}}}});
                send(p, progress(p, 1));
                if (!hold) {
                    for (int step = 2; step <= 4; ++step)
                        send(p, progress(p, step));
                    // Takes the stored entry and not the local p, which is a copy: /history and
                    // /queue read done from prompts.
                    finish(prompts.back());
                }
            }
            // Wakes the socket provider, which sleeps until its outbox has something to send, and
            // tests in waitFor().
            changed.notify_all();
        });
        server.Get("/ws", [this](const httplib::Request &req, httplib::Response &res) {
            const QString client = QString::fromStdString(req.get_param_value("clientId"));
            const QByteArray key = QByteArray::fromStdString(req.get_header_value("Sec-WebSocket-Key"));
            // Refusing the upgrade with 400 is also how socketOff works: the client gets no socket
            // and has to poll.
            if (socketOff || client.isEmpty() || key.isEmpty() || req.get_header_value("Upgrade") != "websocket") {
                res.status = 400;
                return;
            }
            res.status = 101;
            res.set_header("Upgrade", "websocket");
            // The WebSocket handshake: the client's key joined with the standard's fixed GUID,
            // hashed with SHA-1 and sent as Base64. A client compares it with its own result and
            // drops the connection if they differ.
            res.set_header("Sec-WebSocket-Accept",
                           QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC11B85", QCryptographicHash::Sha1)
                               .toBase64()
                               .toStdString());
            {
                std::lock_guard lock(mutex);
                outbox[client].push_back(text({{"type", "status"}, {"data", QJsonObject{{"sid", client}}}}));
            }
            // Frames follow the upgrade on the same connection for as long as the test runs.
            res.set_content_provider(size_t(1) << 40, "application/octet-stream",
                                     [this, client](size_t, size_t, httplib::DataSink &sink) {
                                         // Called again and again while it returns true. The wait
                                         // gives up the mutex, so other handlers can fill the
                                         // outbox meanwhile; after 100 ms without a message it
                                         // returns true with nothing written, and false ends the
                                         // connection.
                                         std::unique_lock lock(mutex);
                                         changed.wait_for(lock, std::chrono::milliseconds(100),
                                                          [&] { return m_stopping || !outbox[client].empty(); });
                                         if (m_stopping)
                                             return false;
                                         while (!outbox[client].empty()) {
                                             const std::string frame = textFrame(outbox[client].front());
                                             outbox[client].pop_front();
                                             if (!sink.write(frame.data(), frame.size()))
                                                 return false;
                                         }
                                         return true;
                                     });
        });
        server.Get(R"(/history/([0-9a-f-]+))", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard lock(mutex);
            const QString id = QString::fromStdString(req.matches[1]);
            // Local JSON that hides the picture bytes of the same name in Base. An id that is
            // unknown, not done or forgotten leaves it empty, so the reply is {} and a polling
            // client has to ask again.
            QJsonObject answer;
            for (const Prompt &p : prompts)
                if (p.id == id && p.done && !forgotten.contains(id))
                    answer.insert(id, QJsonObject{
                        {"outputs", QJsonObject{{"9", QJsonObject{{"images", QJsonArray{QJsonObject{
                                                     {"filename", "lumora_00001_.png"}, {"subfolder", ""}, {"type", "output"}}}}}}}},
                        {"status", QJsonObject{{"status_str", "success"}, {"completed", true}}}});
            res.set_content(text(answer), "application/json");
        });
        server.Post("/history", [this](const httplib::Request &req, httplib::Response &) {
            std::lock_guard lock(mutex);
            // The ids are just remembered; the lookup above then treats these prompts as absent.
            for (const QJsonValue &id : jsonOf(req.body).value("delete").toArray())
                forgotten << id.toString();
            changed.notify_all();
        });
        server.Get("/view", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard lock(mutex);
            // Accepts the one name and type that /history hands out, so a client has to take them
            // from there; both places must change together.
            if (req.get_param_value("filename") != "lumora_00001_.png" || req.get_param_value("type") != "output")
                return problem(QStringLiteral("/view of an unknown file")), void(res.status = 404);
            res.set_content(answer, "image/png");
        });
        server.Get("/queue", [this](const httplib::Request &, httplib::Response &res) {
            std::lock_guard lock(mutex);
            QJsonArray running, waiting;
            // Finished and dequeued prompts are left out. In each entry the id stands at index 1,
            // after the number.
            for (const Prompt &p : prompts)
                if (!p.done && !dequeued.contains(p.id))
                    (p.running ? running : waiting).append(QJsonArray{1, p.id, p.workflow, QJsonObject{}, QJsonArray{}});
            res.set_content(text({{"queue_running", running}, {"queue_pending", waiting}}), "application/json");
        });
        server.Post("/queue", [this](const httplib::Request &req, httplib::Response &) {
            std::lock_guard lock(mutex);
            // Hides the prompt from /queue but leaves its flags alone, so deleting a prompt that
            // is already running does not stop it; that takes /interrupt.
            for (const QJsonValue &id : jsonOf(req.body).value("delete").toArray())
                dequeued << id.toString();
            changed.notify_all();
        });
        server.Post("/interrupt", [this](const httplib::Request &req, httplib::Response &) {
            std::lock_guard lock(mutex);
            // A body without prompt_id gives an empty id, which is recorded as such and stops all
            // running prompts. A prompt still waiting in the line is not touched, whatever the id.
            const QString id = jsonOf(req.body).value("prompt_id").toString();
            interrupts << id;
            for (Prompt &p : prompts)
                if (p.running && !p.done && (id.isEmpty() || p.id == id)) {
                    p.interrupted = p.done = true;
                    send(p, {{"type", "execution_interrupted"}, {"data", QJsonObject{{"prompt_id", p.id}}}});
                }
            changed.notify_all();
        });
        start();
    }

private:
    QJsonObject progress(const Prompt &p, int value)
    {
        return {{"type", "progress"}, {"data", QJsonObject{{"value", value}, {"max", 4}, {"prompt_id", p.id}, {"node", "3"}}}};
    }
    // Only queues the message: the caller must hold the mutex and signal changed afterwards, as
    // /prompt and /interrupt do.
    void send(const Prompt &p, const QJsonObject &message) { outbox[p.clientId].push_back(text(message)); }
    // Sends both end signals, the executing message with a null node and then execution_success,
    // so a client may wait for either. done is set first, under the same lock, so /history has the
    // result by the time a message is read.
    void finish(Prompt &p)
    {
        p.done = true;
        send(p, {{"type", "executing"}, {"data", QJsonObject{{"node", QJsonValue::Null}, {"prompt_id", p.id}}}});
        send(p, {{"type", "execution_success"}, {"data", QJsonObject{{"prompt_id", p.id}}}});
    }
    // Builds one unmasked frame: 0x81 marks a final text frame, then comes the length. Below 126
    // it fits in one byte; otherwise 126 is followed by two bytes, high one first, so 300 bytes
    // give 126, 1, 44. Payloads must stay under 65536 bytes, as the eight-byte length form is not
    // built.
    static std::string textFrame(const std::string &payload)
    {
        std::string frame(1, char(0x81));
        if (payload.size() < 126) {
            frame += char(payload.size());
        } else {
            frame += char(126);
            frame += char(payload.size() >> 8);
            frame += char(payload.size() & 0xff);
        }
        return frame + payload;
    }
    // The engine's own validation: API format, every placeholder filled, numbers where it wants numbers,
    // and images that were uploaded.
    void checkWorkflow(const QJsonObject &workflow)
    {
        // In compact JSON an opening brace is followed by a quote or a closing brace, so two in a
        // row can only come from inside a string, where an unfilled placeholder would be.
        const QByteArray flat = QJsonDocument(workflow).toJson(QJsonDocument::Compact);
        if (flat.contains("{{"))
            problem(QStringLiteral("a placeholder left in the workflow"));
        for (auto it = workflow.begin(); it != workflow.end(); ++it) {
            const QJsonObject node = it->toObject();
            const QString type = node.value("class_type").toString();
            const QJsonObject inputs = node.value("inputs").toObject();
            if (type.isEmpty() || !node.value("inputs").isObject())
                problem(QStringLiteral("node %1 is not in API format").arg(it.key()));
            // isDouble() is true for JSON numbers alone, so a seed sent as the string "42" is
            // reported.
            if (type == QLatin1String("KSampler") && !inputs.value("seed").isDouble())
                problem(QStringLiteral("seed is not a number"));
            // A width that is missing or sent as text reads as 0, which passes the test for
            // multiples of 8; the lower bound of 64 catches it. A width of 1001 fails with
            // remainder 1.
            if (type == QLatin1String("EmptyLatentImage")
                && (inputs.value("width").toInt() % 8 || inputs.value("height").toInt() % 8 || inputs.value("width").toInt() < 64))
                problem(QStringLiteral("latent size is not a multiple of 8"));
            if (type == QLatin1String("LoadImage") && !uploads.count(inputs.value("image").toString()))
                problem(QStringLiteral("LoadImage of a picture never uploaded"));
            if (type == QLatin1String("CheckpointLoaderSimple") && inputs.value("ckpt_name").toString().isEmpty())
                problem(QStringLiteral("no checkpoint"));
        }
    }
};

// ---- /sdapi/v1 ----

class SdApi : public Base {
public:
    std::vector<QJsonObject> jobs; // request bodies, with "path"
    int interrupts = 0;
    // A job without hold keeps the mutex from start to end, so other handlers see inFlight above
    // 0, and the peak can pass 1, only through held jobs.
    int inFlight = 0, mostInFlight = 0;
    int interruptsWhileIdle = 0;
    double progressValue = 0;

    SdApi()
    {
        // The lambda copies the pointer, which stays valid because it points to a string literal.
        for (const char *path : {"/sdapi/v1/txt2img", "/sdapi/v1/img2img", "/sdapi/v1/extra-single-image"})
            server.Post(path, [this, path](const httplib::Request &req, httplib::Response &res) { job(path, req, res); });
        server.Get("/sdapi/v1/progress", [this](const httplib::Request &, httplib::Response &res) {
            std::lock_guard lock(mutex);
            // Each poll during a job moves on by a quarter and stops at 0.75: 0.25, 0.5, 0.75,
            // 0.75. A new job sets it back to 0, and an idle server reports 0.
            if (inFlight)
                progressValue = std::min(0.75, progressValue + 0.25);
            res.set_content(text({{"progress", inFlight ? progressValue : 0.0},
                                  {"eta_relative", 1.0},
                                  {"state", QJsonObject{{"job_count", inFlight}, {"interrupted", false}}},
                                  {"current_image", QJsonValue::Null}}),
                            "application/json");
            changed.notify_all();
        });
        server.Post("/sdapi/v1/interrupt", [this](const httplib::Request &, httplib::Response &) {
            std::lock_guard lock(mutex);
            ++interrupts;
            if (!inFlight)
                ++interruptsWhileIdle;
            changed.notify_all();
        });
        start();
    }

private:
    // Serves all three routes: checks the body by path, records it, waits if held, then answers.
    // The reply comes on the same request, so the client's call blocks for as long as the job is
    // held.
    void job(const char *path, const httplib::Request &req, httplib::Response &res)
    {
        std::unique_lock lock(mutex);
        QJsonObject body = jsonOf(req.body);
        const QString p = QLatin1String(path);
        if (p.endsWith(QLatin1String("extra-single-image"))) {
            if (picture(QByteArray::fromBase64(body.value("image").toString().toLatin1()).toStdString()).empty())
                problem(QStringLiteral("extra-single-image without a Base64 picture"));
            // A missing field reads as 0 and is reported too.
            if (body.value("upscaling_resize").toDouble() < 1)
                problem(QStringLiteral("no upscaling_resize"));
        } else {
            if (!body.value("prompt").isString() || !body.value("seed").isDouble() || !body.value("steps").isDouble())
                problem(QStringLiteral("%1 without prompt, seed or steps").arg(p));
            const int w = body.value("width").toInt(), h = body.value("height").toInt();
            if (w % 8 || h % 8 || w < 64 || h < 64)
                problem(QStringLiteral("size %1x%2 is not a multiple of 8").arg(w).arg(h));
            const QJsonArray init = body.value("init_images").toArray();
            if (p.endsWith(QLatin1String("img2img"))) {
                // at(0) on an empty array gives an undefined value, which turns into an empty
                // string and then an empty Mat, so a missing image needs no test of its own.
                const cv::Mat first = picture(QByteArray::fromBase64(init.at(0).toString().toLatin1()).toStdString());
                if (init.size() != 1 || first.empty())
                    problem(QStringLiteral("img2img without one init image"));
                if (!body.value("denoising_strength").isDouble())
                    problem(QStringLiteral("img2img without denoising_strength"));
            } else if (!init.isEmpty()) {
                problem(QStringLiteral("txt2img with init images"));
            }
        }
        body.insert("path", p);
        jobs.push_back(body);
        ++inFlight;
        mostInFlight = std::max(mostInFlight, inFlight);
        progressValue = 0;
        // The job is recorded before the wait, so a test can use waitFor() to see it arrive and
        // then cancel it.
        changed.notify_all();
        // Counting from here means an interrupt sent before this job does not release it. One new
        // interrupt releases all jobs held at that moment.
        const int interruptsBefore = interrupts;
        if (hold)
            changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_stopping || interrupts > interruptsBefore; });
        // Reached after an interrupt, a stop or the 20 second limit alike; the job then still
        // answers with the picture or the error.
        --inFlight;
        if (status != 200) {
            res.status = status;
            res.set_content(R"({"error":"RuntimeError","detail":"CUDA out of memory at /home/secret/models"})", "application/json");
            return;
        }
        const QString image = QString::fromLatin1(QByteArray::fromStdString(answer).toBase64());
        res.set_content(p.endsWith(QLatin1String("extra-single-image"))
                            ? text({{"image", image}, {"html_info", "<p></p>"}})
                            : text({{"images", QJsonArray{image}}, {"parameters", QJsonObject{}}, {"info", "{}"}}),
                        "application/json");
    }
};

// ---- images API ----

class Images : public Base {
public:
    std::vector<QJsonObject> requests; // fields, with "path" and "authorization"; files as their size
    // Ends the wait of held requests. Set it under the mutex and signal changed; it stays true, so
    // later requests are not held until it is reset.
    bool released = false;

    Images()
    {
        server.Post("/v1/images/generations", [this](const httplib::Request &req, httplib::Response &res) {
            std::unique_lock lock(mutex);
            QJsonObject body = jsonOf(req.body);
            // Compared as a whole: a value with a charset added is reported.
            if (req.get_header_value("Content-Type") != "application/json")
                problem(QStringLiteral("generations is not JSON"));
            check(body);
            body.insert("path", "generations");
            reply(lock, body, req, res);
        });
        server.Post("/v1/images/edits", [this](const httplib::Request &req, httplib::Response &res) {
            std::unique_lock lock(mutex);
            QJsonObject body;
            if (!req.is_multipart_form_data())
                problem(QStringLiteral("edits is not multipart"));
            // Plain form fields of a multipart body are read through the same file calls as real
            // files.
            for (const char *field : {"model", "prompt", "n", "size", "response_format"})
                if (req.has_file(field))
                    body.insert(field, QString::fromStdString(req.get_file_value(field).content));
            // Multipart fields are text, so "1" becomes the number 1 here and check() can treat
            // both routes alike; a missing field becomes 0 and is reported there.
            body.insert("n", body.value("n").toString().toInt());
            if (!req.has_file("image") || picture(req.get_file_value("image").content).empty()
                || req.get_file_value("image").content_type != "image/png")
                problem(QStringLiteral("edits without a PNG image file"));
            check(body);
            body.insert("path", "edits");
            reply(lock, body, req, res);
        });
        start();
    }

private:
    void check(const QJsonObject &body)
    {
        if (body.value("model").toString().isEmpty() || body.value("prompt").toString().isEmpty())
            problem(QStringLiteral("no model or prompt"));
        if (body.value("n").toInt() != 1)
            problem(QStringLiteral("n is not 1"));
        if (!QStringList{"1024x1024", "1536x1024", "1024x1536"}.contains(body.value("size").toString()))
            problem(QStringLiteral("size %1 is not accepted").arg(body.value("size").toString()));
    }
    // Takes the handler's lock by reference because the wait must release that very mutex;
    // otherwise no other request could be recorded while one is held.
    void reply(std::unique_lock<std::mutex> &lock, QJsonObject body, const httplib::Request &req, httplib::Response &res)
    {
        body.insert("authorization", QString::fromStdString(req.get_header_value("Authorization")));
        requests.push_back(body);
        changed.notify_all();
        if (hold)
            changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_stopping || released; });
        if (status != 200) {
            res.status = status;
            res.set_content(R"({"error":{"message":"Your request was rejected: secret detail","type":"invalid_request_error"}})",
                            "application/json");
            return;
        }
        res.set_content(text({{"created", 1}, {"data", QJsonArray{QJsonObject{{"b64_json", QString::fromLatin1(QByteArray::fromStdString(answer).toBase64())}}}}}),
                        "application/json");
    }
};

} // namespace standin
