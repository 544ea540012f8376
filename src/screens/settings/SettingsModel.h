#pragma once
// What the settings screen shows and does: the three legal page addresses (settings among the
// app's resources, "resources/legal.json"), the support identifier, shortened for display and
// copied whole, and the version of this build.
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

class SettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Empty when the setting is missing or is not a secure web address.
    Q_PROPERTY(QUrl termsOfUseURL READ termsOfUseURL CONSTANT)
    Q_PROPERTY(QUrl privacyPolicyURL READ privacyPolicyURL CONSTANT)
    Q_PROPERTY(QUrl eulaURL READ eulaURL CONSTANT)
    Q_PROPERTY(QString supportIdentifier READ supportIdentifier CONSTANT)
    Q_PROPERTY(QString shownSupportIdentifier READ shownSupportIdentifier CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    struct LegalPages {
        QUrl termsOfUse;
        QUrl privacyPolicy;
        QUrl eula;
    };

    explicit SettingsModel(QObject *parent = nullptr);

    QUrl termsOfUseURL() const { return m_legal.termsOfUse; }
    QUrl privacyPolicyURL() const { return m_legal.privacyPolicy; }
    QUrl eulaURL() const { return m_legal.eula; }
    QString supportIdentifier() const { return m_supportIdentifier; }
    QString shownSupportIdentifier() const { return shortened(m_supportIdentifier); }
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

private:
    LegalPages m_legal;
    QString m_supportIdentifier;
};
