// lumora-cli catalog lint FILE [--now EPOCH_SECONDS] [--lang CODE] [--region CODE]
// Checks a catalog file in resource-catalog form before it ships: one JSON line per element, then a
// summary line. Exit 0 when every element decodes, 1 when any fails, 2 when the file is unusable.
#include "CatalogCommand.h"
#include "CatalogJson.h"

#include "JsonReader.h"
#include "Localization.h"
#include "ResourceCatalog.h"
#include "Template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <cstdio>

namespace {

const char kUsage[] = "lint FILE [--now EPOCH_SECONDS] [--lang CODE] [--region CODE]";

struct Options {
    QString file;
    double now = catalog::nowSeconds();
    std::optional<QString> lang;
    std::optional<QString> region;
};

int usageError(const QString &message)
{
    std::fprintf(stderr, "lumora-cli catalog lint: %s\nusage: lumora-cli catalog %s\n", qPrintable(message), kUsage);
    return 2;
}

// Returns an error text, or an empty text when the arguments are fine.
QString parseOptions(const QStringList &args, Options &options)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        QString value;
        bool hasValue = false;
        if (arg.startsWith(QLatin1String("--")) && arg.contains(QLatin1Char('='))) {
            value = arg.section(QLatin1Char('='), 1);
            arg = arg.section(QLatin1Char('='), 0, 0);
            hasValue = true;
        }
        if (arg == QLatin1String("--now") || arg == QLatin1String("--lang") || arg == QLatin1String("--region")) {
            if (!hasValue) {
                if (i + 1 >= args.size())
                    return arg + QStringLiteral(" needs a value");
                value = args[++i];
            }
            if (arg == QLatin1String("--now")) {
                bool ok = false;
                options.now = value.toDouble(&ok);
                if (!ok || !std::isfinite(options.now))
                    return QStringLiteral("--now expects seconds since 1970, got '%1'").arg(value);
            } else if (arg == QLatin1String("--lang")) {
                options.lang = value;
            } else {
                options.region = value;
            }
        } else if (arg.startsWith(QLatin1String("--"))) {
            return QStringLiteral("unknown option '%1'").arg(arg);
        } else if (options.file.isEmpty()) {
            options.file = arg;
        } else {
            return QStringLiteral("unexpected argument '%1'").arg(arg);
        }
    }
    return options.file.isEmpty() ? QStringLiteral("missing FILE") : QString();
}

void printLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}

int lint(const QStringList &args)
{
    Options options;
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::printf("usage: lumora-cli catalog %s\n", kUsage);
        return 0;
    }
    if (const QString error = parseOptions(args, options); !error.isEmpty())
        return usageError(error);
    if (options.lang)
        catalog::setLanguageCodeOverride(options.lang);
    if (options.region)
        catalog::setRegionCodeOverride(options.region);

    QFile file(options.file);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "lumora-cli catalog lint: cannot read %s: %s\n", qPrintable(options.file),
                     qPrintable(file.errorString()));
        return 2;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        std::fprintf(stderr, "lumora-cli catalog lint: %s is not valid JSON: %s at offset %d\n",
                     qPrintable(options.file), qPrintable(parseError.errorString()), parseError.offset);
        return 2;
    }
    if (!document.isArray()) {
        std::fprintf(stderr, "lumora-cli catalog lint: %s must hold a JSON array of templates, found %s\n",
                     qPrintable(options.file), document.isObject() ? "an object" : "a single value");
        return 2;
    }

    using cli::catalog::OrderedObject;
    const QJsonArray array = document.array();
    qsizetype failed = 0;
    for (qsizetype index = 0; index < array.size(); ++index) {
        const QJsonValue element = array.at(index);
        OrderedObject line;
        line.add("index", qint64(index));
        QString error;
        std::optional<Template> decoded;
        if (element.isObject())
            decoded = catalog::decodeTemplate(element.toObject(), options.now, &error, catalog::KeyStyle::AlsoSnakeCase);
        else
            error = QStringLiteral("expected a template object, found ") + catalog::jsonTypeName(element);
        if (decoded) {
            line.add("ok", true)
                .addRaw("template", cli::catalog::templateJson(*decoded))
                .addRaw("localized", cli::catalog::localizedJson(*decoded))
                .add("availableInRegion", decoded->isAvailableInRegion());
        } else {
            ++failed;
            line.add("ok", false).add("error", error);
        }
        printLine(line.toJson());
    }
    printLine(OrderedObject()
                  .add("templates", qint64(array.size()))
                  .add("failed", qint64(failed))
                  .add("catalogUsable", failed == 0)
                  .toJson());
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}

const bool registered = cli::catalog::registerSubcommand(QStringLiteral("lint"), QString::fromLatin1(kUsage), lint);

}
