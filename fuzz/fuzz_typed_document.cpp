// Typed document values: a document (or a bare fields map) read, written back and read again, its plain
// fields, and every catalog record decoded from it.
#include "FuzzSupport.h"

#include "CatalogDocuments.h"
#include "protocol/TypedValue.h"

#include <QJsonObject>

// Input takes one of two shapes, a whole document or an object with a "fields" map, and both end
// in `fields`, which feeds the decoders at the bottom. Their results are dropped: those calls are
// only exercised for crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApp();
    const QByteArray input = fuzz::bytes(data, size);
    (void)protocol::parseTimestamp(QString::fromUtf8(input.left(64)));

    const QJsonDocument json = QJsonDocument::fromJson(input);
    if (!json.isObject())
        return 0;
    const QJsonObject object = json.object();

    protocol::ValueMap fields;
    if (auto document = protocol::documentFromJson(object)) {
        (void)document->id();
        // Only presence and fields are compared after the round trip; other parts of the document
        // are not checked.
        const auto again = protocol::documentFromJson(protocol::documentToJson(*document));
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(again->fields == document->fields);
        fields = document->fields;
        (void)templatesFromDocuments({*document}, QDateTime::fromSecsSinceEpoch(1700000000));
        (void)eventsFromDocuments({*document}, QDateTime::fromSecsSinceEpoch(1700000000));
    } else if (auto parsed = protocol::fieldsFromJson(object.value(QStringLiteral("fields")))) {
        fields = *parsed;
        // The same round trip for a bare map, which must come back equal.
        const auto again = protocol::fieldsFromJson(protocol::fieldsToJson(fields));
        FUZZ_CHECK(again.has_value() && *again == fields);
    } else {
        // Neither shape matched, so there is nothing to decode.
        return 0;
    }

    (void)protocol::plainFields(fields);
    // A fixed id, because a bare map carries none.
    const QString id = QStringLiteral("doc-1");
    (void)decodeDocument<Template>(id, fields);
    (void)decodeDocument<Event>(id, fields);
    (void)decodeDocument<CategoryInfo>(id, fields);
    (void)appConfigFromFields(fields);
    (void)categoriesFromFields(fields);
    (void)isActiveNow(fields, QDateTime::fromSecsSinceEpoch(1700000000));
    (void)orderValue(fields);
    return 0;
}
