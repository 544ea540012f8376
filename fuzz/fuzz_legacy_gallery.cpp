// The previous version's gallery list: the first byte picks which file names exist.
#include "FuzzSupport.h"

#include "LegacyGallery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApp();
    if (size == 0)
        return 0;
    const uint8_t pattern = data[0];
    const QString text = QString::fromUtf8(fuzz::bytes(data + 1, size - 1));
    const auto creations = gallery::convertLegacyList(text, [pattern](const QString &name) {
        return (qHash(name) & 0xff) <= pattern;
    });
    for (const Creation &creation : creations)
        FUZZ_CHECK(!creation.id.isNull());
    (void)gallery::legacyTitle(text.left(200));
    return 0;
}
