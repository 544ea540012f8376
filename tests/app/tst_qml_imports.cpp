// Every QML module the app imports resolves on this machine, including the modules Qt loads
// behind the app's back (the file dialog's fallback and its folder model): a missing one used to
// surface only when the user opened the picker, as a crash. Qt's own qmlimportscanner lists the
// imports; a module without a path is one the machine lacks.
#include "TestMain.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Styles that the controls module names for other platforms; never loaded here.
const QSet<QString> kOtherPlatforms{QStringLiteral("QtQuick.Controls.Windows"), QStringLiteral("QtQuick.Controls.macOS"),
                                    QStringLiteral("QtQuick.Controls.iOS")};
// Modules that a plugin loads at run time, which no import names.
const QHash<QString, QString> kLoadedAtRunTime{
    {QStringLiteral("QtQuick.Dialogs"), QStringLiteral("QtQuick.Dialogs.quickimpl")},
};

struct Scan {
    QStringList resolved; // with their folders
    QStringList missing;
    QString error;
};

Scan scan(const QStringList &roots, const QStringList &importPaths)
{
    QStringList args;
    for (const QString &root : roots)
        args << QStringLiteral("-rootPath") << root;
    for (const QString &path : importPaths)
        args << QStringLiteral("-importPath") << path;
    QProcess scanner;
    scanner.start(QStringLiteral(LUMORA_QMLIMPORTSCANNER), args);
    Scan result;
    if (!scanner.waitForFinished(120000) || scanner.exitCode() != 0) {
        result.error = QString::fromLocal8Bit(scanner.readAllStandardError());
        return result;
    }
    const QJsonArray entries = QJsonDocument::fromJson(scanner.readAllStandardOutput()).array();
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

// The imports of `roots` and of the modules loaded at run time behind them, that do not resolve.
QStringList unresolved(const QStringList &roots, const QStringList &importPaths, QString *error)
{
    QStringList missing;
    QStringList pending = roots;
    QSet<QString> scanned;
    while (!pending.isEmpty()) {
        const QStringList batch = pending;
        pending.clear();
        for (const QString &root : batch)
            scanned.insert(root);
        const Scan found = scan(batch, importPaths);
        if (!found.error.isEmpty()) {
            *error = found.error;
            return {};
        }
        missing << found.missing;
        for (const QString &module : found.resolved) {
            const QString name = module.section(QLatin1Char('='), 0, 0);
            const auto hidden = kLoadedAtRunTime.constFind(name);
            if (hidden == kLoadedAtRunTime.cend())
                continue;
            // The hidden module lives where its relative-to-import-path folder says.
            bool found = false;
            for (const QString &base : importPaths) {
                const QString folder = base + QLatin1Char('/') + QString(*hidden).replace(QLatin1Char('.'), QLatin1Char('/'));
                if (QFileInfo::exists(folder + QStringLiteral("/qmldir"))) {
                    found = true;
                    if (!scanned.contains(folder))
                        pending << folder;
                }
            }
            if (!found)
                missing << *hidden;
        }
    }
    missing.removeDuplicates();
    missing.sort();
    return missing;
}

QStringList importPaths()
{
    return {QLibraryInfo::path(QLibraryInfo::QmlImportsPath)};
}
} // namespace

class TestQmlImports : public QObject {
    Q_OBJECT

private slots:
    void importsResolve_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("expectedMissing");
        QTest::newRow("the app's QML") << QString() << QStringList();
        // The check itself: a module this machine cannot have is reported, and so is the folder
        // model behind the file dialog when its folder says so.
        QTest::newRow("an unknown module")
            << QStringLiteral("import QtQuick\nimport QtQuick.NoSuchModule\nItem {}\n")
            << QStringList{QStringLiteral("QtQuick.NoSuchModule")};
        QTest::newRow("the file dialog, installed") << QStringLiteral("import QtQuick.Dialogs\nFileDialog {}\n")
                                                    << QStringList();
    }

    void importsResolve()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, expectedMissing);
        QStringList roots;
        QTemporaryDir dir;
        if (source.isEmpty()) {
            roots << QStringLiteral(LUMORA_SOURCE_DIR "/src");
        } else {
            QVERIFY(dir.isValid());
            QFile file(dir.filePath(QStringLiteral("Probe.qml")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(source.toUtf8());
            file.close();
            roots << dir.path();
        }
        QString error;
        const QStringList missing = unresolved(roots, importPaths(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(missing == expectedMissing,
                 qPrintable(QStringLiteral("not installed: %1 (scripts/bootstrap installs the app's modules)")
                                .arg(missing.join(QStringLiteral(", ")))));
    }

    // A machine without the folder model: the dialog's fallback is named as missing.
    void fallbackDialogNeedsTheFolderModel()
    {
        const QString qml = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
        QTemporaryDir machine;
        QVERIFY(machine.isValid());
        // A copy of the machine's module folder without the folder model, by links.
        const QStringList keep{QStringLiteral("QtQuick"), QStringLiteral("QtQml"), QStringLiteral("QtCore")};
        for (const QString &name : keep)
            QVERIFY(QFile::link(qml + QLatin1Char('/') + name, machine.filePath(name)));
        QTemporaryDir app;
        QFile file(app.filePath(QStringLiteral("Probe.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick.Dialogs\nFileDialog {}\n");
        file.close();
        QString error;
        const QStringList missing = unresolved({app.path()}, {machine.path()}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(missing.contains(QStringLiteral("Qt.labs.folderlistmodel")), qPrintable(missing.join(QStringLiteral(", "))));
    }
};

LUMORA_TEST_MAIN(TestQmlImports)
#include "tst_qml_imports.moc"
