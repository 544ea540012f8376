#include "BackendConfigFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace testconfig {

QByteArray backendConfigJson(const QString &base, const QString &projectId, const QString &analyticsUrl)
{
    return QJsonDocument(QJsonObject{
                             {"projectId", projectId},
                             {"apiKey", "test-key"},
                             {"appId", "1:000000000000:ios:lumora-test"},
                             {"region", "europe-west1"},
                             {"documentsUrl", base},
                             {"authUrl", base + "/identitytoolkit.googleapis.com"},
                             {"tokenUrl", base + "/securetoken.googleapis.com"},
                             {"functionsUrl", base + "/{project}/{region}/{name}"},
                             {"attestUrl", base},
                             {"analyticsUrl", analyticsUrl.isEmpty() ? base : analyticsUrl},
                             {"analyticsApiSecret", "test-secret"},
                             {"attestDebugToken", "test-debug-token"},
                         })
        .toJson();
}

void installBackendConfig(const QString &path, const QByteArray &config)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size() || !file.flush())
        qFatal("cannot write the backend configuration %s", qPrintable(path));
    file.close();
    qputenv("LUMORA_BACKEND_CONFIG", path.toUtf8());
}

}
