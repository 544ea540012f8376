// lumora-tour OUTDIR [--only PREFIX] [--language LANG] [--check-text] [--states DIR] [--settle MS]
// Loads every state page (a QML file) in a 390 × 844 window at device pixel ratio 2, waits until
// its remote pictures have loaded and its animations have settled, and writes OUTDIR/NAME.png.
// A page that declares `property var tourSteps: ["a", "b"]` and `function tourStep(name)` is shot
// once per step, as NAME-a.png, NAME-b.png. See tour/README.md.
#include "Fonts.h"
#include "PictureServer.h"
#include "RemoteImage.h"
#include "TourContext.h"
#include "TourSetup.h"

#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QThread>
#include <cstdio>
#include <functional>
#include <memory>

// The module's plugin is linked statically; without this reference the linker could drop it and
// its QML import would fail.
Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace {
QString g_serverUrl;
QString g_pictureBase;
QString g_fixtures;
// Set at the start of each state, before its engine exists, because the Tour singleton copies it
// when a page first uses Tour.
QString g_state;
bool g_checkText = false;

// Texts of the shown page that are cut: elided or stopped at their line limit, or running past
// the window's edge or out of an ancestor that clips them.
QStringList cutTexts(QQuickItem *item, QQuickItem *clipper, bool scrolled = false)
{
    QStringList out;
    // Returning here skips the children as well: nothing below a hidden or fully transparent item
    // is painted.
    if (!item || !item->isVisible() || item->opacity() <= 0)
        return out;
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        if (!text.trimmed().isEmpty()) {
            const qreal contentWidth = item->property("contentWidth").toReal();
            const int align = item->property("effectiveHorizontalAlignment").toInt();
            // The text may be wider than its item, and then the offset turns negative. Centred
            // text 260 wide in an item 200 wide starts at -30 and ends at 230.
            const qreal offset = align == Qt::AlignRight ? item->width() - contentWidth
                : align == Qt::AlignHCenter ? (item->width() - contentWidth) / 2 : 0;
            // Measured in the clipper's coordinates, with one pixel of tolerance for rounding: in
            // a window 390 wide, a right edge at 391 passes and one at 392 is reported. Only the
            // horizontal edges are compared.
            const QRectF painted = item->mapRectToItem(clipper, QRectF(offset, 0, contentWidth, item->height()));
            if (item->property("truncated").toBool())
                out << QStringLiteral("\"%1\" is elided").arg(text);
            else if (!scrolled && (painted.left() < -1 || painted.right() > clipper->width() + 1))
                out << QStringLiteral("\"%1\" runs out of its %2 (%3 to %4 of %5)")
                           .arg(text, clipper->parentItem() ? QStringLiteral("clipping item") : QStringLiteral("window"))
                           .arg(painted.left()).arg(painted.right()).arg(clipper->width());
        }
    }
    // What a list or other flickable scrolls out of view is not cut; only elision counts there.
    QQuickItem *childClipper = item->clip() ? item : clipper;
    // Once set, this holds for the whole subtree, so a clipping item further down does not bring
    // the edge test back.
    const bool childScrolled = scrolled || item->inherits("QQuickFlickable");
    for (QQuickItem *child : item->childItems())
        out += cutTexts(child, childClipper, childScrolled);
    return out;
}

// There is no app.exec() in this program: events, animations and picture loads advance only while
// this loop runs. The short sleep keeps it from spinning, and the last round may overrun the
// requested time a little.
void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

// The condition is tested before the deadline, so one that already holds returns true without
// pumping any events. Otherwise it is polled about every 10 ms.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        pump(10);
    }
    return true;
}

// Waits for exposure, pictures, the page's own flag and the settle time, in that order, then
// checks the texts and grabs the window. A wait that times out does not fail the shot; false means
// cut texts or a PNG that could not be written.
bool shoot(QQuickView &view, const QString &file, int settleMs)
{
    QObject *root = view.rootObject();
    if (!waitFor([&] { return view.isExposed(); }, 5000))
        std::fprintf(stderr, "tour: window never exposed\n");
    // The count of loads is also zero before the page has requested anything, so give it time to
    // start them.
    pump(100);
    // Remote pictures first, then whatever the page itself waits for.
    if (!waitFor([] { return RemoteImage::loadsInFlight() == 0; }, 20000))
        std::fprintf(stderr, "tour: %s: pictures still loading\n", qPrintable(file));
    // An undeclared property reads as an invalid QVariant, so only pages that declare tourReady
    // are waited for.
    if (root && root->property("tourReady").isValid()
        && !waitFor([&] { return root->property("tourReady").toBool(); }, 20000))
        std::fprintf(stderr, "tour: %s: page never became ready\n", qPrintable(file));
    // The page's own value wins even when it is 0, which skips the settle time; validity is
    // tested, not the number.
    const QVariant own = root ? root->property("tourSettleMs") : QVariant();
    pump(own.isValid() ? own.toInt() : settleMs);
    // Pictures that arrived during the settle time need a frame too.
    waitFor([] { return RemoteImage::loadsInFlight() == 0; }, 20000);
    pump(50);
    bool textFits = true;
    if (g_checkText) {
        // The content item is both the start of the walk and the first clipper. It has no parent
        // item, which is how the message tells the window from a clipping item.
        const QStringList cut = cutTexts(view.contentItem(), view.contentItem());
        for (const QString &c : cut)
            std::fprintf(stderr, "tour: %s: cut text: %s\n", qPrintable(QFileInfo(file).fileName()), qPrintable(c));
        textFits = cut.isEmpty();
    }
    const QImage image = view.grabWindow();
    if (image.isNull() || !image.save(file)) {
        std::fprintf(stderr, "tour: could not write %s\n", qPrintable(file));
        return false;
    }
    // The size is in device pixels: 390 x 844 at a ratio of 2 prints as 780x1688.
    std::printf("%s (%dx%d)\n", qPrintable(file), image.width(), image.height());
    std::fflush(stdout);
    // The PNG is already written at this point, so a state that fails for its texts can still be
    // looked at.
    return textFits;
}

// As the app's window does: a right-to-left language mirrors everything in the window, the
// overlay's dialogs and sheets included.
void mirrorForLanguage(QQmlEngine &engine, QQuickItem *contentItem)
{
    // LayoutMirroring is an attached QML property, so a small inline object sets it from QML. The
    // direction is read once, not bound, so the state's language must be in place before this
    // call.
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "QtObject { function apply(item) {\n"
                      "    item.LayoutMirroring.childrenInherit = true\n"
                      "    item.LayoutMirroring.enabled = Qt.application.layoutDirection === Qt.RightToLeft\n"
                      "} }\n",
                      QUrl());
    std::unique_ptr<QObject> helper(component.create());
    if (helper)
        QMetaObject::invokeMethod(helper.get(), "apply", Q_ARG(QVariant, QVariant::fromValue(contentItem)));
}

bool runState(const QString &path, const QString &name, const QDir &out, int settleMs)
{
    g_state = name;
    // A fresh engine for each state gives it a new Tour singleton. It is declared before the view
    // so that the view, which uses it, is destroyed first.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The hooks come before mirroring and loading: they may change the language, and the page's
    // bindings read the shared objects as soon as it loads.
    tour::runSetups(engine, name);
    QQuickView view(&engine, nullptr);
    view.setColor(QColor(0x0E, 0x0E, 0x12));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(390, 844);
    mirrorForLanguage(engine, view.contentItem());
    view.setSource(QUrl::fromLocalFile(path));
    // A local file loads synchronously, so any status but Ready counts as a failure here, and the
    // state gets no picture.
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError &e : view.errors())
            std::fprintf(stderr, "tour: %s\n", qPrintable(e.toString()));
        return false;
    }
    view.show();
    QObject *root = view.rootObject();
    // A page without tourSteps gives an empty list and is shot once under its plain name.
    const QStringList steps = root->property("tourSteps").toStringList();
    if (steps.isEmpty())
        return shoot(view, out.filePath(name + QStringLiteral(".png")), settleMs);
    bool ok = true;
    // All steps run in the same loaded page, so each one starts from what the step before left
    // behind.
    for (const QString &step : steps) {
        QMetaObject::invokeMethod(root, "tourStep", Q_ARG(QVariant, step));
        // shoot() stands left of && so that it runs even after a failure: if step "a" fails and
        // "b" succeeds, both are attempted and the result is false.
        ok = shoot(view, out.filePath(name + QLatin1Char('-') + step + QStringLiteral(".png")), settleMs) && ok;
    }
    return ok;
}
}

// Exits with 0 when every selected state succeeded, 1 when one failed or none matched, and 2 when
// OUTDIR is missing or cannot be created.
int main(int argc, char *argv[])
{
    // Phone size in points at two device pixels per point.
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    // As the app does: the in-app browser's web engine shares the window's OpenGL context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The scale factor and the context sharing take effect only if set before this object is
    // constructed.
    QGuiApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Lumora"));
    app.setApplicationName(QStringLiteral("Lumora"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes one screenshot per UI state."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("OUTDIR"), QStringLiteral("Folder for the PNG files."));
    QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Only states whose name starts with PREFIX."), QStringLiteral("PREFIX"));
    QCommandLineOption states(QStringLiteral("states"), QStringLiteral("Folder of state pages."), QStringLiteral("DIR"),
                              QStringLiteral(LUMORA_TOUR_STATES_DIR));
    QCommandLineOption settle(QStringLiteral("settle"), QStringLiteral("Milliseconds to let animations settle."),
                              QStringLiteral("MS"), QStringLiteral("900"));
    QCommandLineOption language(QStringLiteral("language"),
                                QStringLiteral("Only states in a language: names that end in -LANG (de, fr, es, pt, ja, ar)."),
                                QStringLiteral("LANG"));
    QCommandLineOption checkText(QStringLiteral("check-text"),
                                 QStringLiteral("Fail a state whose texts are elided or run out of the window or of a "
                                                "clipping item."));
    parser.addOptions({only, states, settle, language, checkText});
    // process() ends the program itself on --help or an unknown option, and so does showHelp(), so
    // exactly one positional argument is left below.
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    QDir out(parser.positionalArguments().first());
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "tour: cannot create %s\n", qPrintable(out.path()));
        return 2;
    }
    ui::installFonts();
    g_checkText = parser.isSet(checkText);

    g_fixtures = qEnvironmentVariable("LUMORA_FIXTURES", QStringLiteral(LUMORA_FIXTURES_DIR));
    // Lives until main returns, so its URLs work for all states.
    PictureServer pictures(g_fixtures, QStringLiteral(LUMORA_SOURCE_DIR "/resources"));
    g_pictureBase = pictures.baseUrl();
    g_serverUrl = qEnvironmentVariable("LUMORA_TOUR_SERVER");
    // The factory runs once per engine, on the first use of Tour, and the engine owns the object.
    // The lambda captures nothing, hence the globals.
    qmlRegisterSingletonType<TourContext>("LumoraTour", 1, 0, "Tour", [](QQmlEngine *, QJSEngine *) -> QObject * {
        return new TourContext(g_serverUrl, g_pictureBase, g_fixtures, g_state);
    });

    const QDir dir(parser.value(states));
    const QStringList files = dir.entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    int failures = 0;
    int shot = 0;
    for (const QString &file : files) {
        // Drops ".qml": "home-de.qml" becomes "home-de", the name that the prefixes, the language
        // filter and the PNG use.
        const QString name = file.chopped(4);
        // Without --only the value is empty, and every name starts with an empty string.
        if (!name.startsWith(parser.value(only)))
            continue;
        // Both filters must hold: "--only home- --language de" takes "home-list-de" but not
        // "home-list".
        if (parser.isSet(language) && !name.endsWith(QLatin1Char('-') + parser.value(language)))
            continue;
        ++shot;
        if (!runState(dir.filePath(file), name, out, parser.value(settle).toInt()))
            ++failures;
    }
    if (shot == 0)
        std::fprintf(stderr, "tour: no state matches\n");
    // A run that matched nothing has no failures either, so the count of states is checked too; a
    // mistyped prefix then exits with 1.
    return failures == 0 && shot > 0 ? 0 : 1;
}
