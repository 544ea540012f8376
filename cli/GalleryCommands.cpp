// lumora-cli gallery: lists and changes the on-device gallery. Output is JSON Lines: one
// creation per line, each the object "index.json" holds for it, newest first; `list` adds
// "recipe" (what made it, read from its picture) for a creation whose picture carries one.
#include "Command.h"

#include "gallery/GalleryIndex.h"
#include "gallery/GalleryStore.h"
#include "platform/DocumentsDirectory.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <cstdio>

namespace {

// Has to stay above `registered`: statics in one file are initialised in order of definition, and
// the registration at the bottom reads this string.
const QString kUsage = QStringLiteral(
    "gallery list|favorite ID|delete ID|pull [--data-dir DIR]   one JSON object per creation per line "
    "(pull: files the results the backend kept for this user)");

// Exit status 2 marks a wrong command line; a missing creation or a failed write gives 1 instead.
int usage()
{
    std::fprintf(stderr, "usage: lumora-cli %s\n", qPrintable(kUsage));
    return 2;
}

void printCreation(const Creation &creation)
{
    std::printf("%s\n", gallery::encodeCreation(creation).constData());
}

// Splices the recipe into the encoded text instead of parsing and rebuilding the object. For
// example {"id":"x"} loses its last brace, then gains ,"recipe":{...}} to close both objects. A
// picture without a recipe prints the plain index object.
void printCreationWithRecipe(const GalleryStore &store, const Creation &creation)
{
    QByteArray line = gallery::encodeCreation(creation);
    if (const auto recipe = gallery::readRecipeFile(store.filePath(creation))) {
        QJsonObject json = recipe->requestJson();
        json.insert(QStringLiteral("title"), recipe->title);
        json.insert(QStringLiteral("description"), recipe->description);
        json.insert(QStringLiteral("software"), recipe->software);
        // An invalid time becomes an empty string, so the key is present in every recipe.
        json.insert(QStringLiteral("creationTime"),
                    recipe->created.isValid() ? recipe->created.toUTC().toString(Qt::ISODate) : QString());
        // The index object stays first and byte for byte as the index holds it.
        line.chop(1);
        line += ",\"recipe\":" + QJsonDocument(json).toJson(QJsonDocument::Compact) + '}';
    }
    std::printf("%s\n", line.constData());
}
} // namespace

// lumora-cli gallery pull (GalleryPull.cpp).
int galleryPull();

namespace {

int galleryCommand(const QStringList &arguments)
{
    QStringList args = arguments;
    // The option may stand anywhere, as in `--data-dir D list`, and leaves together with its value
    // so the count checks below see only the action and its ID. Only the first one is taken out; a
    // second is left over and ends in the usage message.
    const qsizetype dataDirAt = args.indexOf(QStringLiteral("--data-dir"));
    if (dataDirAt >= 0) {
        if (dataDirAt + 1 >= args.size())
            return usage();
        // Must come before the pull branch, because galleryPull asks whether the directory was
        // overridden.
        platform::useDataDirectory(args.at(dataDirAt + 1));
        args.remove(dataDirAt, 2);
    }
    if (args.isEmpty())
        return usage();
    const QString action = args.takeFirst();
    // Leaves before the store below is opened, since galleryPull creates its own.
    if (action == QLatin1String("pull"))
        return args.isEmpty() ? galleryPull() : usage();
    const bool needsId = action == QLatin1String("favorite") || action == QLatin1String("delete");
    if (action != QLatin1String("list") && !needsId)
        return usage();
    if (args.size() != (needsId ? 1 : 0))
        return usage();

    GalleryStore store;
    bool writeFailed = false;
    // The store reports a failed write by signal, so the flag carries it to the exit status. The
    // creation is still printed in that case.
    QObject::connect(&store, &GalleryStore::storageFailed, [&](const QString &path) {
        std::fprintf(stderr, "lumora-cli gallery: could not write %s\n", qPrintable(path));
        writeFailed = true;
    });

    if (action == QLatin1String("list")) {
        for (const Creation &c : store.creations())
            printCreationWithRecipe(store, c);
        return 0;
    }

    const QUuid id = QUuid::fromString(args.first());
    const auto &list = store.creations();
    const auto it = std::find_if(list.cbegin(), list.cend(), [&](const Creation &c) { return c.id == id; });
    // Text that is no UUID parses to the null id, which is refused even if an entry had that id.
    if (id.isNull() || it == list.cend()) {
        std::fprintf(stderr, "lumora-cli gallery: no creation with id %s\n", qPrintable(args.first()));
        return 1;
    }
    // A copy, because changing the store may invalidate `it` and a deleted creation still has to
    // be printed.
    const Creation creation = *it;
    if (action == QLatin1String("favorite")) {
        store.toggleFavorite(creation.id);
        // Looked up again so the line shows the new favorite state; the copy above holds the old
        // one. Relies on the toggle keeping the entry in the list.
        const auto changed = std::find_if(list.cbegin(), list.cend(), [&](const Creation &c) { return c.id == id; });
        printCreation(*changed);
    } else {
        store.deleteCreation(creation);
        printCreation(creation);
    }
    return writeFailed ? 1 : 0;
}

// The variable exists for its initialiser, which registers the command before main() looks it up.
const bool registered = cli::registerCommand(QStringLiteral("gallery"), kUsage, galleryCommand);

}
