#pragma once
// The support identifier every generation carries: kept under the preference "device_id" once set.
#include <QByteArray>
#include <QString>
#include <QUuid>
#include <optional>

namespace platform {
class Preferences;
}

inline constexpr char kDeviceIdKey[] = "device_id";

// This machine's identifier as all apps of our vendor see it: the machine id hashed with the vendor's
// salt (a name-based UUID), so the raw machine id never leaves the device. nullopt without a machine id.
std::optional<QUuid> vendorIdentifier(const QByteArray &machineId);
std::optional<QUuid> vendorIdentifier(); // from QSysInfo::machineUniqueId()

// The stored "device_id" when there is one; otherwise the vendor identifier (or a random UUID),
// stored for next time. Upper-case canonical form, 8-4-4-4-12.
QString resolveDeviceIdentifier(platform::Preferences &preferences, const std::optional<QUuid> &vendorId);
