#pragma once
// Small wrappers over OpenSSL's libcrypto: random bytes, SHA-256, HMAC-SHA256, constant-time compare.
#include <QByteArray>
#include <QString>

namespace crypto {

QByteArray randomBytes(int count);                // throws std::runtime_error when the RNG fails
QString randomId(int length);                     // [A-Za-z0-9], unbiased
QByteArray sha256Hex(const QByteArray &data);
QByteArray hmacSha256(const QByteArray &key, const QByteArray &data);
bool equalConstantTime(const QByteArray &a, const QByteArray &b);
QByteArray base64Url(const QByteArray &data);     // no padding
bool fromBase64Url(const QByteArray &text, QByteArray *out);

} // namespace crypto
