/*
 * Wraps one QSettings object that can be replaced while the Preferences object around it stays.
 * Reads go straight to it, and each change is followed by sync().
 */
#include "Preferences.h"

#include <QSettings>

namespace platform {

Preferences::Preferences()
    : m_settings(std::make_unique<QSettings>())
{
}

Preferences::Preferences(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

Preferences::~Preferences() = default;

bool Preferences::contains(const QString &key) const
{
    return m_settings->contains(key);
}

QVariant Preferences::value(const QString &key, const QVariant &fallback) const
{
    return m_settings->value(key, fallback);
}

bool Preferences::boolValue(const QString &key, bool fallback) const
{
    // Read without a fallback, so that a missing key gives an invalid value and can be told from a
    // stored false.
    const QVariant v = m_settings->value(key);
    return v.isValid() ? v.toBool() : fallback;
}

void Preferences::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

void Preferences::remove(const QString &key)
{
    m_settings->remove(key);
    m_settings->sync();
}

QString Preferences::fileName() const
{
    return m_settings->fileName();
}

Preferences &Preferences::standard()
{
    // Built on first use. The default QSettings takes the organisation and application names at
    // construction, so they must be set before the first call.
    static Preferences instance;
    return instance;
}

void Preferences::setStandardFile(const QString &filePath)
{
    // The same object stays standard(), so references taken earlier follow the switch.
    Preferences &instance = standard();
    instance.m_settings->sync();
    if (filePath.isEmpty())
        instance.m_settings = std::make_unique<QSettings>();
    else
        instance.m_settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

}
