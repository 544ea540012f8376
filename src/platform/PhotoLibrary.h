#pragma once
// The user's photo library, for adding pictures only. Both the authorisation answer and
// the result of a write may arrive on any thread; callers hop to their own.
// Desktop: the library is the user's Pictures folder, subfolder "Lumora".
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace platform {

class PhotoLibrary : public QObject
{
    Q_OBJECT
public:
    enum class Authorization { NotDetermined, Restricted, Denied, Authorized, Limited };
    Q_ENUM(Authorization)

    using QObject::QObject;
    ~PhotoLibrary() override = default;

    // Add-only authorisation; the system asks the user the first time.
    virtual void requestAddAuthorization(std::function<void(Authorization)> done) = 0;
    // Adds one picture (encoded PNG or JPEG bytes) as a new asset.
    virtual void addPicture(const QByteArray &encoded, std::function<void(bool ok)> done) = 0;
    // Where added pictures go, as the user would look for them ("~/Pictures/Lumora"); empty when
    // the library has no place the user can open.
    virtual QString location() const { return {}; }

    static PhotoLibrary &shared();
    // Installs `library` (not owned) as shared(); nullptr restores the desktop form.
    static void setShared(PhotoLibrary *library);
};

class DesktopPhotoLibrary final : public PhotoLibrary
{
    Q_OBJECT
public:
    // An empty folder means Pictures/Lumora in the user's home.
    explicit DesktopPhotoLibrary(QString folder = {}, QObject *parent = nullptr);
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    void requestAddAuthorization(std::function<void(Authorization)> done) override;
    void addPicture(const QByteArray &encoded, std::function<void(bool ok)> done) override;
    QString location() const override;

    // Writes `encoded` into `folder` under a new name ("Lumora <date> <time>.png", numbered
    // when taken); the path written, or empty when that failed. Never replaces a file.
    static QString writeInto(const QString &folder, const QByteArray &encoded);

private:
    QString m_folder;
};

} // namespace platform
