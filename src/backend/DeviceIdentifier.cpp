/*
 * Derives a repeatable UUID from the machine id and settles one identifier in the preferences,
 * where a stored value wins over whatever the caller derived.
 */
#include "DeviceIdentifier.h"

#include "platform/Preferences.h"

#include <QSysInfo>

namespace {
// The vendor's salt: one namespace for every app of ours, so they agree on the identifier.
const QUuid kVendorNamespace(0x6c0a7f3e, 0x91d2, 0x4b8e, 0xa5, 0x34, 0x2f, 0x7d, 0x19, 0xc6, 0x08, 0xe1);

QString canonical(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}
}

std::optional<QUuid> vendorIdentifier(const QByteArray &machineId)
{
    const QByteArray trimmed = machineId.trimmed();
    // A blank id would otherwise hash to one UUID shared by all machines without an id.
    if (trimmed.isEmpty())
        return std::nullopt;
    return QUuid::createUuidV5(kVendorNamespace, trimmed);
}

std::optional<QUuid> vendorIdentifier()
{
    return vendorIdentifier(QSysInfo::machineUniqueId());
}

QString resolveDeviceIdentifier(platform::Preferences &preferences, const std::optional<QUuid> &vendorId)
{
    const QString key = QString::fromLatin1(kDeviceIdKey);
    const QString stored = preferences.value(key).toString();
    if (!stored.isEmpty())
        return stored;
    // The random UUID is created even when vendorId is set, then discarded. When it is used,
    // storing it is what keeps later calls on the same value.
    const QString identifier = canonical(vendorId.value_or(QUuid::createUuid()));
    preferences.setValue(key, identifier);
    return identifier;
}
