// lumora-server: the app's backend on one loopback port (documents, anonymous sign-in, callable
// functions, attestation, analytics, push, media), with its operator commands.
#include "core/Bundle.h"
#include "core/Printable.h"
#include "core/Store.h"
#include "http/Context.h"
#include "http/Push.h"
#include "http/Server.h"
#include "generate/Provider.h"
#include "generate/SceneComposer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <set>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

// Printed with fputs, so a percent sign in it needs no escaping. A new command needs a line here,
// an entry in kCommandHelp and a branch in main().
const char *const kUsage = R"(Usage: lumora-server <command> [options]

Commands:
  serve                 Serve every service on one port until SIGINT/SIGTERM.
  seed BUNDLE.json      Load a bundle's documents and media into the store (idempotent).
  export                Write the whole store as a bundle.
  analytics             Count received analytics events by name (or by a parameter).
  push                  Send a push message to a topic's subscribers.
  generations           List recent generations.
  revoke USER_ID        Revoke every refresh token of a user (the app then signs in as a new user).
  help [COMMAND]        Show this text or a command's options.

Every command takes --data DIR: the data directory (default: $LUMORA_SERVER_DATA, else
~/.local/share/lumora-server). It holds lumora.db, media/, and the secret files jwt-secret,
admin-token and attest-debug-token (mode 0600; created at first start unless given by
LUMORA_JWT_SECRET, LUMORA_ADMIN_TOKEN, LUMORA_ATTEST_DEBUG_TOKEN, or read from the files named by
LUMORA_JWT_SECRET_FILE, LUMORA_ADMIN_TOKEN_FILE, LUMORA_ATTEST_DEBUG_TOKEN_FILE).

Every command also takes
  --database URL        where the state lives: "sqlite" (default: DIR/lumora.db) or a PostgreSQL URL
                        (postgresql://USER@HOST/DB, env LUMORA_DATABASE) shared by many instances
  --media DIR           the media folder (default DATA/media, env LUMORA_MEDIA_DIR); shared by instances
)";

// Keyed by the command name as typed. main() looks here for both "help NAME" and "NAME --help",
// and a name without an entry is reported as an unknown command.
const std::map<std::string, const char *> kCommandHelp = {
    {"serve", R"(Usage: lumora-server serve [options]

  --data DIR              data directory
  --host ADDRESS          address to bind (default 127.0.0.1; anything else is reachable from the network)
  --port N                port (default 8790; 0 picks a free one). The first line on stdout is
                          "listening on ADDRESS:PORT".
  --project ID            project id in paths and tokens (default lumora-local, env LUMORA_PROJECT)
  --region REGION         region of the callable functions (default europe-west1, env LUMORA_REGION)
  --daily-quota N         generations per user and UTC day (default 50, env LUMORA_DAILY_QUOTA; 0 = unlimited)
  --device-quota N        generations per device (the payload's deviceId) and UTC day, whatever the account
                          (default: the daily quota; 0 = unlimited)
  --refresh-grace SECONDS  a refresh token is exchanged for a new one on every use; the old one keeps
                          working this long after its first use (default 60), then is refused
  --signups-per-hour N    anonymous sign-ups per client address and hour, in bursts of up to N (default 30;
                          0 = unlimited); beyond them sign-up answers 429 RESOURCE_EXHAUSTED
  --enforce-attestation   callables need a valid X-Firebase-AppCheck token (env LUMORA_ENFORCE_ATTESTATION=1);
                          the debug exchange then accepts only the configured debug token
  --max-body BYTES        largest request body however it is framed (default 25165824); larger get 413
  --threads N             handler threads (default 32); a request holds one only while it is handled,
                          never while it is read or while an event stream stays open. Raised when needed
                          to hold every computing and waiting generation plus 16
  --max-connections N     open connections at once (default 20000); beyond, new ones are closed
  --max-client-connections N
                          open connections per client address (default 256; 0 = no limit)
  --header-timeout SECONDS
                          a request's head, and an idle kept-alive connection, within this (default 10)
  --body-timeout SECONDS  a request's whole body within this after its head (default 30)
  --generation-workers N  "generate" calls computing at once (default: the number of cores)
  --generation-queue N    calls waiting for a worker, first come first served (default 64); beyond
                          them "generate" answers RESOURCE_EXHAUSTED "The server is busy." at once
  --seed BUNDLE.json      seed this bundle before serving
  --verbose               log each request's method, path and status to stderr

  The analytics api_secret is checked only when LUMORA_ANALYTICS_SECRET is set.
  Callables: "generate" (needs an ID token) and "ping" (echoes the caller's uid and data).
  "generate" streams stage chunks to a caller that accepts text/event-stream; with a "requestId" it
  runs once per id and user and keeps the picture 24 hours for "pendingResults" until
  "acknowledgeResults" (at most 20 waiting per user); "cancelGeneration" stops a run and refunds it.
)"},
    {"seed", R"(Usage: lumora-server seed [--data DIR] [--project ID] [--prune] BUNDLE.json

  Writes the bundle's documents whose fields differ from the stored ones and copies its media files
  into DIR/media. --prune also deletes documents of the bundle's collections that the bundle lacks.

  Bundle: {"lumoraBundle": 1, "mediaDir": "media", "documents": {"templates/x": {FIELDS}, ...}}.
  Field values are plain JSON (whole numbers are integers); other types are one-key objects:
  {"$timestamp": "2025-06-01T00:00:00Z" | "+14d" | "-3h" | "today"} (relative to the start of the
  UTC day), {"$integer": "9223372036854775807"}, {"$double": 2}, {"$bytes": BASE64},
  {"$geo": [LAT, LNG]}, {"$ref": "templates/x"}, {"$map": {...}}. Text starting with "{media}/" is
  answered as "http://HOST:PORT/media/..." with the address the client reached the server at.
)"},
    {"export", R"(Usage: lumora-server export [--data DIR] [--out FILE]

  Writes the store as a bundle to FILE (media copied into a "media" folder beside it), or the
  documents alone to stdout.
)"},
    {"analytics", R"(Usage: lumora-server analytics [--data DIR] [--by PARAM] [--json]

  Counts stored events by name; with --by, by name and the value of the parameter PARAM.
)"},
    {"push", R"(Usage: lumora-server push [--data DIR] --title TEXT --body TEXT [--topic all]
                          [--template-id ID | --route ROUTE] [--extra KEY=VALUE]...

  Stores the message; a running server delivers it to the topic's event streams within a second.
  The data carries "template_id" or "route" (for example "gallery") and any --extra pairs.
)"},
    {"revoke", R"(Usage: lumora-server revoke [--data DIR] USER_ID

  Revokes every refresh token of the user (the "localId" of its sign-up; "generations" lists them).
  ID tokens already issued stay valid until they expire, within an hour.
)"},
    {"generations", R"(Usage: lumora-server generations [--data DIR] [--uid UID] [--limit N] [--json]

  Lists the most recent generations (default 50): time, user, device, mode, template, status,
  milliseconds, output bytes, and for text to image what the local provider depicted: each subject
  word with the motif it became (count, colour, relation) and the backdrop, or why it painted the
  prompt without motifs.
)"},
};

// The command line split up but not yet judged: parseArgs() fills it without knowing which options
// a command accepts, and allowOnly() checks that later.
struct Args {
    std::string command;
    std::vector<QString> positional;
    std::multimap<QString, QString> options; // "--x" → value ("" for flags)

    // The last of repeated options wins, as on most command lines.
    QString value(const char *name, const QString &fallback = {}) const
    {
        // A multimap keeps equal keys in the order they were inserted, so the element before the
        // range's end is the last one given: "--port 1 --port 2" yields "2". An option given with
        // empty text returns that empty text, not the fallback.
        const auto range = options.equal_range(QLatin1String(name));
        return range.first == range.second ? fallback : std::prev(range.second)->second;
    }
    bool has(const char *name) const { return options.count(QLatin1String(name)) > 0; }
};

// Options that take no value. An option missing from this set swallows the next argument: without
// "--prune" here, "seed --prune b.json" would read b.json as its value and find no bundle file.
// The set serves all commands, since parsing comes before the command is looked at.
const std::set<QString> kFlags = {QStringLiteral("--enforce-attestation"), QStringLiteral("--verbose"),
                                  QStringLiteral("--prune"), QStringLiteral("--json"), QStringLiteral("--help")};

// Exit code 2 marks a wrong command line, while failures at work return 1. std::exit does not
// unwind the stack, so the catch in main() is not involved and local objects are not destroyed.
[[noreturn]] void usageError(const std::string &message)
{
    std::fprintf(stderr, "lumora-server: %s\nRun 'lumora-server help' for usage.\n", message.c_str());
    std::exit(2);
}

// Takes the first argument as the command whatever it looks like, so "lumora-server --help"
// arrives as a command named "--help", which main() handles. Options and positional arguments may
// follow in any order.
Args parseArgs(int argc, char **argv)
{
    Args args;
    if (argc < 2)
        return args;
    args.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Stored under the long name, so later code has to ask for "--help" only.
        if (arg == QLatin1String("-h"))
            args.options.emplace(QStringLiteral("--help"), QString());
        else if (arg.startsWith(QLatin1String("--"))) {
            // Only the first "=" splits, so "--extra=key=a=b" gives the option "--extra" with the
            // value "key=a=b".
            const int eq = arg.indexOf(QLatin1Char('='));
            if (eq > 0) {
                args.options.emplace(arg.left(eq), arg.mid(eq + 1));
            } else if (kFlags.count(arg)) {
                args.options.emplace(arg, QString());
            } else {
                // The next argument is taken as the value even when it starts with dashes, and ++i
                // keeps it from being read again as an option.
                if (i + 1 >= argc)
                    usageError("option " + arg.toStdString() + " needs a value");
                args.options.emplace(arg, QString::fromLocal8Bit(argv[++i]));
            }
        } else {
            args.positional.push_back(arg);
        }
    }
    return args;
}

// Each command calls this before it opens the store, so a mistyped option ends the program before
// any data is touched. An empty list leaves just the options common to all commands.
void allowOnly(const Args &args, std::initializer_list<const char *> names)
{
    for (const auto &[key, value] : args.options) {
        bool known = key == QLatin1String("--help") || key == QLatin1String("--data")
                     || key == QLatin1String("--database") || key == QLatin1String("--media");
        for (const char *n : names)
            known = known || key == QLatin1String(n);
        if (!known)
            usageError("unknown option " + key.toStdString() + " for " + args.command);
    }
}

// Reads a whole number and ends the program when the text is not one or lies outside min to max,
// both ends allowed.
int intOption(const Args &args, const char *name, int fallback, int min, int max)
{
    // The fallback is returned unchecked. Callers may therefore pass a value outside the range to
    // mean "not given", as serve() does with -1 for --device-quota.
    if (!args.has(name))
        return fallback;
    bool ok = false;
    const int v = args.value(name).toInt(&ok);
    if (!ok || v < min || v > max)
        usageError(std::string(name) + " must be a number from " + std::to_string(min) + " to " + std::to_string(max));
    return v;
}

// The first non-empty source wins: the option, then the environment, then the user's data folder.
// The result is absolute, so it does not depend on the working directory later on.
QString dataDir(const Args &args)
{
    QString dir = args.value("--data");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("LUMORA_SERVER_DATA");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/lumora-server");
    return QDir(dir).absolutePath();
}

// Turns the common options into store options and opens the store. The caller owns the result and
// must keep it alive as long as it uses references into it. Wrong settings end the program through
// usageError().
std::unique_ptr<store::Store> openStore(const Args &args)
{
    store::Options o;
    o.dataDir = dataDir(args);
    o.database = store::Store::databaseFromEnvironment(args.value("--database"));
    // The environment counts only when --media is absent. If both are empty the path stays empty,
    // because making it absolute would turn it into the working directory and hide that no folder
    // was chosen.
    o.mediaDir = args.value("--media", qEnvironmentVariable("LUMORA_MEDIA_DIR"));
    if (!o.mediaDir.isEmpty())
        o.mediaDir = QDir(o.mediaDir).absolutePath();
    // Refuses other text before opening, so a mistyped database name is reported instead of being
    // handed to the store. An empty value passes and leaves the choice to the store.
    if (!o.database.isEmpty() && o.database != QLatin1String("sqlite") && !store::Store::isPostgres(o.database))
        usageError("--database takes \"sqlite\" or a postgresql:// URL");
    // With PostgreSQL the documents live elsewhere, but the data directory still holds the secret
    // files, so it has to exist in this case too.
    if (store::Store::isPostgres(o.database) && !store::makePrivateDirectory(o.dataDir))
        usageError("cannot create the data directory " + o.dataDir.toStdString());
    return store::Store::open(o);
}

QString project(const Args &args)
{
    // serve and seed both get the id from here, so the same option or environment gives both the
    // same project.
    return args.value("--project", qEnvironmentVariable("LUMORA_PROJECT", QStringLiteral("lumora-local")));
}

// Stored text came from clients: it reaches the operator's terminal escaped.
QByteArray shown(const QString &text)
{
    // Escaping comes before the conversion to bytes. Callers use constData() within the same
    // expression, because the returned array is a temporary that ends with the statement.
    return printable::escaped(text).toUtf8();
}

void printSeed(const bundle::SeedResult &r)
{
    std::printf("seeded: %d documents written, %d unchanged, %d deleted; %d media files copied, %d unchanged\n",
                r.written, r.unchanged, r.deleted, r.mediaCopied, r.mediaUnchanged);
}

// Reads and checks the settings, prepares the picture provider, opens the store, builds the
// context and then serves until a signal arrives. Each step uses the results of those before it,
// and the checks come first so that a wrong setting stops the start before the store is opened.
int serve(const Args &args)
{
    allowOnly(args, {"--host", "--port", "--project", "--region", "--daily-quota", "--device-quota", "--signups-per-hour",
                     "--refresh-grace", "--enforce-attestation", "--max-body", "--threads", "--max-connections",
                     "--max-client-connections", "--header-timeout", "--body-timeout", "--generation-workers",
                     "--generation-queue", "--verbose", "--seed"});
    // Where a field of s is passed as the fallback below, the default is the value Settings starts
    // with.
    Settings s;
    s.dataDir = dataDir(args);
    s.host = args.value("--host", s.host);
    // Port 0 is allowed and asks the system for a free port; the real number is known only after
    // bind().
    s.port = intOption(args, "--port", s.port, 0, 65535);
    s.project = project(args);
    s.region = args.value("--region", qEnvironmentVariable("LUMORA_REGION", s.region));
    // Stays true when the variable is unset or empty, since the conversion that could clear it
    // does not run then.
    bool envQuotaOk = true;
    const int envQuota = qEnvironmentVariableIsEmpty("LUMORA_DAILY_QUOTA")
                             ? s.dailyQuota
                             : qEnvironmentVariable("LUMORA_DAILY_QUOTA").toInt(&envQuotaOk);
    // Checked even when --daily-quota is given, so a broken environment value stops the start
    // instead of lying hidden behind the option.
    if (!envQuotaOk || envQuota < 0)
        usageError("LUMORA_DAILY_QUOTA must be a non-negative number");
    // The option beats the environment, which beats the built-in default. With
    // LUMORA_DAILY_QUOTA=20 and --daily-quota 5 the quota is 5; without the option it is 20.
    s.dailyQuota = intOption(args, "--daily-quota", envQuota, 0, 1000000);
    // -1 means the option was not given. It cannot be typed, because the allowed range starts at
    // 0, so it stays distinct from 0, which means unlimited.
    s.deviceDailyQuota = intOption(args, "--device-quota", -1, 0, 1000000);
    s.signupsPerHour = intOption(args, "--signups-per-hour", s.signupsPerHour, 0, 1000000);
    s.refreshGraceSeconds = intOption(args, "--refresh-grace", s.refreshGraceSeconds, 0, 86400);
    const QString enforce = qEnvironmentVariable("LUMORA_ENFORCE_ATTESTATION");
    // Either source can switch enforcement on, but neither can switch off what the other asks for.
    // "TRUE" counts as well, "yes" does not.
    s.enforceAttestation = args.has("--enforce-attestation") || enforce == QLatin1String("1")
                           || enforce.toLower() == QLatin1String("true");
    s.analyticsSecret = qgetenv("LUMORA_ANALYTICS_SECRET");
    // The upper bound is 536870912 bytes, which still fits the int that intOption() works with.
    s.maxBodyBytes = intOption(args, "--max-body", int(s.maxBodyBytes), 1024, 512 * 1024 * 1024);
    s.threads = intOption(args, "--threads", s.threads, 4, 1024);
    s.limits.maxConnections = intOption(args, "--max-connections", s.limits.maxConnections, 1, 10000000);
    s.limits.maxConnectionsPerClient = intOption(args, "--max-client-connections", s.limits.maxConnectionsPerClient, 0, 10000000);
    s.limits.headerTimeoutSeconds = intOption(args, "--header-timeout", s.limits.headerTimeoutSeconds, 1, 3600);
    s.limits.bodyTimeoutSeconds = intOption(args, "--body-timeout", s.limits.bodyTimeoutSeconds, 1, 3600);
    // hardware_concurrency() may return 0 when the number of cores is unknown; at least one worker
    // is needed, hence the max.
    s.generationWorkers = intOption(args, "--generation-workers", std::max(1, int(std::thread::hardware_concurrency())), 1, 256);
    // This number also raises the thread count below: 8 workers and a queue of 64 need 8 + 64 + 16
    // = 88 threads, so a setting of 32 becomes 88, while a setting of 200 stays.
    s.generationQueue = intOption(args, "--generation-queue", s.generationQueue, 0, 1024);
    // A waiting generation holds its request thread: reads and event streams keep threads of their own.
    s.threads = std::max(s.threads, s.generationWorkers + s.generationQueue + 16);
    s.verbose = args.has("--verbose");
    // Both names become single path segments. A slash inside one would add a segment, and the
    // server tells callable paths apart by counting slashes.
    if (s.project.isEmpty() || s.project.contains(QLatin1Char('/')) || s.region.isEmpty() || s.region.contains(QLatin1Char('/')))
        usageError("--project and --region must be plain names");

    // Either provider is checked before the store is opened, so a failed start leaves the data as
    // it was.
    if (generate::localProviderSelected()) {
        QString problem;
        if (!generate::prepareLocalProvider(&problem)) {
            std::fprintf(stderr, "lumora-server: %s\n", qPrintable(problem));
            return 1;
        }
    } else if (QString problem; generate::engineProviderSelected() && !generate::providerFromEnvironment(&problem)) {
        // A misconfigured provider is said at once, not on the first picture.
        std::fprintf(stderr, "lumora-server: %s\n", qPrintable(problem));
        return 1;
    }
    // Held by pointer so that it can be closed at a chosen moment after serving; the reference
    // below is valid only until that reset.
    auto storePtr = openStore(args);
    store::Store &store = *storePtr;
    // Seeding ends before the port is bound, so the first request already sees the seeded
    // documents. The false means no pruning: stored documents that the bundle lacks stay.
    if (args.has("--seed"))
        printSeed(bundle::seed(store, args.value("--seed"), s.project, false));
    // Loaded after openStore(), which with PostgreSQL is the step that makes sure this directory
    // exists.
    Secrets secrets = Secrets::load(s.dataDir);
    Context ctx(s, std::move(secrets), store);
    // Done before the HttpServer is built, because its constructor installs the routes for the
    // callables.
    registerFunctions(ctx);
    // Messages sent through other instances wake this one's streams at once.
    store.watchPushMessages([&ctx] { ctx.push.notify(); });

    // SIGINT/SIGTERM are taken by one thread with sigwait; every other thread inherits the block.
    sigset_t stopSignals;
    // sigwait needs its signals blocked. The mask is set before the server and the waiter are
    // created, so the threads they start inherit it and the default action cannot end the process
    // in the middle of a request.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error for that connection
    // instead of ending the whole process.
    std::signal(SIGPIPE, SIG_IGN);

    HttpServer server(ctx);
    const int port = server.bind();
    // Nothing has been served yet, so a port in use ends the start with exit code 1 and a message
    // that names the port asked for.
    if (port < 0) {
        std::fprintf(stderr, "lumora-server: cannot listen on %s:%d\n", qPrintable(s.host), s.port);
        return 1;
    }
    // With --port 0 the setting still says 0, so the real port is written into the context before
    // run() answers the first request.
    ctx.settings.port = port;
    std::printf("listening on %s:%d\n", qPrintable(s.host), port);
    // Output to a pipe is buffered in blocks, so without the flush a program that started the
    // server and waits for this line might not see it.
    std::fflush(stdout);
    if (s.host != QLatin1String("127.0.0.1") && s.host != QLatin1String("localhost") && s.host != QLatin1String("::1"))
        std::fprintf(stderr, "lumora-server: bound to %s: reachable from other machines\n", qPrintable(s.host));
    std::fprintf(stderr, "lumora-server: data in %s (%s), media in %s, project %s, daily quota %d%s\n",
                 qPrintable(s.dataDir), qPrintable(store.engine()), qPrintable(store.mediaDir()), qPrintable(s.project), s.dailyQuota, s.enforceAttestation ? ", attestation enforced" : "");

    // Takes the signal set by value but the server by reference, and sleeps in sigwait until
    // SIGINT or SIGTERM comes.
    std::thread waiter([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
        // Idle keep-alive connections can hold the shutdown for their time-out; committed data is safe.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // Reached only if the process is still running a second after the stop. std::_Exit runs no
        // destructors and no exit handlers, so it cannot block on threads that are still busy, and
        // a forced end still reports success.
        std::_Exit(0);
    });
    // Not joined, because run() can return without any signal and the thread would then wait in
    // sigwait for good.
    waiter.detach();
    // Blocks this thread for as long as the server runs.
    const bool ok = server.run();
    storePtr.reset(); // stops the store's own threads while the context they call is still alive
    return ok ? 0 : 1;
}

// Runs the same bundle::seed() as "serve --seed", but here --prune can ask for deletions.
int seedCommand(const Args &args)
{
    allowOnly(args, {"--project", "--prune"});
    // Exactly one file is accepted, so a second bundle name is refused rather than silently left
    // out. The check comes before the store is opened.
    if (args.positional.size() != 1)
        usageError("seed takes one bundle file");
    const auto storePtr = openStore(args);
    store::Store &store = *storePtr;
    printSeed(bundle::seed(store, args.positional.front(), project(args), args.has("--prune")));
    return 0;
}

int exportCommand(const Args &args)
{
    allowOnly(args, {"--out"});
    const auto storePtr = openStore(args);
    store::Store &store = *storePtr;
    const QString out = args.value("--out");
    // For "/tmp/a/bundle.json" the media go to "/tmp/a/media". When writing to stdout there is no
    // folder to put them beside, so the path stays empty and the documents go out alone.
    const QString mediaOut = out.isEmpty() ? QString() : QFileInfo(out).absoluteDir().absoluteFilePath(QStringLiteral("media"));
    // The whole bundle is built in memory before the file is opened. Opening truncates an existing
    // file, so an exception during the export leaves an earlier one intact.
    const QByteArray json = QJsonDocument(bundle::exportBundle(store, mediaOut)).toJson(QJsonDocument::Indented);
    if (out.isEmpty()) {
        // Written by length, and nothing else is printed to stdout in this case, so the output can
        // be piped on as a bundle.
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        return 0;
    }
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size()) {
        std::fprintf(stderr, "lumora-server: cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("exported to %s (media in %s)\n", qPrintable(out), qPrintable(mediaOut));
    return 0;
}

// Two queries and two output forms: table rows are printed as they are read, JSON rows are
// gathered and printed as one array at the end.
int analyticsCommand(const Args &args)
{
    allowOnly(args, {"--by", "--json"});
    const auto storePtr = openStore(args);
    store::Store &store = *storePtr;
    const bool json = args.has("--json");
    // Stays empty when no events are stored, so --json then prints "[]", while the table shows
    // just its heading.
    QJsonArray rows;
    if (args.has("--by")) {
        const QString param = args.value("--by");
        const auto counts = store.eventCountsBy(param);
        if (!json)
            std::printf("%-28s %-32s %8s\n", "event", shown(param.left(32)).constData(), "count");
        // JSON rows carry the stored text itself; shown() is applied to the table, which is meant
        // for a terminal.
        for (const auto &[name, value, count] : counts) {
            if (json)
                rows.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("value"), value},
                                        {QStringLiteral("count"), count}});
            else
                std::printf("%-28s %-32s %8lld\n", shown(name).constData(), shown(value).constData(),
                            static_cast<long long>(count));
        }
    } else {
        const auto counts = store.eventCounts();
        if (!json)
            std::printf("%-28s %8s\n", "event", "count");
        for (const auto &[name, count] : counts) {
            if (json)
                rows.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("count"), count}});
            else
                std::printf("%-28s %8lld\n", shown(name).constData(), static_cast<long long>(count));
        }
    }
    if (json)
        std::printf("%s\n", QJsonDocument(rows).toJson(QJsonDocument::Compact).constData());
    return 0;
}

// Builds the message as JSON, has it checked and stores it. It needs no connection to a running
// server, since both sides meet in the store.
int pushCommand(const Args &args)
{
    allowOnly(args, {"--topic", "--title", "--body", "--template-id", "--route", "--extra"});
    if (args.has("--template-id") && args.has("--route"))
        usageError("give --template-id or --route, not both");
    QJsonObject data;
    if (args.has("--template-id"))
        data.insert(QStringLiteral("template_id"), args.value("--template-id"));
    if (args.has("--route"))
        data.insert(QStringLiteral("route"), args.value("--route"));
    // --extra may be repeated, so the whole range is read instead of value(), which would return
    // only the last one.
    const auto extras = args.options.equal_range(QStringLiteral("--extra"));
    for (auto it = extras.first; it != extras.second; ++it) {
        const int eq = it->second.indexOf(QLatin1Char('='));
        // Refuses text without "=" (-1) and an empty key (0). "a=b=c" gives the key "a" with the
        // value "b=c", and "a=" gives an empty value.
        if (eq <= 0)
            usageError("--extra takes KEY=VALUE");
        // insert() replaces an existing key, so with repeated keys the later pair wins, and
        // "--extra route=x" overrides what --route set.
        data.insert(it->second.left(eq), it->second.mid(eq + 1));
    }
    QString reason;
    // A missing --title or --body goes in as empty text, so whether that is acceptable is decided
    // by parseMessage(), not here.
    const auto message = push::parseMessage(QJsonObject{{QStringLiteral("topic"), args.value("--topic", QStringLiteral("all"))},
                                                        {QStringLiteral("title"), args.value("--title")},
                                                        {QStringLiteral("body"), args.value("--body")},
                                                        {QStringLiteral("data"), data}},
                                            &reason);
    if (!message)
        usageError(reason.toStdString());
    // Opened only after the message has passed, so a refused one leaves the store alone.
    const auto storePtr = openStore(args);
    store::Store &store = *storePtr;
    const qint64 id = push::send(store, *message);
    std::printf("push message %lld stored for topic %s\n", static_cast<long long>(id), qPrintable(message->topic));
    return 0;
}

// "cats → cat ×3 (red); chair → chair | sunset, clear, room" from the stored JSON.
QString depictedSummary(const QString &json)
{
    // Text that is empty, broken or not an object parses to an empty object, so the table cell
    // stays blank instead of raising an error.
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    if (o.isEmpty())
        return QString();
    QStringList parts;
    for (const QJsonValue &v : o.value(QStringLiteral("subjects")).toArray()) {
        const QJsonObject s = v.toObject();
        // The relation leads its subject. Word "cats", motif "cat", relation "on", count 3 and
        // colour "red" give "on cats → cat ×3 (red)".
        QString part = s.value(QStringLiteral("relation")).toString();
        if (!part.isEmpty())
            part += QLatin1Char(' ');
        part += s.value(QStringLiteral("word")).toString() + QStringLiteral(" \u2192 ") + s.value(QStringLiteral("motif")).toString();
        // A missing count reads as 0, so neither a missing count nor a single item adds a number.
        if (const int n = s.value(QStringLiteral("count")).toInt(); n > 1)
            part += QStringLiteral(" \u00d7%1").arg(n);
        if (const QString c = s.value(QStringLiteral("colour")).toString(); !c.isEmpty())
            part += QStringLiteral(" (%1)").arg(c);
        parts.append(part);
    }
    QString out = parts.join(QStringLiteral("; "));
    // The backdrop is named only after at least one subject; without subjects it is left out.
    if (const QString b = o.value(QStringLiteral("backdrop")).toString(); !b.isEmpty() && !parts.isEmpty())
        out += QStringLiteral(" | ") + b;
    // These words come with the limit that shut them out, taken from the composer's own constant
    // so the text follows a change there.
    if (const QJsonArray dropped = o.value(QStringLiteral("dropped")).toArray(); !dropped.isEmpty()) {
        QStringList words;
        for (const QJsonValue &w : dropped)
            words.append(w.toString());
        out += QStringLiteral(" | not drawn (more than %1 subjects): %2").arg(generate::scene::kMaxSubjects).arg(words.join(QStringLiteral(", ")));
    }
    // The separator is added only when something stands before it, so a picture with just a
    // fallback reads "painting: " and the reason.
    if (const QString f = o.value(QStringLiteral("fallback")).toString(); !f.isEmpty())
        out += (out.isEmpty() ? QString() : QStringLiteral(" | ")) + QStringLiteral("painting: ") + f;
    return out;
}

// Ends a user's sessions by revoking the refresh tokens. The user itself is only looked up here,
// not removed.
int revokeCommand(const Args &args)
{
    allowOnly(args, {});
    if (args.positional.size() != 1 || args.positional.front().isEmpty())
        usageError("revoke takes one user id");
    const auto storePtr = openStore(args);
    const QString uid = args.positional.front();
    // Tells an unknown id apart from a user who has no tokens left: the first fails with exit code
    // 1, the second reports 0 revoked tokens and succeeds.
    if (!storePtr->user(uid)) {
        std::fprintf(stderr, "lumora-server: no user %s\n", shown(uid).constData());
        return 1;
    }
    const int revoked = storePtr->revokeRefreshTokens(uid);
    std::printf("revoked %d refresh token%s of %s\n", revoked, revoked == 1 ? "" : "s", shown(uid).constData());
    return 0;
}

// Fetches the rows once and prints them in one of two forms: JSON with full values, or a table
// with long ids cut to fit.
int generationsCommand(const Args &args)
{
    allowOnly(args, {"--uid", "--limit", "--json"});
    const auto storePtr = openStore(args);
    store::Store &store = *storePtr;
    // Without --uid an empty user id is passed. The limit goes into the query, so the number of
    // rows held in memory is bounded by it.
    const auto rows = store.generations(args.value("--uid"), intOption(args, "--limit", 50, 1, 100000));
    if (args.has("--json")) {
        QJsonArray out;
        for (const auto &g : rows) {
            QJsonObject row{{QStringLiteral("time"), protocol::formatTimestamp(g.createdMicros)},
                            {QStringLiteral("uid"), g.uid},
                            {QStringLiteral("deviceId"), g.deviceId},
                            {QStringLiteral("mode"), g.mode},
                            {QStringLiteral("templateId"), g.templateId},
                            {QStringLiteral("status"), g.status},
                            {QStringLiteral("millis"), g.millis},
                            {QStringLiteral("outputBytes"), g.outputBytes}};
            // The stored text is parsed and embedded as an object, so readers of the JSON need not
            // decode a string inside it. Rows without a valid object simply lack the key.
            if (const auto depicted = QJsonDocument::fromJson(g.depicted.toUtf8()); depicted.isObject())
                row.insert(QStringLiteral("depicted"), depicted.object());
            out.append(row);
        }
        std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
        return 0;
    }
    // The column widths repeat those of the row format below; change both together or the headings
    // no longer stand over their values.
    std::printf("%-20s %-28s %-12s %-10s %-24s %-20s %7s %9s  %s\n", "time (UTC)", "user", "device", "mode", "template",
                "status", "ms", "bytes", "depicted");
    // Time is stored in microseconds and Qt counts milliseconds, hence the division by 1000. The
    // device is cut to 12 and the template to 24 characters to match their columns.
    for (const auto &g : rows)
        std::printf("%-20s %-28s %-12s %-10s %-24s %-20s %7lld %9lld  %s\n",
                    qPrintable(QDateTime::fromMSecsSinceEpoch(g.createdMicros / 1000, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
                    shown(g.uid).constData(), shown(g.deviceId.left(12)).constData(), shown(g.mode).constData(),
                    shown(g.templateId.left(24)).constData(), shown(g.status).constData(), static_cast<long long>(g.millis),
                    static_cast<long long>(g.outputBytes), shown(depictedSummary(g.depicted)).constData());
    return 0;
}

} // namespace

// Answers requests for help first, then hands over to one command, whose return value becomes the
// exit code.
int main(int argc, char **argv)
{
    const Args args = parseArgs(argc, argv);
    if (args.command.empty() || args.command == "--help" || args.command == "-h"
        || (args.command == "help" && args.positional.empty())) {
        // Help that was asked for goes to stdout with code 0. A missing command gets the same text
        // on stderr with code 2, so a script sees it as a mistake.
        std::fputs(kUsage, args.command.empty() ? stderr : stdout);
        return args.command.empty() ? 2 : 0;
    }
    // "help seed" and "seed --help" both yield "seed". Taking the first positional is possible
    // because "help" without one has already returned above.
    const std::string helpFor = args.command == "help" ? args.positional.front().toStdString() : args.command;
    // Comes before the command runs, so "--help" among other options opens no store, and the
    // command's other options are not checked.
    if (args.command == "help" || args.has("--help")) {
        const auto it = kCommandHelp.find(helpFor);
        if (it == kCommandHelp.end())
            usageError("unknown command " + helpFor);
        std::fputs(it->second, stdout);
        return 0;
    }
    // Exceptions from opening the store, seeding or other work end here as one line on stderr and
    // exit code 1, after the stack has unwound and closed the store.
    try {
        if (args.command == "serve")
            return serve(args);
        if (args.command == "seed")
            return seedCommand(args);
        if (args.command == "export")
            return exportCommand(args);
        if (args.command == "analytics")
            return analyticsCommand(args);
        if (args.command == "push")
            return pushCommand(args);
        if (args.command == "generations")
            return generationsCommand(args);
        if (args.command == "revoke")
            return revokeCommand(args);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "lumora-server: %s\n", e.what());
        return 1;
    }
    // Reached when no name matched. usageError() does not return, so main() needs no return
    // statement after it.
    usageError("unknown command " + args.command);
}
