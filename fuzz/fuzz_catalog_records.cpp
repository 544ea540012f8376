// Template, event and category records from a JSON object, and each array element as such a record.
#include "FuzzSupport.h"

#include "CategoryInfo.h"
#include "Event.h"
#include "Template.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
void decodeAll(const QJsonObject &object)
{
    QString why;
    (void)Template::fromJson(object, &why);
    (void)Template::fromJsonAt(object, 1.7e9, &why);
    (void)Event::fromJson(object, &why);
    (void)CategoryInfo::fromJson(object, &why);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApp();
    const QJsonDocument doc = QJsonDocument::fromJson(fuzz::bytes(data, size));
    if (doc.isObject())
        decodeAll(doc.object());
    else if (doc.isArray())
        for (const auto &element : doc.array())
            decodeAll(element.toObject());
    return 0;
}
