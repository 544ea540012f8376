// Set-up for the creation screens' states (template-, create-, result-, photo-): the app's real
// object graph (shared with the other states), the catalog refreshed from the tour's
// lumora-server, the camera and photo library as the platform's test doubles (so a state can
// show the camera refused, and saving writes nothing), and the tab each state starts on. State
// pages reach a small helper as `CreationTour` (import LumoraCreationTour).
#include "TourSetup.h"

#include "CatalogStore.h"
#include "GalleryStore.h"
#include "GenerationRequest.h"
#include "Generator.h"
#include "Localization.h"
#include "LumoraApp.h"
#include "PhotoSlotLoader.h"
#include "PreferenceValue.h"
#include "Router.h"
#include "TestCameraAccess.h"
#include "TestPhotoLibrary.h"
#include "platform/Preferences.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTranslator>
#include <QQmlEngine>
#include <QTranslator>

namespace {

const QString kFixtures = qEnvironmentVariable("LUMORA_FIXTURES", QStringLiteral(LUMORA_FIXTURES_DIR));
const QString kMedia = QStringLiteral(LUMORA_SOURCE_DIR "/resources/media/");

class CreationTour : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A picture as a photo slot holds it: a shared test picture, or one of the demo covers
    // ("media:cover-neon-night.jpg").
    Q_INVOKABLE QVariant photo(const QString &name) const
    {
        return QVariant::fromValue(PhotoSlotLoader::decode(path(name)));
    }
    Q_INVOKABLE QVariant catalogTemplate(const QString &id) const
    {
        return LumoraApp::instance()->catalog().findTemplate(id);
    }
    // A template the server no longer has: running it fails with the server's own text.
    Q_INVOKABLE QVariant withdrawnTemplate(const QString &id) const
    {
        std::optional<Template> t = LumoraApp::instance()->catalog().templateById(id);
        if (!t)
            return {};
        t->id = QStringLiteral("withdrawn-") + id;
        return QVariant::fromValue(*t);
    }
    // Folders for the photo picker: the demo covers, and one without pictures.
    Q_INVOKABLE QString mediaFolder() const { return kMedia; }
    Q_INVOKABLE QString emptyFolder() const
    {
        const QString folder = QDir::temp().filePath(QStringLiteral("lumora-tour-no-pictures"));
        QDir().mkpath(folder);
        return folder;
    }
    // Files a picture in the gallery as a finished run would.
    Q_INVOKABLE QVariant addCreation(const QString &name, const QString &title, bool favorite) const
    {
        QFile file(path(name));
        file.open(QIODevice::ReadOnly);
        GalleryStore &gallery = LumoraApp::instance()->gallery();
        Creation c = gallery.add(file.readAll(), title);
        if (favorite)
            gallery.toggleFavorite(c.id);
        return QVariant::fromValue(c);
    }

    // A creation made from a photo the way the app makes one: a restyle run through the tour's
    // server, so the gallery keeps the photo as sent and the picture carries its recipe.
    Q_INVOKABLE QVariant addRestyled(const QString &name, const QString &prompt) const
    {
        LumoraApp &lumora = *LumoraApp::instance();
        try {
            const Creation c = QCoro::waitFor(
                lumora.generator().run(GenerationRequest::restyle(Picture::fromFile(path(name)), prompt)));
            return QVariant::fromValue(c);
        } catch (...) {
            return {};
        }
    }

private:
    static QString path(const QString &name)
    {
        return name.startsWith(QLatin1String("media:")) ? kMedia + name.mid(6) : kFixtures + QLatin1Char('/') + name;
    }
};

platform::TestCameraAccess &camera()
{
    static auto *access = new platform::TestCameraAccess(qApp);
    return *access;
}

platform::TestPhotoLibrary &library()
{
    static auto *photos = new platform::TestPhotoLibrary(qApp);
    return *photos;
}

LumoraApp &app()
{
    if (!LumoraApp::instance()) {
        // One for the whole tour, like the app's own; other states' set-ups reuse it.
        auto *lumora = new LumoraApp(qApp);
        lumora->exposeToQml();
    }
    static const bool helper = [] {
        qmlRegisterSingletonInstance("LumoraCreationTour", 1, 0, "CreationTour", new CreationTour(qApp));
        return true;
    }();
    Q_UNUSED(helper);
    return *LumoraApp::instance();
}

void prepare(QQmlEngine &engine, const QString &state)
{
    LumoraApp &lumora = app();
    tour::setStateLanguage(state);
    engine.retranslate();
    platform::Preferences::standard().setValue(QStringLiteral("didOnboard"), true);
    PreferenceValue::reloadAll();

    static const bool refreshed = [&lumora] {
        if (!qEnvironmentVariableIsEmpty("LUMORA_TOUR_SERVER"))
            QCoro::waitFor(lumora.catalog().refresh());
        return true;
    }();
    Q_UNUSED(refreshed);
    AppConfig switches;
    switches.faceSwapEnabled = !state.contains(QLatin1String("faceswap-off"));
    lumora.catalog().applyConfig(switches);

    camera().setHasCamera(true);
    camera().setStatus(state.contains(QLatin1String("camera-denied")) ? platform::CameraAccess::Status::Denied
                                                                      : platform::CameraAccess::Status::Authorized);
    platform::CameraAccess::setShared(&camera());
    library().setAuthorization(platform::PhotoLibrary::Authorization::Authorized);
    platform::PhotoLibrary::setShared(&library());

    Router::shared()->setPendingTemplateID(QString());
    Router::shared()->setTab(state.startsWith(QLatin1String("create-")) ? Router::Create
                             : state.startsWith(QLatin1String("result-")) ? Router::Gallery
                                                                          : Router::Home);
}

const bool registered = [] {
    for (const char *prefix : {"template-", "create-", "result-", "photo-"})
        tour::registerSetup(QString::fromLatin1(prefix), prepare);
    return true;
}();

} // namespace

#include "CreationSetup.moc"
