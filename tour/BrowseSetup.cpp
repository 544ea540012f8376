// Set-up for the browsing screens' states (onboarding-, home-, tools-, gallery-, settings-,
// notice-): the app's real object graph (made once, like the app does), the catalog refreshed
// from the tour's lumora-server, a gallery filled with the demo pictures, the switches and
// preferences each state needs, and the language: a state whose name ends in "-de", "-fr", "-es",
// "-pt", "-ja" or "-ar" is shot in that language, catalog texts included, Arabic mirrored. State pages reach a little helper as `BrowseTour`.
#include "TourSetup.h"

#include "CatalogStore.h"
#include "GalleryStore.h"
#include "Localization.h"
#include "LumoraApp.h"
#include "PreferenceValue.h"
#include "Router.h"
#include "ThumbnailCache.h"
#include "platform/Preferences.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlEngine>
#include <QTranslator>

namespace {

class BrowseTour : public QObject {
    Q_OBJECT
    // A catalog store without templates (the resource catalog missing, nothing refreshed).
    Q_PROPERTY(QObject *emptyCatalog READ emptyCatalog CONSTANT)
    Q_PROPERTY(QStringList creationIds READ creationIds CONSTANT)

public:
    using QObject::QObject;

    QObject *emptyCatalog()
    {
        if (!m_empty)
            m_empty = new CatalogStore(QList<Template>(), nullptr, this);
        return m_empty;
    }
    QStringList creationIds() const
    {
        QStringList ids;
        for (const Creation &c : LumoraApp::instance()->gallery().creations())
            ids << c.idText();
        return ids;
    }

private:
    CatalogStore *m_empty = nullptr;
};

LumoraApp &app()
{
    if (!LumoraApp::instance()) {
        // Made once for the whole tour, like the app's own: every state shares it.
        static LumoraApp *const made = [] {
            auto *lumora = new LumoraApp(qApp);
            lumora->exposeToQml();
            return lumora;
        }();
        Q_UNUSED(made);
    }
    static const bool helper = [] {
        qmlRegisterSingletonInstance("LumoraBrowseTour", 1, 0, "BrowseTour", new BrowseTour(qApp));
        return true;
    }();
    Q_UNUSED(helper);
    return *LumoraApp::instance();
}

QTranslator *&installedTranslator()
{
    static QTranslator *translator = nullptr;
    return translator;
}

// "-de", "-fr", "-es", "-pt", "-ja" or "-ar" at the end of a state's name; empty for English.
QString stateLanguage(const QString &state)
{
    const QString suffix = state.section(QLatin1Char('-'), -1);
    if (suffix == state || suffix.size() != 2 || suffix == QLatin1String("en"))
        return {};
    return catalog::shippedLanguages().contains(suffix) ? suffix : QString();
}

void setLanguage(const QString &state)
{
    QTranslator *&translator = installedTranslator();
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    const QString language = stateLanguage(state);
    catalog::setLanguageCodeOverride(language.isEmpty() ? std::nullopt : std::optional<QString>(language));
    // The tour's window mirrors its content by this, as the app's does.
    QGuiApplication::setLayoutDirection(QLocale(language.isEmpty() ? QStringLiteral("en") : language).textDirection());
    static const QLocale systemLocale;
    QLocale::setDefault(language.isEmpty() ? systemLocale : QLocale(language));
    if (!language.isEmpty()) {
        translator = new QTranslator(qApp);
        if (translator->load(catalog::translationFile(language), catalog::translationDirectory()))
            QCoreApplication::installTranslator(translator);
    }
}

void refreshCatalogOnce(LumoraApp &lumora)
{
    static bool refreshed = false;
    if (refreshed || qEnvironmentVariableIsEmpty("LUMORA_TOUR_SERVER"))
        return;
    refreshed = true;
    QCoro::waitFor(lumora.catalog().refresh());
}

bool &noticeShown()
{
    static bool shown = false;
    return shown;
}

void switchesOff(LumoraApp &lumora)
{
    if (noticeShown() && lumora.hasCatalog())
        lumora.catalog().applyConfig(AppConfig());
    noticeShown() = false;
}

// The demo covers as creations, a few of them favourites, and, newest, a white picture (on which
// the selection mark must still show).
void fillGallery(LumoraApp &lumora, bool filled)
{
    GalleryStore &gallery = lumora.gallery();
    const int covered = 14;
    const int wanted = filled ? covered + 1 : 0;
    if (gallery.creations().size() == wanted)
        return;
    const QList<Creation> old = gallery.creations();
    for (const Creation &c : old)
        gallery.deleteCreation(c);
    if (!filled)
        return;
    const QDir media(QStringLiteral(LUMORA_SOURCE_DIR "/resources/media"));
    const QStringList covers = media.entryList({QStringLiteral("cover-*.jpg")}, QDir::Files, QDir::Name);
    for (int i = 0; i < covered && i < covers.size(); ++i) {
        QFile file(media.filePath(covers.at(i * 2 % covers.size())));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const Creation c = gallery.add(file.readAll(), covers.at(i).mid(6).chopped(4));
        if (i % 5 == 1)
            gallery.toggleFavorite(c.id);
    }
    QImage white(600, 800, QImage::Format_RGB32);
    white.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    white.save(&buffer, "PNG");
    gallery.add(png, QStringLiteral("white"));
    // Every cell's thumbnail at hand for the shot, whether or not its prefill has finished.
    for (const Creation &c : gallery.creations())
        ThumbnailCache::shared().thumbnail(gallery.filePath(c));
}

void prepare(QQmlEngine &, const QString &state)
{
    LumoraApp &lumora = app();
    setLanguage(state);
    auto &prefs = platform::Preferences::standard();
    const bool onboarding = state.startsWith(QLatin1String("onboarding"));
    prefs.setValue(QStringLiteral("didOnboard"), !onboarding);
    if (onboarding)
        prefs.remove(QStringLiteral("interests"));
    PreferenceValue::reloadAll();
    Router::shared()->setPendingTemplateID(QString());
    Router::shared()->setTab(state.startsWith(QLatin1String("tools")) ? Router::Tools
                             : state.startsWith(QLatin1String("gallery")) ? Router::Gallery
                                                                          : Router::Home);
    refreshCatalogOnce(lumora);
    switchesOff(lumora);
    if (state.startsWith(QLatin1String("notice-"))) {
        AppConfig config;
        if (state.startsWith(QLatin1String("notice-maintenance")))
            config.maintenance = true;
        else
            config.minIosBuild = lumora.catalog().buildNumber() + 1;
        lumora.catalog().applyConfig(config);
        noticeShown() = true;
    }
    if (state.startsWith(QLatin1String("gallery")))
        fillGallery(lumora, !state.startsWith(QLatin1String("gallery-empty")));
}

const bool registered = [] {
    for (const char *prefix : {"onboarding", "home-", "tools", "gallery-", "settings", "notice-"})
        tour::registerSetup(QString::fromLatin1(prefix), prepare);
    // A notice must not outlive its own states: everybody else's start with the switches off
    // and in English.
    tour::registerSetup(QString(), [](QQmlEngine &, const QString &state) {
        if (!LumoraApp::instance())
            return;
        for (const char *prefix : {"onboarding", "home-", "tools", "gallery-", "settings", "notice-"}) {
            if (state.startsWith(QLatin1String(prefix)))
                return;
        }
        switchesOff(*LumoraApp::instance());
        if (installedTranslator())
            setLanguage(QString());
    });
    return true;
}();

}

void tour::setStateLanguage(const QString &state)
{
    setLanguage(state);
}

#include "BrowseSetup.moc"
