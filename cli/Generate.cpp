// lumora-cli generate: runs one generation request the way the app does (the same Generator: backend
// call, analytics, filing in the gallery) and prints the new creation, or the error the user would see.
#include "Command.h"

#include "Backend.h"
#include "CatalogStore.h"
#include "EventLog.h"
#include "GalleryIndex.h"
#include "GalleryStore.h"
#include "Generator.h"
#include "SyncWait.h"

#include "platform/ApplicationState.h"
#include "platform/BackgroundTasks.h"
#include "platform/DBusNotifications.h"
#include "platform/DocumentsDirectory.h"
#include "platform/Preferences.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <cstdio>

namespace {

const char kUsage[] =
    "generate (--template ID --photo FILE... [--option O] [--text T] | --text-to-image PROMPT [--ratio R] | "
    "--restyle FILE --prompt P | --face-swap TARGET FACE | --enhance FILE) [--plain] [--data-dir DIR] [--out FILE]";

// What parse() fills and buildRequest() reads. `photos` holds the pictures of every mode, in the
// order given: --face-swap adds the target and then the face, --restyle and --enhance add one.
struct Arguments {
    QString mode; // template, text, restyle, faceSwap, enhance
    // `prompt` is shared by --text-to-image and --prompt, so the later one on the command line
    // wins. `ratio` is read for text-to-image only.
    QString templateId, prompt, ratio = QStringLiteral("1:1"), text;
    // Tells an option that was not given from one given as an empty string.
    std::optional<QString> option;
    QStringList photos;
    // Empty means not given, for both.
    QString dataDir, out;
    bool plain = false; // ask for the plain answer instead of the streaming form
};

int usageError(const QString &message)
{
    std::fprintf(stderr, "lumora-cli generate: %s\nusage: lumora-cli %s\n", qPrintable(message), kUsage);
    return 2;
}

// Returns an empty string on success, else the message for usageError(). Works by taking words off
// the front of its own copy of the arguments. After an error `a` may be half filled and must not
// be used.
QString parse(QStringList args, Arguments &a)
{
    // A word starting with "--" is not accepted as a value, so `--prompt --plain` reports the
    // missing prompt instead of taking "--plain" for it. `into` is left alone on failure.
    auto take = [&](const QString &option, QString *into) -> QString {
        if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
            return option + QStringLiteral(" needs a value");
        *into = args.takeFirst();
        return {};
    };
    // Refuses a second mode, even the same one again, because each mode reads the shared fields in
    // its own way.
    auto setMode = [&](const char *mode) -> QString {
        if (!a.mode.isEmpty())
            return QStringLiteral("give only one of --template, --text-to-image, --restyle, --face-swap, --enhance");
        a.mode = QLatin1String(mode);
        return {};
    };
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        QString value, error;
        if (option == QLatin1String("--template")) {
            // The mode is set first, so a conflict between modes is reported before a missing
            // value.
            error = setMode("template");
            if (error.isEmpty())
                error = take(option, &a.templateId);
        } else if (option == QLatin1String("--photo")) {
            error = take(option, &value);
            // Appends, so `--photo A B --photo C` gives three pictures.
            a.photos << value;
            while (!args.isEmpty() && !args.first().startsWith(QLatin1String("--")))
                a.photos << args.takeFirst(); // --photo A B C
        } else if (option == QLatin1String("--option")) {
            error = take(option, &value);
            a.option = value;
        } else if (option == QLatin1String("--text")) {
            error = take(option, &a.text);
        } else if (option == QLatin1String("--text-to-image")) {
            error = setMode("text");
            if (error.isEmpty())
                error = take(option, &a.prompt);
        } else if (option == QLatin1String("--ratio")) {
            error = take(option, &a.ratio);
        } else if (option == QLatin1String("--restyle")) {
            error = setMode("restyle");
            // The value is taken only if the mode was accepted, and stored only if it was there;
            // `error` keeps the first failure for the check at the end of the loop.
            if (error.isEmpty() && (error = take(option, &value)).isEmpty())
                a.photos << value;
        } else if (option == QLatin1String("--prompt")) {
            error = take(option, &a.prompt);
        } else if (option == QLatin1String("--face-swap")) {
            error = setMode("faceSwap");
            QString target, face;
            // Both names are read before either is stored, and the target goes first because
            // buildRequest() tells the two apart by position.
            if (error.isEmpty() && (error = take(option, &target)).isEmpty() && (error = take(option, &face)).isEmpty())
                a.photos << target << face;
        } else if (option == QLatin1String("--enhance")) {
            error = setMode("enhance");
            if (error.isEmpty() && (error = take(option, &value)).isEmpty())
                a.photos << value;
        } else if (option == QLatin1String("--data-dir")) {
            error = take(option, &a.dataDir);
        } else if (option == QLatin1String("--out")) {
            error = take(option, &a.out);
        } else if (option == QLatin1String("--plain")) {
            a.plain = true;
        } else {
            // Stray words end here as well: `generate cat` reports unknown argument 'cat'.
            error = QStringLiteral("unknown argument '%1'").arg(option);
        }
        if (!error.isEmpty())
            return error;
    }
    // Checks that span several options wait until all words are read, so `--prompt P --restyle
    // FILE` works in either order.
    if (a.mode.isEmpty())
        return QStringLiteral("say what to generate");
    if (a.mode == QLatin1String("restyle") && a.prompt.isEmpty())
        return QStringLiteral("--restyle needs --prompt");
    if (a.mode == QLatin1String("template") && a.photos.isEmpty())
        return QStringLiteral("--template needs at least one --photo");
    // Checked before any backend call, so a mistyped path is reported as a usage error.
    for (const QString &photo : a.photos) {
        if (!QFileInfo(photo).isReadable())
            return QStringLiteral("cannot read %1").arg(photo);
    }
    return {};
}

// The catalog's template of that id (after a refresh, as the app would have it); the id alone when the
// catalog does not offer it, so the backend gives its own answer.
Template findTemplate(Backend &backend, const QString &id)
{
    CatalogStore store(&backend);
    // The store is new, so it is refreshed before the lookup.
    syncWait(store.refresh());
    if (auto found = store.templateById(id))
        return *found;
    Template bare;
    bare.id = id;
    bare.title = id;
    return bare;
}

// Expects arguments parse() has accepted: that is what guarantees the pictures taken below by
// first() and at(). Only template mode contacts the backend here, for its catalog.
GenerationRequest buildRequest(const Arguments &a, Backend &backend)
{
    QList<Picture> photos;
    for (const QString &path : a.photos)
        photos << Picture::fromFile(path);
    if (a.mode == QLatin1String("template")) {
        // Signed in first, because findTemplate() refreshes the catalog through the same backend.
        syncWait(backend.ensureSignedIn());
        return GenerationRequest::fromTemplate(findTemplate(backend, a.templateId), photos, a.option, a.text);
    }
    if (a.mode == QLatin1String("text"))
        return GenerationRequest::textToImage(a.prompt, a.ratio);
    if (a.mode == QLatin1String("restyle"))
        return GenerationRequest::restyle(photos.first(), a.prompt);
    if (a.mode == QLatin1String("faceSwap"))
        return GenerationRequest::faceSwap(photos.at(0), photos.at(1));
    // Enhance is the one mode left, as parse() sets no others.
    return GenerationRequest::enhance(photos.first());
}

// Gets Qt to do the escaping: the text is written as a one-element array and the brackets are cut
// off, so ["a\"b"] becomes "a\"b".
QByteArray jsonString(const QString &text)
{
    return QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

// QSaveFile writes to a temporary file and replaces the target on commit(). After a failed open or
// a short write commit() is not reached, and a file already at `path` stays as it was.
bool writeOut(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Exit status: 0 when done, 1 when the configuration, the generation or the --out copy fails, 2
// for a wrong command line.
int generate(const QStringList &args)
{
    // Looked for before parsing, so help is shown even when the other arguments are incomplete.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::printf("usage: lumora-cli %s\n", kUsage);
        return 0;
    }
    Arguments a;
    if (const QString error = parse(args, a); !error.isEmpty())
        return usageError(error);
    // Has to precede the analytics path below, which is built from the chosen directory.
    if (!a.dataDir.isEmpty())
        platform::useDataDirectory(a.dataDir);

    const auto loaded = BackendConfig::load();
    if (const QString *error = std::get_if<QString>(&loaded)) {
        std::fprintf(stderr, "lumora-cli generate: %s\n", qPrintable(*error));
        return 1;
    }
    const BackendConfig &config = std::get<BackendConfig>(loaded);
    platform::Preferences &preferences = platform::Preferences::standard();
    Backend backend(config, preferences);
    GalleryStore gallery;
    platform::FixedApplicationState state(platform::ApplicationState::State::Active); // the user is watching
    platform::DesktopBackgroundTasks background;
    platform::DBusNotifications notifications;
    const QString analytics = a.dataDir.isEmpty() ? analytics::EventLog::defaultDirectory()
                                                  : platform::DocumentsDirectory::path() + QStringLiteral("/analytics");
    analytics::EventLog events({QUrl(config.analyticsUrl), config.appId, config.analyticsApiSecret}, analytics, &state);
    generation::Generator generator(backend, gallery, events, notifications, state, background);
    generator.setStreaming(!a.plain);

    // Kept in a variable instead of returning early, so the analytics of a failed run are flushed
    // too.
    int status = 0;
    try {
        // The request is built inside the try block so that a failing sign-in or catalog refresh
        // is reported like a failed generation.
        const Creation creation = syncWait(generator.run(buildRequest(a, backend)));
        const QString file = gallery.filePath(creation);
        // The object stays open so that "out" can be added; the final print closes it, giving
        // {"creation":{...},"file":"..."} when there is no --out.
        QByteArray line = "{\"creation\":" + gallery::encodeCreation(creation) + ",\"file\":" + jsonString(file);
        if (!a.out.isEmpty()) {
            QFile filed(file);
            if (filed.open(QIODevice::ReadOnly) && writeOut(a.out, filed.readAll())) {
                line += ",\"out\":" + jsonString(a.out);
            } else {
                // The creation is already in the gallery at this point, so its line is still
                // printed and only the exit status shows the failed copy.
                std::fprintf(stderr, "lumora-cli generate: could not write %s\n", qPrintable(a.out));
                status = 1;
            }
        }
        std::printf("%s}\n", line.constData());
    } catch (...) {
        // current_exception() has an exception to return only while the handler is running, hence
        // the call right here.
        std::fprintf(stderr, "%s\n", qPrintable(generation::Generator::userDescription(std::current_exception())));
        status = 1;
    }
    // The app sends its analytics in the background; a one-shot tool gives them a moment before it exits.
    syncWait(events.flush(std::chrono::seconds(5)));
    return status;
}

// Runs during static initialisation, after `kUsage` above, whose characters it converts to a
// QString.
const bool registered = cli::registerCommand(QStringLiteral("generate"), QString::fromLatin1(kUsage), generate);

}
