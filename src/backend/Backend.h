#pragma once
// The app's client of its hosted services: anonymous sign-in, the catalog documents, the callable
// functions and the attestation token. Every request passes through send(), one QNetworkAccessManager.
// Main thread only.
#include "BackendConfig.h"
#include "CatalogSource.h"
#include "GenerationRequest.h"
#include "StoredUser.h"

#include "protocol/Extensions.h"
#include "protocol/TypedValue.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QHash>
#include <QSet>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QNetworkAccessManager;
namespace platform {
class Preferences;
}

class Backend : public QObject, public CatalogSource {
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds generateTimeout{std::chrono::seconds(300)}; // the "generate" call
        std::chrono::milliseconds requestTimeout{std::chrono::seconds(60)};   // sign-in, attestation, documents
        int pageSize = 300;                          // documents per page of a collection read
        // "now" for the catalog reads' active windows and for token lifetimes; empty: the system clock.
        std::function<QDateTime()> clock;
    };
    static constexpr int kUploadMaxSide = 1536;

    Backend(BackendConfig config, platform::Preferences &preferences, QObject *parent = nullptr);
    Backend(BackendConfig config, platform::Preferences &preferences, Options options, QObject *parent = nullptr);
    ~Backend() override;

    const BackendConfig &config() const { return m_config; }

    // Signs up anonymously when no user is stored; never fails (a failed sign-in leaves the caller
    // unauthenticated).
    QCoro::Task<void> ensureSignedIn();
    bool isSignedIn() const { return m_user.has_value(); }
    QString userId() const { return m_user ? m_user->uid : QString(); }

    // The four catalog reads. nullopt when the read fails; records that do not decode are left out.
    QCoro::Task<std::optional<AppConfig>> fetchAppConfig() override;
    QCoro::Task<std::optional<QList<CategoryInfo>>> fetchCategories() override;
    QCoro::Task<std::optional<QList<Template>>> fetchTemplates() override;
    QCoro::Task<std::optional<QList<Event>>> fetchEvents() override;

    // Resolved on first use, then the same for the life of this object.
    QString deviceIdentifier();

    // What the backend declares beyond the platform's "generate" call (a field of "config/app").
    // Known once "config/app" has been read (the catalog reads it at launch); before that this reads
    // it, sharing a read already under way. Nothing is declared while the document cannot be read.
    QCoro::Task<protocol::extensions::Declared> extensions();

    // Calls a function of the functions service as the signed-in user. Returns the result data when
    // it is a map (else an empty map). Throws BackendError for answers of the service (mapped),
    // NetworkError when no answer came, CancelledError when this object went away meanwhile.
    QCoro::Task<QJsonObject> callFunction(QString name, QJsonObject payload, std::chrono::milliseconds timeout);
    // The same in the streaming form: each chunk goes to onChunk before the result. `abortKey`
    // names the call for abortCall().
    QCoro::Task<QJsonObject> callFunctionStreaming(QString name, QJsonObject payload, std::chrono::milliseconds timeout,
                                                   std::function<void(const QJsonValue &)> onChunk, QString abortKey);
    // Aborts a call under way (it fails with NetworkError, OperationCanceledError).
    void abortCall(const QString &abortKey);

    // What a run may carry beyond the request: its id (sent as "requestId") and a receiver of the
    // backend's progress chunks (asks for the streaming form; a backend that sends none is fine).
    struct GenerateOptions {
        QString requestId;
        std::function<void(const QString &stage, double progress)> onProgress;
        std::function<void()> onAccepted; // the backend has the request (first chunk or answer)
        int variation = 0;                 // > 0: ask for another picture of the same request
    };
    // Prepares the pictures off the main thread, calls "generate" and returns the result picture's
    // bytes. Throws as callFunction, and BackendError "Something went wrong..." for a bad reply.
    QCoro::Task<QByteArray> generate(GenerationRequest request);
    QCoro::Task<QByteArray> generate(GenerationRequest request, GenerateOptions options);
    // The same, also handing back the pictures as they were sent (one per request.pictures()).
    struct Generated {
        QByteArray picture;
        QList<QByteArray> uploads;
    };
    QCoro::Task<Generated> generateKeepingUploads(GenerationRequest request, GenerateOptions options);

    // Stops waiting for that run here and, where the backend declares it, asks the backend to cancel
    // it. True when the backend says it cancelled (and refunded) the run; false when it had finished,
    // is unknown, or the backend declares no cancel.
    QCoro::Task<bool> cancelGeneration(QString requestId);

    struct PendingResult {
        QString requestId;
        QString mode; // the wire mode ("template", "text", ...)
        QByteArray image;
        QDateTime finishedAt;
    };
    // The signed-in user's results kept by the backend; nullopt when it could not say (request ids
    // not declared, offline). Entries whose picture is not valid Base64 are left out.
    QCoro::Task<std::optional<QList<PendingResult>>> pendingResults();
    // Tells the backend those results are filed; false when that did not reach it (or request ids
    // are not declared).
    QCoro::Task<bool> acknowledgeResults(QStringList requestIds);

Q_SIGNALS:
    // Internal: wake callers waiting for a sign-in or token refresh already under way.
    void signInSettled();
    void tokenRefreshSettled();
    void appConfigSettled();

private:
    struct HttpReply {
        int status = 0; // 0: no HTTP answer
        QByteArray body;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorString;
        bool timedOut = false;
    };
    QCoro::Task<HttpReply> send(QNetworkRequest request, QByteArray verb, QByteArray body,
                                std::chrono::milliseconds timeout,
                                std::function<void(QNetworkReply *)> onStarted = {});
    QCoro::Task<QJsonObject> callFunctionWith(QString name, QJsonObject payload, std::chrono::milliseconds timeout,
                                              std::function<void(const QJsonValue &)> onChunk, QString abortKey);
    QCoro::Task<HttpReply> postJson(QUrl url, QJsonObject body);
    void throwIfGone() const;
    QDateTime now() const;

    // Sign-in and tokens.
    QCoro::Task<void> signUp();
    QCoro::Task<QString> idToken(bool forceRefresh);
    QCoro::Task<void> refreshIdToken();
    QCoro::Task<QString> attestationToken();
    void adoptIdToken(const QString &token, const QJsonValue &expiresIn);
    void signOut();

    // Documents.
    QCoro::Task<std::optional<protocol::ValueMap>> readDocumentFields(QString path);
    QCoro::Task<std::optional<std::vector<protocol::Document>>> readCollection(QString collection);
    QCoro::Task<std::optional<protocol::ValueMap>> readAppConfig();
    QNetworkRequest documentRequest(const QUrl &url) const;

    BackendConfig m_config;
    platform::Preferences &m_preferences;
    Options m_options;
    QNetworkAccessManager *m_network;
    QSet<QNetworkReply *> m_pending;
    QHash<QString, QNetworkReply *> m_abortable;
    bool m_shuttingDown = false;

    StoredUserFile m_userFile;
    std::optional<StoredUser> m_user;
    QString m_idToken;
    QDateTime m_idTokenExpiry;
    bool m_signingIn = false;
    bool m_refreshing = false;

    QString m_attestationToken;
    QDateTime m_attestationExpiry;

    QString m_deviceId;

    std::optional<protocol::extensions::Declared> m_extensions; // from the last "config/app" read
    bool m_readingAppConfig = false;
    std::optional<protocol::ValueMap> m_appConfigFields; // what that read gave
};
