// Prints the QML modules the app needs, one "name<TAB>folder" per line (see QmlModuleScan.h); the
// Debian package turns the folders into its dependencies (debian/qml-depends).
//   lumora-qml-modules SRC_DIR
#include "QmlModuleScan.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumora-qml-modules SRC_DIR\n");
        return 2;
    }
    const qmlscan::Modules modules = qmlscan::scan(QStringLiteral(LUMORA_QMLIMPORTSCANNER), {QString::fromLocal8Bit(argv[1])},
                                                   {QLibraryInfo::path(QLibraryInfo::QmlImportsPath)});
    if (!modules.error.isEmpty()) {
        std::fprintf(stderr, "lumora-qml-modules: %s\n", qPrintable(modules.error));
        return 1;
    }
    if (!modules.missing.isEmpty()) {
        std::fprintf(stderr, "lumora-qml-modules: not installed: %s\n", qPrintable(modules.missing.join(QStringLiteral(", "))));
        return 1;
    }
    for (const QString &module : modules.resolved)
        std::printf("%s\t%s\n", qPrintable(module.section(QLatin1Char('='), 0, 0)), qPrintable(module.section(QLatin1Char('='), 1)));
    return 0;
}
