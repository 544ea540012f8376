/*
 * Holds one promotion event as a plain value: base texts, overrides by language and the countries
 * it is meant for. fromJson() builds it, and the localized getters lay the override of the current
 * language over the base text, field by field. Absent values stay optional in C++, while the
 * property getters turn them into empty ones, so a reader of the properties cannot tell absent
 * from empty except through hasTemplate.
 */
#pragma once
// A promotion banner on the home screen, usually pointing at a template.
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// Per-language override texts of an event; every field is optional.
class EventLocalization {
    Q_GADGET
public:
    std::optional<QString> title;
    std::optional<QString> subtitle;
    std::optional<QString> ctaTitle;

    // An empty object decodes to a record without overrides; a value that is neither text nor null
    // gives none.
    static std::optional<EventLocalization> fromJson(const QJsonObject &json, QString *error = nullptr);

    friend bool operator==(const EventLocalization &, const EventLocalization &) = default;
};
size_t qHash(const EventLocalization &value, size_t seed = 0) noexcept;

class Event {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle READ subtitleOrEmpty)
    Q_PROPERTY(QUrl bannerUrl READ bannerUrlOrEmpty)
    Q_PROPERTY(QString templateId READ templateIdOrEmpty)
    Q_PROPERTY(bool hasTemplate READ hasTemplate)
    Q_PROPERTY(QString ctaTitle READ ctaTitleOrEmpty)
    Q_PROPERTY(QStringList countries MEMBER countries)
    Q_PROPERTY(QString localizedTitle READ localizedTitle)
    Q_PROPERTY(QString localizedSubtitle READ localizedSubtitleOrEmpty)
    Q_PROPERTY(QString localizedCtaTitle READ localizedCtaTitleOrEmpty)
    Q_PROPERTY(bool isAvailableInRegion READ isAvailableInRegion)
public:
    using Localization = EventLocalization;

    // The id and the title are the only fields fromJson() insists on.
    QString id;
    QString title;
    std::optional<QString> subtitle;
    // None when the address is missing, not text or not parsable.
    std::optional<QUrl> bannerUrl;
    // fromJson() never stores an empty text here, which hasTemplate() relies on.
    std::optional<QString> templateId;
    std::optional<QString> ctaTitle;
    // Compared exactly, case included, with regionCode(); an empty list means no restriction.
    QStringList countries;
    // Looked up by the exact languageCode(), so an entry under "pt-BR" is not used for "pt".
    QMap<QString, Localization> i18n;

    static std::optional<Event> fromJson(const QJsonObject &json, QString *error = nullptr);

    std::optional<Localization> localization() const;
    QString localizedTitle() const;
    std::optional<QString> localizedSubtitle() const;
    std::optional<QString> localizedCtaTitle() const;
    bool isAvailableInRegion() const;

    QString subtitleOrEmpty() const { return subtitle.value_or(QString()); }
    QUrl bannerUrlOrEmpty() const { return bannerUrl.value_or(QUrl()); }
    QString templateIdOrEmpty() const { return templateId.value_or(QString()); }
    bool hasTemplate() const { return templateId.has_value(); }
    QString ctaTitleOrEmpty() const { return ctaTitle.value_or(QString()); }
    // Empty only when the chosen text is empty or both the override and the base text are absent.
    QString localizedSubtitleOrEmpty() const { return localizedSubtitle().value_or(QString()); }
    QString localizedCtaTitleOrEmpty() const { return localizedCtaTitle().value_or(QString()); }

    friend bool operator==(const Event &, const Event &) = default;
};
size_t qHash(const Event &value, size_t seed = 0) noexcept;
