#pragma once
// Whether a QML module the app loads on demand can be used on this machine. The camera, the
// desktop file dialog and the like come from modules that a machine may lack; asking first lets
// the app say so in its own dialog instead of failing (the file dialog's fallback crashed the
// process when its folder model was missing).
#include <QHash>
#include <QObject>
#include <QQmlEngine>

class QmlModules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit QmlModules(QObject *parent = nullptr);

    // Whether `source` (a QML document) compiles in this engine; the answer is kept per source.
    Q_INVOKABLE bool compiles(const QString &source);
    // The desktop file dialog, including the fallback drawn in QML when the desktop has none.
    Q_INVOKABLE bool fileDialogUsable();
    // The camera module.
    Q_INVOKABLE bool cameraUsable();

private:
    QHash<QString, bool> m_answers;
};
