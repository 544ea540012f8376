#pragma once
// What the settings screen shows and does: the three legal page addresses (settings among the
// app's resources, "resources/legal.json"), the support identifier, shortened for display and
// copied whole, and the version of this build. The backend it is given supplies the pages' address
// and the identifier; without one they come from the backend configuration and the stored identifier.
#include "Backend.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <optional>

class SettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Backend *backend READ backend WRITE setBackend NOTIFY backendChanged)
    // Empty when the setting is missing or is not a secure web address.
    Q_PROPERTY(QUrl termsOfUseURL READ termsOfUseURL NOTIFY backendChanged)
    Q_PROPERTY(QUrl privacyPolicyURL READ privacyPolicyURL NOTIFY backendChanged)
    Q_PROPERTY(QUrl eulaURL READ eulaURL NOTIFY backendChanged)
    Q_PROPERTY(QString supportIdentifier READ supportIdentifier NOTIFY backendChanged)
    Q_PROPERTY(QString shownSupportIdentifier READ shownSupportIdentifier NOTIFY backendChanged)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    struct LegalPages {
        QUrl termsOfUse;
        QUrl privacyPolicy;
        QUrl eula;
    };

    explicit SettingsModel(QObject *parent = nullptr);
    explicit SettingsModel(Backend *backend, QObject *parent = nullptr);

    Backend *backend() const { return m_backend; }
    void setBackend(Backend *backend);

    QUrl termsOfUseURL() const { return loaded().legal.termsOfUse; }
    QUrl privacyPolicyURL() const { return loaded().legal.privacyPolicy; }
    QUrl eulaURL() const { return loaded().legal.eula; }
    QString supportIdentifier() const { return loaded().supportIdentifier; }
    QString shownSupportIdentifier() const { return shortened(supportIdentifier()); }
    QString version() const;

    // Puts the whole identifier on the clipboard.
    Q_INVOKABLE void copySupportIdentifier() const;

    // The first 8 characters and "…", also when the identifier is shorter.
    static QString shortened(const QString &identifier);
    // Reads the addresses from a JSON file (keys termsOfUseURL, privacyPolicyURL, eulaURL). An
    // address may start with "{backend}", the backend's documents address (the operator's site,
    // which serves the pages). https, or http to this machine; anything else reads as empty.
    static LegalPages readLegalPages(const QString &path, const QString &backendBase = {});
    static QString legalPagesFile();

signals:
    void backendChanged();

private:
    struct Loaded {
        LegalPages legal;
        QString supportIdentifier;
    };
    // Read on first use, after QML has set the backend.
    const Loaded &loaded() const;

    QPointer<Backend> m_backend;
    mutable std::optional<Loaded> m_loaded;
};
