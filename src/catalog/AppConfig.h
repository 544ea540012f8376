/*
 * Plain values with defaults that let the app run normally until a document is read; comparison
 * and hashing cover the same members.
 */
#pragma once
// The three remote switches, built from the "config/app" document.
#include <QHash>
#include <QObject>

class AppConfig {
    Q_GADGET
    Q_PROPERTY(bool maintenance MEMBER maintenance)
    Q_PROPERTY(qint64 minIosBuild MEMBER minIosBuild)
    Q_PROPERTY(bool faceSwapEnabled MEMBER faceSwapEnabled)
public:
    bool maintenance = false;
    qint64 minIosBuild = 0;
    bool faceSwapEnabled = true;

    friend bool operator==(const AppConfig &, const AppConfig &) = default;
};

// A member added to the class must be added here as well, since the defaulted comparison picks it
// up by itself.
inline size_t qHash(const AppConfig &value, size_t seed = 0) noexcept
{
    return qHashMulti(seed, value.maintenance, value.minIosBuild, value.faceSwapEnabled);
}
