/*
 * Supplies the settings screen's values, mostly from one lazily filled cache. The first getter
 * that needs an address or the identifier runs loaded(), which reads the legal file, checks the
 * three addresses, adds the app's language and resolves the identifier; later getters reuse that
 * result. setBackend() drops the cache before it signals, so bindings that read again get values
 * from the new backend. The version comes from a compile-time macro and bypasses the cache.
 */
#include "SettingsModel.h"

#include "Backend.h"
#include "BackendConfig.h"
#include "DeviceIdentifier.h"
#include "InAppBrowser.h"
#include "Localization.h"
#include "platform/Preferences.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kBackendToken = QStringLiteral("{backend}");

bool isLoopback(const QString &host)
{
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}

// https, or http to this machine (the local backend): nothing else leaves it unencrypted.
QUrl secureURL(const QJsonValue &value, const QString &backendBase)
{
    // A missing key or a value that is not a string gives empty text here, which has no host and
    // so ends as an empty URL.
    QString text = value.toString();
    // Only a leading marker is replaced. With an empty base, "{backend}/terms" becomes "/terms",
    // which has no host and is rejected below.
    if (text.startsWith(kBackendToken))
        text = backendBase + text.mid(kBackendToken.size());
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    if (url.scheme() == QLatin1String("https") || (url.scheme() == QLatin1String("http") && isLoopback(url.host())))
        return url;
    return {};
}

QString backendBase(const Backend *backend)
{
    if (backend)
        return backend->config().documentsUrl;
    // When loading does not yield a BackendConfig, the base stays empty, so addresses that start
    // with the marker read as empty.
    const auto loaded = BackendConfig::load();
    if (const auto *config = std::get_if<BackendConfig>(&loaded))
        return config->documentsUrl;
    return {};
}
}

SettingsModel::SettingsModel(QObject *parent) : SettingsModel(nullptr, parent) {}

SettingsModel::SettingsModel(Backend *backend, QObject *parent) : QObject(parent), m_backend(backend) {}

void SettingsModel::setBackend(Backend *backend)
{
    if (m_backend == backend)
        return;
    m_backend = backend;
    // This has to come before the signal: bindings call the getters again during the emit and
    // would otherwise read the old backend's values.
    m_loaded.reset();
    emit backendChanged();
}

const SettingsModel::Loaded &SettingsModel::loaded() const
{
    if (m_loaded)
        return *m_loaded;
    Loaded loaded;
    loaded.legal = readLegalPages(legalPagesFile(), backendBase(m_backend));
    // The pages answer in the app's language, which may differ from the system's.
    const QString language = catalog::languageCode();
    for (QUrl *url : {&loaded.legal.termsOfUse, &loaded.legal.privacyPolicy, &loaded.legal.eula})
        *url = InAppBrowser::withLanguage(*url, language);
    // The same identifier every generation carries.
    if (m_backend)
        loaded.supportIdentifier = m_backend->deviceIdentifier();
    else
        loaded.supportIdentifier = resolveDeviceIdentifier(platform::Preferences::standard(), vendorIdentifier());
    m_loaded = std::move(loaded);
    return *m_loaded;
}

QString SettingsModel::legalPagesFile()
{
    return QStringLiteral(":/resources/legal.json");
}

SettingsModel::LegalPages SettingsModel::readLegalPages(const QString &path, const QString &backendBase)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that is not a JSON object parses to an empty object, so all three addresses come out
    // empty.
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    return {secureURL(json.value(QLatin1String("termsOfUseURL")), backendBase),
            secureURL(json.value(QLatin1String("privacyPolicyURL")), backendBase),
            secureURL(json.value(QLatin1String("eulaURL")), backendBase)};
}

QString SettingsModel::shortened(const QString &identifier)
{
    return identifier.left(8) + QChar(0x2026);
}

QString SettingsModel::version() const
{
#ifdef LUMORA_VERSION
    return QStringLiteral(LUMORA_VERSION);
#else
    return {};
#endif
}

void SettingsModel::copySupportIdentifier() const
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(supportIdentifier());
}
