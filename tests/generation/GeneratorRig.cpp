/*
 * Wires a Generator to a running test server and reads back the analytics that server stored. The
 * rig's constructor turns the server's address into a backend configuration and an event queue,
 * then hands both to the generator with the test doubles. Queued events reach the server when a
 * test flushes them, so flush() comes before storedEvents().
 */
#include "GeneratorRig.h"

#include "BackendConfigFile.h"

#include <QJsonDocument>
#include <QJsonObject>

BackendConfig configFor(const QString &baseUrl, const QString &functionsBase)
{
    QJsonObject json = QJsonDocument::fromJson(testconfig::backendConfigJson(baseUrl)).object();
    // The placeholders stay literal here; an empty base keeps the address from the test
    // configuration.
    if (!functionsBase.isEmpty())
        json.insert("functionsUrl", functionsBase + "/{project}/{region}/{name}");
    json.insert("analyticsApiSecret", kAnalyticsSecret);
    const auto loaded = BackendConfig::fromJson(QJsonDocument(json).toJson(), QStringLiteral("test"));
    // Throws std::bad_variant_access if the configuration was refused.
    return std::get<BackendConfig>(loaded);
}

namespace {
analytics::EventLogOptions quietEvents()
{
    analytics::EventLogOptions options;
    options.sendDelay = std::chrono::hours(1); // tests send with flush()
    options.retryDelay = std::chrono::hours(1);
    return options;
}
}

GeneratorRig::GeneratorRig(const ServerProcess &server, const QString &functionsBase,
                           platform::LocalNotifications *notificationsOverride)
    : preferences(dir.filePath("preferences.ini"))
    , backend(configFor(server.baseUrl(), functionsBase), preferences)
    , gallery(dir.filePath("gallery"), preferences, {})
    , events({QUrl(server.baseUrl()), backend.config().appId, kAnalyticsSecret}, dir.filePath("analytics"), &state,
             quietEvents())
    , generator(backend, gallery, events, notificationsOverride ? *notificationsOverride : notifications, state,
                background, nullptr, journalPath())
{
}

QMap<QString, int> storedEvents(const ServerProcess &server, const QString &byParam)
{
    QStringList args{QStringLiteral("--json")};
    if (!byParam.isEmpty())
        args << QStringLiteral("--by") << byParam;
    QString output;
    QMap<QString, int> counts;
    // A failed command gives the same empty map as a server without events.
    if (server.runCommand(QStringLiteral("analytics"), args, &output) != 0)
        return counts;
    // The JSON is the last line; anything before it is the command's chatter.
    const QString json = output.trimmed().split(QLatin1Char('\n')).constLast();
    for (const QJsonValue &row : QJsonDocument::fromJson(json.toUtf8()).array()) {
        const QJsonObject r = row.toObject();
        QString key = r.value("name").toString();
        if (!byParam.isEmpty())
            key += QLatin1Char('/') + r.value("value").toString();
        // Adds up, so rows sharing a key are summed: counts 2 and 3 give 5.
        counts[key] += r.value("count").toInt();
    }
    return counts;
}
