// Process entry: a second launch hands its links to the running instance and quits; the first
// one builds the app, shows its window and routes links from its command line and from later
// launches.
#include "LumoraApp.h"
#include "StartupProbe.h"

#include "Fonts.h"
#include "Localization.h"
#include "platform/OpenedLinks.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

int main(int argc, char *argv[])
{
    startup_probe::mark("main");
    // The in-app browser's web engine shares the window's OpenGL context; this has to be set
    // before the application exists. The engine itself loads only when a page is first opened.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Lumora"));
    app.setApplicationName(QStringLiteral("Lumora"));
    app.setDesktopFileName(QStringLiteral(LUMORA_APP_ID)); // the desktop entry's name and the Wayland app id
    startup_probe::mark("application");

    const QList<QUrl> links = platform::OpenedLinks::linksFromArguments(app.arguments());
    const QString socketName = platform::OpenedLinks::defaultSocketName();
    if (platform::OpenedLinks::forwardToRunningInstance(socketName, links))
        return 0;

    ui::installFonts();
    catalog::installAppTranslator(app);
    // Arabic lays the whole window out from the right (Main.qml mirrors its content by this).
    app.setLayoutDirection(QLocale(catalog::languageCode()).textDirection());
    QLocale::setDefault(catalog::formattingLocale(QLocale::system(), catalog::languageCode()));
    startup_probe::mark("fonts-and-translations");

    LumoraApp lumora;
    startup_probe::mark("app-objects");
    platform::OpenedLinks openedLinks(socketName);
    // Another launch may have won the race; this one still runs, just without forwarding.
    openedLinks.listen();
    QObject::connect(&openedLinks, &platform::OpenedLinks::linkOpened, &lumora, &LumoraApp::openURL);
    QObject::connect(&openedLinks, &platform::OpenedLinks::activationRequested, &lumora,
                     &LumoraApp::activationRequested);

    QQmlApplicationEngine engine;
    lumora.exposeToQml();
    if (!lumora.showWindow(engine))
        return 1;
    startup_probe::mark("window-created");
    // For scripts/bench: the first frame counts once the home screen lists the catalog's sections.
    startup_probe::attachIfRequested(qobject_cast<QQuickWindow *>(engine.rootObjects().value(0)), [&engine] {
        QObject *root = engine.rootObjects().value(0);
        auto *cover = root ? root->findChild<QObject *>(QStringLiteral("onboardingCover")) : nullptr;
        auto *sections = root ? root->findChild<QObject *>(QStringLiteral("sections")) : nullptr;
        return cover && !cover->property("active").toBool() && sections && sections->property("count").toInt() > 0;
    });
    for (const QUrl &url : links)
        lumora.openURL(url);
    return app.exec();
}
