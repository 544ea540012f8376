/*
 * Wraps libcrypto and Qt's base64 so that callers deal in byte arrays. Random ids are built on the
 * random byte source, whose failure surfaces as an exception rather than as unfilled bytes.
 * SHA-256 digests come back as hex text, MACs as raw bytes.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace crypto {

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
        throw std::runtime_error("the system random number generator failed");
    return out;
}

QString randomId(int length)
{
    // Byte 247 gives 247 % 62 = 61, the last character; 248 to 255 are dropped because they would
    // favour the first eight letters. Drawing twice the length makes a second round rare, and the
    // loop covers it.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    out.reserve(length);
    while (out.size() < length) {
        const QByteArray bytes = randomBytes(length * 2);
        for (char b : bytes) {
            const auto v = static_cast<unsigned char>(b);
            if (v < 248 && out.size() < length) // 248 = 62 * 4: no modulo bias
                out.append(QLatin1Char(alphabet[v % 62]));
        }
    }
    return out;
}

QByteArray sha256Hex(const QByteArray &data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.constData(), size_t(data.size()), digest, &size, EVP_sha256(), nullptr);
    return QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex();
}

QByteArray hmacSha256(const QByteArray &key, const QByteArray &data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.constData(), int(key.size()), reinterpret_cast<const unsigned char *>(data.constData()),
         size_t(data.size()), digest, &size);
    return QByteArray(reinterpret_cast<const char *>(digest), int(size));
}

bool equalConstantTime(const QByteArray &a, const QByteArray &b)
{
    // CRYPTO_memcmp reads the same count from both buffers, so unequal lengths must leave first.
    // Its time depends on that count, not on where the bytes differ.
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

QByteArray base64Url(const QByteArray &data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool fromBase64Url(const QByteArray &text, QByteArray *out)
{
    // Without the abort option Qt skips characters outside the alphabet. On failure *out keeps its
    // old value.
    auto result = QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding
                                                           | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return false;
    *out = result.decoded;
    return true;
}

} // namespace crypto
