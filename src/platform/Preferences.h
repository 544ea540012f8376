#pragma once
// The application's key-value preferences. On the desktop they live in QSettings at its
// standard location; tests and `lumora-cli --data-dir` point them at a file of their own.
#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

namespace platform {

class Preferences
{
public:
    // The standard location (QSettings with the application's organisation and name).
    Preferences();
    // An isolated INI file; its folder is created when first written.
    explicit Preferences(const QString &filePath);
    ~Preferences();
    Preferences(const Preferences &) = delete;
    Preferences &operator=(const Preferences &) = delete;

    bool contains(const QString &key) const;
    // Text values come back as QString, booleans as "true"/"false" text on INI files:
    // read them with toString()/toBool(), which both understand.
    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    bool boolValue(const QString &key, bool fallback = false) const;
    // Writes reach the disk before these return (the file is replaced atomically), so a
    // flag set just before a crash is still set at the next start.
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    QString fileName() const;

    // The process-wide preferences every part of the app uses.
    static Preferences &standard();
    // Points standard() at an isolated file from now on (the object stays the same); an
    // empty path restores the standard location. Main thread only.
    static void setStandardFile(const QString &filePath);

private:
    std::unique_ptr<QSettings> m_settings;
};

}
