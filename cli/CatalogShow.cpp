// lumora-cli catalog show: what the app's catalog holds after signing in and one refresh against the
// configured backend, as one JSON object.
#include "CatalogCommand.h"
#include "CatalogJson.h"

#include "Backend.h"
#include "CatalogStore.h"
#include "Interests.h"
#include "Localization.h"
#include "ResourceCatalog.h"
#include "SyncWait.h"

#include "platform/DocumentsDirectory.h"
#include "platform/Preferences.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

namespace {

const char kUsage[] = "show [--interests \"A|B\"] [--lang CODE] [--region CODE] [--build N] [--now EPOCH_SECONDS] "
                      "[--full] [--data-dir DIR]";

struct Options {
    std::optional<QString> interests;
    std::optional<QString> lang;
    std::optional<QString> region;
    std::optional<qint64> build;
    std::optional<double> now;
    bool full = false;
    QString dataDir;
};

int usageError(const QString &message)
{
    std::fprintf(stderr, "lumora-cli catalog show: %s\nusage: lumora-cli catalog %s\n", qPrintable(message), kUsage);
    return 2;
}

QString parse(const QStringList &args, Options &options)
{
    static const QStringList valued{"--interests", "--lang", "--region", "--build", "--now", "--data-dir"};
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        if (arg == QLatin1String("--full")) {
            options.full = true;
            continue;
        }
        QString value;
        if (arg.startsWith(QLatin1String("--")) && arg.contains(QLatin1Char('='))) {
            value = arg.section(QLatin1Char('='), 1);
            arg = arg.section(QLatin1Char('='), 0, 0);
        } else if (valued.contains(arg)) {
            if (i + 1 >= args.size())
                return arg + QStringLiteral(" needs a value");
            value = args[++i];
        }
        if (!valued.contains(arg))
            return QStringLiteral("unknown argument '%1'").arg(arg);
        bool ok = true;
        if (arg == QLatin1String("--interests"))
            options.interests = value;
        else if (arg == QLatin1String("--lang"))
            options.lang = value;
        else if (arg == QLatin1String("--region"))
            options.region = value;
        else if (arg == QLatin1String("--data-dir"))
            options.dataDir = value;
        else if (arg == QLatin1String("--build"))
            options.build = value.toLongLong(&ok);
        else if (arg == QLatin1String("--now")) {
            options.now = value.toDouble(&ok);
            ok = ok && std::isfinite(*options.now);
        }
        if (!ok)
            return QStringLiteral("%1 expects a number, got '%2'").arg(arg, value);
    }
    return {};
}

QJsonArray ids(const auto &records)
{
    QJsonArray out;
    for (const auto &record : records)
        out.append(record.id);
    return out;
}

QByteArray recordList(const auto &records, auto toJson)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < records.size(); ++i)
        out += (i ? "," : "") + toJson(records[i]);
    return out + "]";
}

// An event in field order, absent optional fields left out (the form catalog lint gives templates).
QByteArray eventJson(const Event &e)
{
    using cli::catalog::OrderedObject;
    OrderedObject object;
    object.add("id", e.id).add("title", e.title);
    if (e.subtitle)
        object.add("subtitle", *e.subtitle);
    if (e.bannerUrl)
        object.add("bannerUrl", e.bannerUrl->toString());
    if (e.templateId)
        object.add("templateId", *e.templateId);
    if (e.ctaTitle)
        object.add("ctaTitle", *e.ctaTitle);
    object.add("countries", QJsonArray::fromStringList(e.countries));
    OrderedObject i18n;
    for (auto it = e.i18n.cbegin(); it != e.i18n.cend(); ++it) {
        OrderedObject localization;
        if (it->title)
            localization.add("title", *it->title);
        if (it->subtitle)
            localization.add("subtitle", *it->subtitle);
        if (it->ctaTitle)
            localization.add("ctaTitle", *it->ctaTitle);
        i18n.addRaw(it.key().toUtf8().constData(), localization.toJson());
    }
    object.addRaw("i18n", i18n.toJson());
    return object.toJson();
}

QList<Template> resourceTemplatesAt(const std::optional<double> &now)
{
    if (!now)
        return catalog::resourceTemplates();
    QFile file(QStringLiteral(":/resources/catalog.json"));
    return file.open(QIODevice::ReadOnly) ? catalog::decodeResourceCatalog(file.readAll(), *now) : QList<Template>();
}

int show(const QStringList &args)
{
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::printf("usage: lumora-cli catalog %s\n", kUsage);
        return 0;
    }
    Options options;
    if (const QString error = parse(args, options); !error.isEmpty())
        return usageError(error);
    if (!options.dataDir.isEmpty())
        platform::useDataDirectory(options.dataDir);
    if (options.lang)
        catalog::setLanguageCodeOverride(options.lang);
    if (options.region)
        catalog::setRegionCodeOverride(options.region);

    const auto loaded = BackendConfig::load();
    if (const QString *error = std::get_if<QString>(&loaded)) {
        std::fprintf(stderr, "lumora-cli catalog show: %s\n", qPrintable(*error));
        return 1;
    }
    // The backend keeps its user in the app's preferences; the interests asked for on the command line
    // go into a throw-away preferences file, so they never change what the app shows.
    platform::Preferences preferences(platform::Preferences::standard().fileName());
    QTemporaryDir scratch;
    if (options.interests) {
        platform::Preferences::setStandardFile(scratch.filePath(QStringLiteral("preferences.ini")));
        platform::Preferences::standard().setValue(QString(catalog::kInterestsKey), *options.interests);
    }

    Backend::Options backendOptions;
    if (options.now) {
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(*options.now * 1000.0)), Qt::UTC);
        backendOptions.clock = [now] { return now; };
    }
    Backend backend(std::get<BackendConfig>(loaded), preferences, backendOptions);
    CatalogStore store(resourceTemplatesAt(options.now), &backend);
    if (options.build)
        store.setBuildNumber(*options.build);

    syncWait(backend.ensureSignedIn());
    syncWait(store.refresh());

    using cli::catalog::OrderedObject;
    QByteArray sections = "[";
    bool first = true;
    for (const CatalogStore::Section &section : store.sections()) {
        sections += (first ? "" : ",")
            + OrderedObject()
                  .add("category", section.category)
                  .add("title", store.categoryTitle(section.category))
                  .add("templates", ids(section.templates))
                  .toJson();
        first = false;
    }
    sections += "]";

    OrderedObject out;
    out.add("isMaintenance", store.isMaintenance())
        .add("needsUpdate", store.needsUpdate())
        .add("faceSwapEnabled", store.faceSwapEnabled());
    if (options.full)
        out.addRaw("templates", recordList(store.templates(), cli::catalog::templateJson));
    else
        out.add("templates", ids(store.templates()));
    out.add("trending", ids(store.trending()))
        .add("photoTools", ids(store.photoTools()))
        .addRaw("sections", sections);
    if (options.full)
        out.addRaw("events", recordList(store.events(), eventJson));
    else
        out.add("events", ids(store.events()));
    out.add("categories", ids(store.categoryInfo()));
    const QByteArray json = out.toJson();
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}

const bool registered = cli::catalog::registerSubcommand(QStringLiteral("show"), QString::fromLatin1(kUsage), show);

}
