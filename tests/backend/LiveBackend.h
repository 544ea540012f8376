#pragma once
// A real lumora-server and a Backend pointed at it, with the writes tests need to set the stage.
#include "Backend.h"
#include "BackendConfig.h"
#include "BackendError.h"
#include "SyncWait.h"
#include "ServerProcess.h"

#include "platform/Preferences.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace live {

inline BackendConfig bundledConfig()
{
    QFile file(QStringLiteral(":/resources/backend.json"));
    file.open(QIODevice::ReadOnly);
    return std::get<BackendConfig>(BackendConfig::fromJson(file.readAll(), QStringLiteral("bundled")));
}

// The bundled configuration with every service at `baseUrl`.
inline BackendConfig configFor(const QString &baseUrl)
{
    BackendConfig config = bundledConfig();
    config.documentsUrl = baseUrl;
    config.authUrl = baseUrl + QStringLiteral("/identitytoolkit.googleapis.com");
    config.tokenUrl = baseUrl + QStringLiteral("/securetoken.googleapis.com");
    config.functionsUrl = baseUrl + QStringLiteral("/{project}/{region}/{name}");
    config.attestUrl = baseUrl;
    config.analyticsUrl = baseUrl;
    return config;
}

// A port nothing listens on (bound once, then released).
inline QString deadBaseUrl()
{
    return QStringLiteral("http://127.0.0.1:9");
}

// Sends one admin request to the server and returns the HTTP status (0: no answer).
inline int adminRequest(const ServerProcess &server, const QByteArray &verb, const QString &path, const QByteArray &body = {})
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(server.documentsUrl() + QLatin1Char('/') + path));
    request.setRawHeader("Authorization", "Bearer " + server.adminToken().toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = network.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300)
        qWarning("admin %s %s -> %d %s", verb.constData(), qPrintable(path), status, reply->readAll().constData());
    delete reply;
    return status;
}

// Writes (replaces) a document; `fields` is the typed-field JSON of the documents service.
inline bool putDocument(const ServerProcess &server, const QString &path, const QByteArray &fields)
{
    return adminRequest(server, "PATCH", path, "{\"fields\":" + fields + "}") == 200;
}

inline bool deleteDocument(const ServerProcess &server, const QString &path)
{
    const int status = adminRequest(server, "DELETE", path);
    return status == 200 || status == 404;
}

// A Backend with preferences of its own in a temporary folder (kept by the caller for "next runs").
struct Client {
    explicit Client(const BackendConfig &config, const QString &preferencesFile, Backend::Options options = {})
        : preferences(std::make_unique<platform::Preferences>(preferencesFile))
        , backend(std::make_unique<Backend>(config, *preferences, options))
    {
    }
    std::unique_ptr<platform::Preferences> preferences;
    std::unique_ptr<Backend> backend;
};

// Runs a task to its end, turning what it throws into a description (empty when it succeeded).
template<typename T>
QString failureOf(QCoro::Task<T> &&task, T *result = nullptr)
{
    try {
        T value = syncWait(std::move(task));
        if (result)
            *result = std::move(value);
        return {};
    } catch (const DescribedError &error) {
        return error.description();
    }
}

}
