/*
 * Dispatches the command line to a subcommand and returns its exit status. Subcommands add
 * themselves through registerCommand() while statics are initialised, so the table is filled
 * before main() reads it. The first word picks the entry and the rest goes to its handler. No
 * event loop is started here; handlers that need to wait do so themselves.
 */
#include "Command.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMap>
#include <cstdio>

namespace cli {
namespace {
struct Entry {
    QString usage;
    Handler handler;
};
// A local static is created on first use, so registration works whichever source file is
// initialised first.
QMap<QString, Entry> &registry()
{
    static QMap<QString, Entry> commands;
    return commands;
}
}

bool registerCommand(const QString &name, const QString &usage, Handler handler)
{
    // A name registered twice keeps the later entry.
    registry().insert(name, Entry{usage, std::move(handler)});
    return true;
}
}

static void printUsage(FILE *to)
{
    std::fprintf(to, "usage: lumora-cli COMMAND ...\n\ncommands:\n");
    // QMap iterates in key order, so commands are listed by name.
    for (auto it = cli::registry().cbegin(); it != cli::registry().cend(); ++it)
        std::fprintf(to, "  %s\n", qPrintable(it->usage));
}

int main(int argc, char **argv)
{
    // Picture work needs QtGui, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Lumora"));
    app.setApplicationName(QStringLiteral("Lumora"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        // Requested help goes to stdout with status 0; a missing command is an error, on stderr
        // with 2.
        printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    const auto it = cli::registry().constFind(name);
    if (it == cli::registry().cend()) {
        std::fprintf(stderr, "lumora-cli: unknown command '%s'\n", qPrintable(name));
        printUsage(stderr);
        return 2;
    }
    return it->handler(args);
}
