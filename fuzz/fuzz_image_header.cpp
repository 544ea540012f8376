// Uploaded pictures: strict Base64, the header read before anything is decoded, the JPEG completeness
// check, and decoding when the header allows it. First byte: 0 = raw picture bytes, else Base64 text.
#include "FuzzSupport.h"

#include "generate/ImageInput.h"
#include "protocol/GenerateContract.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApp();
    if (size == 0)
        return 0;
    QByteArray bytes = fuzz::bytes(data + 1, size - 1);
    if (data[0] != 0) {
        const auto decoded = protocol::decodeBase64(bytes);
        if (decoded) {
            FUZZ_CHECK(decoded->size() <= protocol::base64DecodedLength(bytes.size()));
            FUZZ_CHECK(decoded->toBase64() == bytes);
        }
        return 0;
    }
    QString reason;
    const auto header = generate::readImageHeader(bytes, &reason);
    if (!header) {
        FUZZ_CHECK(!reason.isEmpty());
        return 0;
    }
    FUZZ_CHECK(header->width > 0 && header->height > 0);
    if (header->format == generate::ImageFormat::Jpeg && !generate::jpegIsComplete(bytes))
        return 0;
    // The header checks above are what guard the server; decoding tens of megapixels per input only slows the search.
    if (qint64(header->width) * header->height > 4LL * 1000 * 1000)
        return 0;
    const cv::Mat pixels = generate::decodeImage(bytes, *header, 512);
    if (!pixels.empty())
        FUZZ_CHECK(pixels.cols <= 512 && pixels.rows <= 512 && pixels.channels() == 3);
    return 0;
}
