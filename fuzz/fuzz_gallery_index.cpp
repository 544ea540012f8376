// "index.json": decoded; what decodes encodes to text that decodes to the same thing.
#include "FuzzSupport.h"

#include "GalleryIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApp();
    const auto creations = gallery::decodeIndex(fuzz::bytes(data, size));
    if (!creations)
        return 0;
    const QByteArray encoded = gallery::encodeIndex(*creations);
    const auto again = gallery::decodeIndex(encoded);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->size() == creations->size());
    FUZZ_CHECK(gallery::encodeIndex(*again) == encoded);
    return 0;
}
