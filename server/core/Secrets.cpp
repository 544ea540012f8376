/*
 * Resolves the server's secrets at start. For each one the environment variable comes first, then
 * the file named by the same variable with _FILE added, and last a file in the data directory,
 * created with random text when absent. A _FILE that is unreadable or too short throws instead of
 * falling through, so a configuration mistake doesn't end in a silently generated secret.
 */
#include "Secrets.h"

#include "Crypto.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMinSecretLength = 16;

QByteArray fromEnvironment(const char *name)
{
    const QByteArray value = qgetenv(name).trimmed();
    // Empty counts as unset and lets configured() go on to the _FILE variable; a value that is
    // present but short is an error.
    if (!value.isEmpty() && value.size() < kMinSecretLength)
        throw std::runtime_error(std::string(name) + " is shorter than " + std::to_string(kMinSecretLength)
                                 + " characters");
    return value;
}

// NAME_FILE names a file holding the secret (a mounted secret shared by every instance).
QByteArray fromFileNamedIn(const char *name)
{
    const QString path = qEnvironmentVariable((std::string(name) + "_FILE").c_str()).trimmed();
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string(name) + "_FILE: cannot read " + path.toStdString());
    const QByteArray value = file.readAll().trimmed();
    if (value.size() < kMinSecretLength)
        throw std::runtime_error(std::string(name) + "_FILE: " + path.toStdString() + " holds fewer than "
                                 + std::to_string(kMinSecretLength) + " characters");
    return value;
}

QByteArray configured(const char *name)
{
    const QByteArray value = fromEnvironment(name);
    return value.isEmpty() ? fromFileNamedIn(name) : value;
}

} // namespace

QByteArray loadOrCreateSecretFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes the creation atomic: when several processes start together, one creates and
    // writes the file, and the others get EEXIST and read it below.
    int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const QByteArray secret = crypto::base64Url(crypto::randomBytes(32));
        const QByteArray line = secret + '\n';
        // A partial write counts as a failure, and fsync puts the secret on disk before anyone
        // uses it.
        const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size() && ::fsync(fd) == 0;
        ::close(fd);
        // The broken file is removed so that the next start can create it again instead of finding
        // it too short.
        if (!written) {
            ::unlink(native.constData());
            throw std::runtime_error("cannot write " + path.toStdString());
        }
        return secret;
    }
    if (errno != EEXIST)
        throw std::runtime_error("cannot create " + path.toStdString() + ": " + std::strerror(errno));
    // Another start may be writing it this very moment; the content settles within a few milliseconds.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // Opened anew in each round to see what was written since. A file that stays too short
        // gets 50 tries 10 ms apart, about half a second, before the error below.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + path.toStdString());
        const QByteArray secret = file.readAll().trimmed();
        if (secret.size() >= kMinSecretLength) {
            struct stat st {};
            if (::stat(native.constData(), &st) == 0 && (st.st_mode & 077))
                ::chmod(native.constData(), 0600); // someone loosened it; secrets stay owner-only
            return secret;
        }
        ::usleep(10000);
    }
    throw std::runtime_error(path.toStdString() + " holds no usable secret (at least "
                             + std::to_string(kMinSecretLength) + " characters)");
}

Secrets Secrets::load(const QString &dataDir)
{
    Secrets s;
    s.jwtSecret = configured("LUMORA_JWT_SECRET");
    if (s.jwtSecret.isEmpty())
        s.jwtSecret = loadOrCreateSecretFile(dataDir + QStringLiteral("/jwt-secret"));
    s.adminToken = configured("LUMORA_ADMIN_TOKEN");
    if (s.adminToken.isEmpty())
        s.adminToken = loadOrCreateSecretFile(dataDir + QStringLiteral("/admin-token"));
    s.attestDebugToken = qgetenv("LUMORA_ATTEST_DEBUG_TOKEN").trimmed();
    if (s.attestDebugToken.isEmpty())
        s.attestDebugToken = fromFileNamedIn("LUMORA_ATTEST_DEBUG_TOKEN");
    if (s.attestDebugToken.isEmpty())
        s.attestDebugToken = loadOrCreateSecretFile(dataDir + QStringLiteral("/attest-debug-token"));
    return s;
}
