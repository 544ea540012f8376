// The resource catalog (snake-case keys converted, then every template decoded) and the key conversion.
#include "FuzzSupport.h"

#include "ResourceCatalog.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApp();
    const QByteArray input = fuzz::bytes(data, size);
    (void)catalog::decodeResourceCatalog(input, 1.7e9);

    const QString key = QString::fromUtf8(input.left(256));
    const QString camel = catalog::camelCaseKey(key);
    // Converting twice changes nothing more.
    FUZZ_CHECK(catalog::camelCaseKey(camel) == camel || camel.contains(QLatin1Char('_')));

    const QJsonDocument doc = QJsonDocument::fromJson(input);
    if (doc.isObject())
        (void)catalog::convertTemplateKeys(doc.object());
    return 0;
}
