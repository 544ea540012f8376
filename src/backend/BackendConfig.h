#pragma once
// Where the backend lives: ids and the base URL of each service. Read from resources/backend.json,
// or from the file named by LUMORA_BACKEND_CONFIG.
#include <QString>
#include <QUrl>
#include <variant>

struct BackendConfig {
    QString projectId;
    QString apiKey;
    QString appId;
    QString region;
    QString documentsUrl;
    QString authUrl;
    QString tokenUrl;
    QString functionsUrl; // template with {project}, {region} and {name}
    QString attestUrl;
    QString analyticsUrl;
    QString analyticsApiSecret;
    QString attestDebugToken; // secret; LUMORA_ATTEST_DEBUG_TOKEN overrides it

    // The file the app uses: $LUMORA_BACKEND_CONFIG when set, else the administrator's file of an
    // installed app (`systemPath`, <sysconfdir>/lumora/backend.json) when it exists, else the bundled resource.
    static QString defaultPath();
    static QString defaultPath(const QString &systemPath);
    // Either the configuration or a sentence naming the file and the missing or broken key.
    static std::variant<BackendConfig, QString> load(const QString &path = defaultPath());
    static std::variant<BackendConfig, QString> fromJson(const QByteArray &json, const QString &origin);

    QUrl documentUrl(const QString &path) const; // path below .../documents/
    QUrl signUpUrl() const;
    QUrl tokenRefreshUrl() const;
    QUrl functionUrl(const QString &name) const;
    QUrl attestExchangeUrl() const;
};
