// Every QML module the app imports resolves on this machine, including the modules Qt loads
// behind the app's back (the file dialog's fallback and its folder model): a missing one used to
// surface only when the user opened the picker, as a crash. Qt's own qmlimportscanner lists the
// imports (tools/qml-modules, which the Debian package's dependencies come from too); a module
// without a path is one the machine lacks.
#include "QmlModuleScan.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The imports of `roots` and of the modules loaded at run time behind them, that do not resolve.
QStringList unresolved(const QStringList &roots, const QStringList &importPaths, QString *error)
{
    const qmlscan::Modules modules = qmlscan::scan(QStringLiteral(LUMORA_QMLIMPORTSCANNER), roots, importPaths);
    *error = modules.error;
    return modules.missing;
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
