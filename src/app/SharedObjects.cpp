#include "SharedObjects.h"

#include "CatalogStore.h"
#include "EventLog.h"
#include "GalleryStore.h"
#include "Generator.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace app {
namespace {
constexpr const char *kUri = "Lumora";
}

void registerSharedObjects(const SharedObjects &objects)
{
    // These types live in other libraries and cannot carry QML_ELEMENT into the module, so
    // the instances are registered by hand; QML never owns them.
    if (objects.catalog) {
        qmlRegisterSingletonType<CatalogStore>(kUri, 1, 0, "CatalogStore",
                                               [catalog = objects.catalog](QQmlEngine *, QJSEngine *) -> QObject * {
                                                   CatalogStore *store = catalog();
                                                   QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
                                                   return store;
                                               });
    }
    if (objects.gallery)
        qmlRegisterSingletonInstance(kUri, 1, 0, "GalleryStore", objects.gallery);
    if (objects.generator)
        qmlRegisterSingletonInstance(kUri, 1, 0, "Generator", objects.generator);
    if (objects.events)
        qmlRegisterSingletonInstance(kUri, 1, 0, "EventLog", objects.events);
}

}
