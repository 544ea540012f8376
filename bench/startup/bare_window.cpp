// The smallest Qt Quick app of the app's size: one window with a background and a line of text.
// Its first frame is what any Qt Quick app pays before showing anything of its own.
#include "StartupProbe.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    startup_probe::mark("main");
    QGuiApplication app(argc, argv);
    startup_probe::mark("application");
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral(R"(
import QtQuick
Window {
    width: 390
    height: 844
    visible: true
    color: "#0b0b12"
    Text {
        anchors.centerIn: parent
        text: "Hello"
        color: "white"
        font.pixelSize: 34
    }
}
)"));
    if (engine.rootObjects().isEmpty())
        return 1;
    startup_probe::mark("window-created");
    startup_probe::attachIfRequested(qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()),
                                     [] { return true; });
    return app.exec();
}
