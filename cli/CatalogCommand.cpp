#include "CatalogCommand.h"

#include <QMap>
#include <cstdio>

namespace cli::catalog {
namespace {

struct Entry {
    QString usage;
    Handler handler;
};

QMap<QString, Entry> &subcommands()
{
    static QMap<QString, Entry> entries;
    return entries;
}

void printUsage(FILE *to)
{
    std::fprintf(to, "usage:\n");
    for (auto it = subcommands().cbegin(); it != subcommands().cend(); ++it)
        std::fprintf(to, "  lumora-cli catalog %s\n", qPrintable(it->usage));
}

int run(const QStringList &args)
{
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const auto it = subcommands().constFind(args.first());
    if (it == subcommands().cend()) {
        std::fprintf(stderr, "lumora-cli catalog: unknown subcommand '%s'\n", qPrintable(args.first()));
        printUsage(stderr);
        return 2;
    }
    return it->handler(args.mid(1));
}

const bool registered = cli::registerCommand(QStringLiteral("catalog"),
                                             QStringLiteral("catalog SUBCOMMAND ...   (catalog --help lists them)"),
                                             run);
}

bool registerSubcommand(const QString &name, const QString &usage, Handler handler)
{
    subcommands().insert(name, Entry{usage, std::move(handler)});
    return true;
}

}
