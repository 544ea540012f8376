#include "SettingsModel.h"

#include "Backend.h"
#include "DeviceIdentifier.h"
#include "LumoraApp.h"
#include "platform/Preferences.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QUrl secureURL(const QJsonValue &value)
{
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return {};
    return url;
}
}

SettingsModel::SettingsModel(QObject *parent)
    : QObject(parent)
    , m_legal(readLegalPages(legalPagesFile()))
{
    // The same identifier every generation carries.
    if (LumoraApp *app = LumoraApp::instance())
        m_supportIdentifier = app->backend().deviceIdentifier();
    else
        m_supportIdentifier = resolveDeviceIdentifier(platform::Preferences::standard(), vendorIdentifier());
}

QString SettingsModel::legalPagesFile()
{
    return QStringLiteral(":/resources/legal.json");
}

SettingsModel::LegalPages SettingsModel::readLegalPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    return {secureURL(json.value(QLatin1String("termsOfUseURL"))), secureURL(json.value(QLatin1String("privacyPolicyURL"))),
            secureURL(json.value(QLatin1String("eulaURL")))};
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
        clipboard->setText(m_supportIdentifier);
}
