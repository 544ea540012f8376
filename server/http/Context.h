#pragma once
// What every request handler of lumora-server shares: settings, secrets, the store, the push hub and
// the callable functions.
#include "core/RateLimit.h"
#include "core/Secrets.h"
#include "core/Store.h"
#include "Runs.h"
#include "generate/Admission.h"
#include "Engine.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Callable.h"

struct Settings {
    QString dataDir;
    QString host = QStringLiteral("127.0.0.1");
    int port = 8790;
    QString project = QStringLiteral("lumora-local");
    QString region = QStringLiteral("europe-west1");
    int dailyQuota = 50;              // generations per user and UTC day; 0 = unlimited
    int deviceDailyQuota = -1;        // generations per device and UTC day; -1 = dailyQuota, 0 = unlimited
    int signupsPerHour = 30;          // anonymous sign-ups per client address and hour; 0 = unlimited
    int refreshGraceSeconds = 60;     // a replaced refresh token still works this long after its first use
    bool enforceAttestation = false;  // callables need a valid attestation token
    QByteArray analyticsSecret;       // empty: any api_secret is accepted
    qint64 maxBodyBytes = 24 * 1024 * 1024;
    int threads = 32;
    int generationWorkers = 2;        // "generate" calls computing at once (serve: the cores)
    int generationQueue = 64;         // calls waiting for a worker; the next is turned away as busy
    bool verbose = false;
    web::Limits limits;              // connections, heads, time limits (maxBodyBytes above wins)
};

// Holds the open server-sent event streams: one thread, woken when a push message is stored and
// at least once a second, reads new messages once and writes each to the streams it concerns.
class PushHub {
public:
    ~PushHub();
    void notify();
    // Waits until notify(), stop() or the timeout; returns false once stopping.
    bool wait(std::chrono::milliseconds timeout);
    void stop();
    void join(); // after stop(): waits for the streams' thread, which uses the store
    bool stopping() const { return m_stopping; }

    // Keeps a stream of the token's messages stored after `cursor`.
    void attach(store::Store &store, const QString &token, qint64 cursor, std::shared_ptr<web::StreamWriter> writer);

    struct Stream {
        QString token;
        qint64 cursor = 0;
        std::shared_ptr<web::StreamWriter> writer;
        std::chrono::steady_clock::time_point lastWrite;
    };

private:
    void dispatch(store::Store &store);

    std::mutex m_mutex;
    std::condition_variable m_cv;
    quint64 m_generation = 0;
    std::atomic<bool> m_stopping{false};
    std::vector<Stream> m_arrived; // under m_mutex, until the dispatching thread takes them
    std::thread m_dispatcher;
};

struct CallContext {
    QString uid;       // empty when the caller sent no ID token
    bool attested = false;
    // Set when the caller asked for the streaming form: sends one chunk before the result.
    std::function<void(const QJsonValue &chunk)> sendChunk;
};
using CallableFunction = std::function<protocol::CallableResult(const CallContext &, const QJsonValue &data)>;

struct Context {
    Settings settings;
    Secrets secrets;
    store::Store &store;
    PushHub push;
    std::map<QString, CallableFunction> functions;
    RunRegistry runs;
    // A few "generate" calls compute at once, the next wait in line (settings.generationWorkers/Queue).
    generate::Admission admission;
    // Anonymous sign-ups per client address (settings.signupsPerHour).
    RateLimiter signups;

    Context(Settings s, Secrets sec, store::Store &st)
        : settings(std::move(s)), secrets(std::move(sec)), store(st),
          admission(settings.generationWorkers, settings.generationQueue), signups(settings.signupsPerHour)
    {
    }
};

// Registers the built-in callables ("generate", "ping").
void registerFunctions(Context &context);
