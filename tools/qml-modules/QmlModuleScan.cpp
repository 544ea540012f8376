/*
 * Runs an external QML import scanner over folders of QML files and sorts the modules it reports
 * into found and missing. One helper does a single scanner run and parses its JSON output. The
 * public function repeats that run in rounds, because a found module may load another at run time
 * whose own imports must be scanned too. It ends when a round queues no new folder, or at the
 * first scanner error.
 */
#include "QmlModuleScan.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>

namespace qmlscan {
namespace {

// Styles that the controls module names for other platforms; never loaded here.
const QSet<QString> kOtherPlatforms{QStringLiteral("QtQuick.Controls.Windows"), QStringLiteral("QtQuick.Controls.macOS"),
                                    QStringLiteral("QtQuick.Controls.iOS")};
// Modules that a plugin loads at run time, which no import names.
const QHash<QString, QString> kLoadedAtRunTime{
    {QStringLiteral("QtQuick.Dialogs"), QStringLiteral("QtQuick.Dialogs.quickimpl")},
};

Modules scanOnce(const QString &scanner, const QStringList &roots, const QStringList &importPaths)
{
    QStringList args;
    for (const QString &root : roots)
        args << QStringLiteral("-rootPath") << root;
    for (const QString &path : importPaths)
        args << QStringLiteral("-importPath") << path;
    QProcess process;
    process.start(scanner, args);
    Modules result;
    // Waits at most two minutes. A scanner that can't start, runs out of time or exits non-zero
    // yields only an error, with both lists empty.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        result.error = QStringLiteral("%1: %2").arg(scanner, QString::fromLocal8Bit(process.readAllStandardError()));
        return result;
    }
    const QJsonArray entries = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        if (entry.value(QStringLiteral("type")).toString() != QLatin1String("module"))
            continue;
        const QString name = entry.value(QStringLiteral("name")).toString();
        // The app's own module is built into the executable.
        if (kOtherPlatforms.contains(name) || name == QLatin1String("Lumora"))
            continue;
        const QString path = entry.value(QStringLiteral("path")).toString();
        if (path.isEmpty())
            result.missing << name;
        else
            result.resolved << name + QLatin1Char('=') + path;
    }
    return result;
}

} // namespace

Modules scan(const QString &scanner, const QStringList &roots, const QStringList &importPaths)
{
    Modules all;
    QStringList pending = roots;
    QSet<QString> scanned;
    while (!pending.isEmpty()) {
        // The round works on a copy, since the loop below refills pending for the next round.
        const QStringList batch = pending;
        pending.clear();
        for (const QString &root : batch)
            scanned.insert(root);
        const Modules found = scanOnce(scanner, batch, importPaths);
        // On failure the lists keep what earlier rounds found, neither sorted nor freed of
        // duplicates.
        if (!found.error.isEmpty()) {
            all.error = found.error;
            return all;
        }
        all.missing << found.missing;
        all.resolved << found.resolved;
        for (const QString &module : found.resolved) {
            const QString name = module.section(QLatin1Char('='), 0, 0);
            const auto hidden = kLoadedAtRunTime.constFind(name);
            if (hidden == kLoadedAtRunTime.cend())
                continue;
            // The hidden module lives where its relative-to-import-path folder says.
            bool present = false;
            for (const QString &base : importPaths) {
                // The name is copied because replace() edits in place and the table is const. With
                // base "/qt/qml", QtQuick.Dialogs.quickimpl becomes
                // "/qt/qml/QtQuick/Dialogs/quickimpl".
                const QString folder = base + QLatin1Char('/') + QString(*hidden).replace(QLatin1Char('.'), QLatin1Char('/'));
                if (QFileInfo::exists(folder + QStringLiteral("/qmldir"))) {
                    present = true;
                    // Without this check, a hidden module whose imports lead back to its loader
                    // would be queued again each round and the loop would not end.
                    if (!scanned.contains(folder)) {
                        pending << folder;
                        all.resolved << *hidden + QLatin1Char('=') + folder;
                    }
                }
            }
            if (!present)
                all.missing << *hidden;
        }
    }
    // Rounds can report the same module again, so repeats are dropped here; sorting makes the
    // order independent of the rounds.
    for (QStringList *list : {&all.missing, &all.resolved}) {
        list->removeDuplicates();
        list->sort();
    }
    return all;
}

} // namespace qmlscan
