#include "QmlModules.h"

#include <QQmlComponent>

QmlModules::QmlModules(QObject *parent)
    : QObject(parent)
{
}

bool QmlModules::compiles(const QString &source)
{
    const auto known = m_answers.constFind(source);
    if (known != m_answers.cend())
        return *known;
    QQmlEngine *engine = qmlEngine(this);
    bool ok = false;
    if (engine) {
        QQmlComponent component(engine);
        component.setData(source.toUtf8(), QUrl(QStringLiteral("qrc:/lumora-module-check.qml")));
        ok = component.isReady();
        if (!ok)
            qWarning().noquote() << "QML module unavailable:" << component.errorString().trimmed();
    }
    m_answers.insert(source, ok);
    return ok;
}

bool QmlModules::fileDialogUsable()
{
    // The fallback dialog is what loads when the desktop offers no native one: its module and the
    // folder model behind it must be there. Its types are not named here: this Qt's module lists
    // every style's variant of them under one name, and the name alone resolves to a variant that
    // does not load outside its style (the dialog itself picks the right one when it opens).
    return compiles(QStringLiteral("import QtQuick.Dialogs\nimport QtQuick.Dialogs.quickimpl as Impl\n"
                                   "import Qt.labs.folderlistmodel as Folders\nFileDialog {}\n"));
}

bool QmlModules::cameraUsable()
{
    return compiles(QStringLiteral("import QtMultimedia\nCaptureSession {}\n"));
}
