/*
 * Turns a JSON file into a BackendConfig and builds the service addresses from it. defaultPath()
 * picks the file, load() reads it and fromJson() checks it; the last two return an error text in
 * place of a config when they fail. The URL builders then combine the loaded fields and do no
 * checking of their own.
 */
#include "BackendConfig.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {
const QString kResourcePath = QStringLiteral(":/resources/backend.json");

// Removes every trailing slash, so "base//" becomes "base" and appending "/v1/token" leaves a
// single slash at the join.
QString trimmedBase(const QString &url)
{
    QString base = url;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}
}

QString BackendConfig::defaultPath()
{
    return defaultPath(QStringLiteral(LUMORA_SYSTEM_BACKEND_CONFIG));
}

QString BackendConfig::defaultPath(const QString &systemPath)
{
    const QString overridden = qEnvironmentVariable("LUMORA_BACKEND_CONFIG");
    // The override is taken without an existence check, so a mistyped path shows up as a read
    // error in load() instead of a silent fallback. The system path must exist to be preferred to
    // the built-in resource.
    if (!overridden.isEmpty())
        return overridden;
    return !systemPath.isEmpty() && QFileInfo::exists(systemPath) ? systemPath : kResourcePath;
}

std::variant<BackendConfig, QString> BackendConfig::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("backend configuration %1: cannot read the file (%2)").arg(path, file.errorString());
    return fromJson(file.readAll(), path);
}

std::variant<BackendConfig, QString> BackendConfig::fromJson(const QByteArray &json, const QString &origin)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("backend configuration %1: not valid JSON (%2 at offset %3)")
            .arg(origin, parseError.errorString())
            .arg(parseError.offset);
    // An array such as [1] parses without error, so it has to be turned away separately.
    if (!document.isObject())
        return QStringLiteral("backend configuration %1: the top level must be a JSON object").arg(origin);
    const QJsonObject object = document.object();

    BackendConfig config;
    // Pairs each JSON key with the member it fills; a key added here becomes mandatory in every
    // configuration file.
    const std::pair<const char *, QString BackendConfig::*> keys[] = {
        {"projectId", &BackendConfig::projectId},
        {"apiKey", &BackendConfig::apiKey},
        {"appId", &BackendConfig::appId},
        {"region", &BackendConfig::region},
        {"documentsUrl", &BackendConfig::documentsUrl},
        {"authUrl", &BackendConfig::authUrl},
        {"tokenUrl", &BackendConfig::tokenUrl},
        {"functionsUrl", &BackendConfig::functionsUrl},
        {"attestUrl", &BackendConfig::attestUrl},
        {"analyticsUrl", &BackendConfig::analyticsUrl},
        {"analyticsApiSecret", &BackendConfig::analyticsApiSecret},
        {"attestDebugToken", &BackendConfig::attestDebugToken},
    };
    for (const auto &[key, member] : keys) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined())
            return QStringLiteral("backend configuration %1: missing key \"%2\"").arg(origin, QLatin1String(key));
        if (!value.isString() || value.toString().isEmpty())
            return QStringLiteral("backend configuration %1: key \"%2\" must be a non-empty text")
                .arg(origin, QLatin1String(key));
        config.*member = value.toString();
    }
    // Runs after the loop so that the environment replaces the file's value. The file must still
    // hold a non-empty attestDebugToken, since the loop has already required it.
    const QString envToken = qEnvironmentVariable("LUMORA_ATTEST_DEBUG_TOKEN");
    if (!envToken.isEmpty())
        config.attestDebugToken = envToken;
    return config;
}

// Starts from the query already in the address, so "a?x=1" with key k becomes "a?x=1&key=k".
static QUrl withKey(const QString &url, const QString &apiKey)
{
    QUrl result(url);
    QUrlQuery query(result);
    query.addQueryItem(QStringLiteral("key"), apiKey);
    result.setQuery(query);
    return result;
}

QUrl BackendConfig::documentUrl(const QString &path) const
{
    return withKey(QStringLiteral("%1/v1/projects/%2/databases/(default)/documents/%3")
                       .arg(trimmedBase(documentsUrl), projectId, path),
                   apiKey);
}

QUrl BackendConfig::signUpUrl() const
{
    return withKey(trimmedBase(authUrl) + QStringLiteral("/v1/accounts:signUp"), apiKey);
}

QUrl BackendConfig::tokenRefreshUrl() const
{
    return withKey(trimmedBase(tokenUrl) + QStringLiteral("/v1/token"), apiKey);
}

// Placeholders are replaced wherever they occur: "{region}-{project}/{name}" with r1, p and
// generate gives "r1-p/generate". Unlike the other builders, this one neither trims slashes nor
// adds the API key.
QUrl BackendConfig::functionUrl(const QString &name) const
{
    QString url = functionsUrl;
    url.replace(QLatin1String("{project}"), projectId);
    url.replace(QLatin1String("{region}"), region);
    url.replace(QLatin1String("{name}"), name);
    return QUrl(url);
}

// The action follows the app id after a colon, so project p and app a end in
// "projects/p/apps/a:exchangeDebugToken".
QUrl BackendConfig::attestExchangeUrl() const
{
    return withKey(QStringLiteral("%1/v1/projects/%2/apps/%3:exchangeDebugToken")
                       .arg(trimmedBase(attestUrl), projectId, appId),
                   apiKey);
}
