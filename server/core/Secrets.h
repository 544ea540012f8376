#pragma once
// The server's secrets: the token-signing key and the admin token. Taken from the environment
// (LUMORA_JWT_SECRET, LUMORA_ADMIN_TOKEN) or generated at first start into the data directory as
// files readable by the owner only (jwt-secret, admin-token). Never logged, never printed.
#include <QByteArray>
#include <QString>

struct Secrets {
    QByteArray jwtSecret;
    QByteArray adminToken;
    QByteArray attestDebugToken; // empty: no debug token accepted

    // Throws std::runtime_error with a message naming the file or variable at fault.
    static Secrets load(const QString &dataDir);
};

// Reads (or, when absent, creates with fresh random text) a secret file of mode 0600.
QByteArray loadOrCreateSecretFile(const QString &path);
