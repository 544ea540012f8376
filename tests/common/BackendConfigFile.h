#pragma once
// The app's backend configuration pointed at a test server.
#include <QByteArray>
#include <QString>

namespace testconfig {
// Every service of the configuration at `base` ("http://127.0.0.1:PORT"); analytics go to
// `analyticsUrl` instead when it is given (the discard port keeps events queued for a test to read).
QByteArray backendConfigJson(const QString &base, const QString &projectId = QStringLiteral("lumora-local"),
                             const QString &analyticsUrl = {});
// Writes the configuration to `path` and points the app at it (LUMORA_BACKEND_CONFIG); a test
// cannot go on without it, so failing to write is fatal.
void installBackendConfig(const QString &path, const QByteArray &config);
}
