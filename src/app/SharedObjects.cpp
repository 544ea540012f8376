/*
 * Keeps one process-wide set of object references and answers each QML singleton's create() from
 * it, so setSharedObjects() has to run before an engine first asks for one.
 */
#include "SharedObjects.h"

#include <QJSEngine>

namespace app {
namespace {
SharedObjects &current()
{
    static SharedObjects objects;
    return objects;
}

template <typename T>
T *shared(T *object)
{
    // Without this mark the engine would take ownership of the singleton instance and delete it on
    // its own destruction.
    if (object)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}
}

void setSharedObjects(SharedObjects objects)
{
    current() = std::move(objects);
}

const SharedObjects &sharedObjects()
{
    return current();
}

CatalogStore *CatalogStoreSingleton::create(QQmlEngine *, QJSEngine *)
{
    return shared(current().catalog ? current().catalog() : nullptr);
}

GalleryStore *GalleryStoreSingleton::create(QQmlEngine *, QJSEngine *)
{
    return shared(current().gallery.data());
}

generation::Generator *GeneratorSingleton::create(QQmlEngine *, QJSEngine *)
{
    return shared(current().generator.data());
}

analytics::EventLog *EventLogSingleton::create(QQmlEngine *, QJSEngine *)
{
    return shared(current().events.data());
}

}
