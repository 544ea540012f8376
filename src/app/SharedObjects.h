#pragma once
// How screens reach the app's shared objects: QML singletons of the module "Lumora".
//   CatalogStore, GalleryStore, Generator, EventLog  (registered here, the app's instances)
//   Router, LumoraApp                                (the module's own singletons)
// The catalog store is asked for the first time QML reads `CatalogStore`. Qt Quick tests
// call this with their own instances before loading QML.
#include <functional>

class CatalogStore;
class GalleryStore;
namespace generation {
class EventLog;
class Generator;
}

namespace app {

struct SharedObjects {
    std::function<CatalogStore *()> catalog;
    GalleryStore *gallery = nullptr;
    generation::Generator *generator = nullptr;
    generation::EventLog *events = nullptr;
};

// Once per process; null members are left unregistered.
void registerSharedObjects(const SharedObjects &objects);

}
