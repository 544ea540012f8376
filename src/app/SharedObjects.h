#pragma once
// How screens reach the app's shared objects: typed QML singletons of the module "Lumora".
//   CatalogStore, GalleryStore, Generator, EventLog  (declared here, the app's instances)
//   Router, LumoraApp                                (the module's own singletons)
// The classes live in libraries outside the module, so each gets a foreign declaration here
// whose create() hands QML the instance set with setSharedObjects(); QML never owns them.
// The app sets its instances before the window loads; Qt Quick tests may set their own.
#include "Backend.h"
#include "CatalogStore.h"
#include "CreationListModel.h"
#include "EventLog.h"
#include "GalleryStore.h"
#include "Generator.h"

#include <QPointer>
#include <QQmlEngine>
#include <functional>

namespace app {

struct SharedObjects {
    // Asked the first time QML reads `CatalogStore` in an engine.
    std::function<CatalogStore *()> catalog;
    QPointer<GalleryStore> gallery;
    QPointer<generation::Generator> generator;
    QPointer<analytics::EventLog> events;
};

// Replaces what earlier calls set; engines made from then on get these. An object left null
// makes its singleton fail to load in QML that uses it.
void setSharedObjects(SharedObjects objects);
const SharedObjects &sharedObjects();

struct CatalogStoreSingleton {
    Q_GADGET
    QML_FOREIGN(CatalogStore)
    QML_NAMED_ELEMENT(CatalogStore)
    QML_SINGLETON
public:
    static CatalogStore *create(QQmlEngine *, QJSEngine *);
};

struct GalleryStoreSingleton {
    Q_GADGET
    QML_FOREIGN(GalleryStore)
    QML_NAMED_ELEMENT(GalleryStore)
    QML_SINGLETON
public:
    static GalleryStore *create(QQmlEngine *, QJSEngine *);
};

struct GeneratorSingleton {
    Q_GADGET
    QML_FOREIGN(generation::Generator)
    QML_NAMED_ELEMENT(Generator)
    QML_SINGLETON
public:
    static generation::Generator *create(QQmlEngine *, QJSEngine *);
};

struct EventLogSingleton {
    Q_GADGET
    QML_FOREIGN(analytics::EventLog)
    QML_NAMED_ELEMENT(EventLog)
    QML_SINGLETON
public:
    static analytics::EventLog *create(QQmlEngine *, QJSEngine *);
};

// Types QML meets as property values only.
struct CreationListModelType {
    Q_GADGET
    QML_FOREIGN(CreationListModel)
    QML_ANONYMOUS
};

struct BackendType {
    Q_GADGET
    QML_FOREIGN(Backend)
    QML_ANONYMOUS
};

}
