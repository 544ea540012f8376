#pragma once
// The QML modules a tree of QML files needs, found by Qt's own qmlimportscanner, including the modules
// that a plugin loads at run time behind the app's back (the file dialog's fallback and what it
// imports). The import test and the packages' dependencies both come from here.
#include <QStringList>

namespace qmlscan {

struct Modules {
    QStringList resolved; // "name=folder", one per module
    QStringList missing;  // names this machine lacks
    QString error;        // the scanner failed; the lists are then incomplete
};

// Scans `roots` (folders of QML files) against `importPaths`, and the modules loaded at run time
// behind the ones found, until nothing new turns up. The app's own module and the styles of other
// platforms are left out.
Modules scan(const QString &scanner, const QStringList &roots, const QStringList &importPaths);

} // namespace qmlscan
