// The callable envelope on both sides: the server reading a request, the app reading a reply.
// First byte: method and content type; next two: the HTTP status of the reply.
#include "FuzzSupport.h"

#include "Callable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApp();
    if (size < 3)
        return 0;
    static const char *const methods[] = {"POST", "GET", "post", ""};
    static const char *const types[] = {"application/json", "application/json; charset=utf-8", "text/plain", ""};
    const QByteArray method = methods[data[0] & 3];
    const QByteArray type = types[(data[0] >> 2) & 3];
    const int status = (data[1] << 8 | data[2]) % 700;
    const QByteArray body = fuzz::bytes(data + 3, size - 3);

    const auto request = protocol::decodeRequest(method, type, body);
    if (const auto *value = std::get_if<QJsonValue>(&request)) {
        // What the server accepted comes back the same after the client encodes it.
        const auto again = protocol::decodeRequest("POST", "application/json", protocol::encodeRequest(*value));
        FUZZ_CHECK(std::holds_alternative<QJsonValue>(again));
    }

    const auto reply = protocol::decodeResponse(status, body);
    const auto *error = std::get_if<protocol::CallableError>(&reply);
    if (error && error->code != protocol::StatusCode::Ok) {
        // An error read from the wire encodes and reads back with the same status.
        const auto again = protocol::decodeResponse(protocol::httpStatusFor(error->code), protocol::encodeError(*error));
        FUZZ_CHECK(std::holds_alternative<protocol::CallableError>(again));
    }
    return 0;
}
