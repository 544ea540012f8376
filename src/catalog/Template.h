/*
 * Holds one catalog entry with its per-language texts and presents both to QML as gadgets. Many
 * fields that may be absent are std::optional in C++, where absent and empty differ; their QML
 * properties go through the OrEmpty getters, which fold the two together, so hasOptions and
 * hasTextDefault exist to tell them apart. The localized getters choose from i18n at the time of
 * the call, so no text picked for a language is stored.
 */
#pragma once
// A catalog template: one generation recipe shown as a card. Plain value with equality and hashing
// over every stored field; decoded tolerantly from its JSON object.
#include <QColor>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <optional>

// Per-language override texts of a template; every field is optional.
class TemplateLocalization {
    // The options have no property here; QML reaches the labels through Template::optionLabel.
    Q_GADGET
    Q_PROPERTY(QString title READ titleOrEmpty)
    Q_PROPERTY(QString subtitle READ subtitleOrEmpty)
    Q_PROPERTY(QStringList inputs READ inputsOrEmpty)
    Q_PROPERTY(QString textPlaceholder READ textPlaceholderOrEmpty)
public:
    std::optional<QString> title;
    std::optional<QString> subtitle;
    std::optional<QStringList> inputs;
    std::optional<QString> textPlaceholder;
    // Option value -> display label.
    std::optional<QMap<QString, QString>> options;

    static std::optional<TemplateLocalization> fromJson(const QJsonObject &json, QString *error = nullptr);

    // The property has a plain QString type, so absent text reads as empty here.
    QString titleOrEmpty() const { return title.value_or(QString()); }
    QString subtitleOrEmpty() const { return subtitle.value_or(QString()); }
    QStringList inputsOrEmpty() const { return inputs.value_or(QStringList()); }
    QString textPlaceholderOrEmpty() const { return textPlaceholder.value_or(QString()); }

    friend bool operator==(const TemplateLocalization &, const TemplateLocalization &) = default;
};
size_t qHash(const TemplateLocalization &value, size_t seed = 0) noexcept;

class Template {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString prompt MEMBER prompt)
    Q_PROPERTY(QString kind READ kindRawValue)
    Q_PROPERTY(QStringList inputs MEMBER inputs)
    Q_PROPERTY(QString aspectRatio READ aspectRatioOrEmpty)
    Q_PROPERTY(QStringList options READ optionsOrEmpty)
    Q_PROPERTY(bool hasOptions READ hasOptions)
    Q_PROPERTY(QString textPlaceholder READ textPlaceholderOrEmpty)
    Q_PROPERTY(bool hasTextDefault READ hasTextDefault)
    Q_PROPERTY(QUrl coverUrl READ coverUrlOrEmpty)
    Q_PROPERTY(QString icon READ iconOrEmpty)
    Q_PROPERTY(QStringList colors READ colorsOrEmpty)
    Q_PROPERTY(bool isTrending MEMBER isTrending)
    Q_PROPERTY(bool isNew MEMBER isNew)
    Q_PROPERTY(QStringList countries MEMBER countries)
    Q_PROPERTY(QString localizedTitle READ localizedTitle)
    Q_PROPERTY(QString localizedSubtitle READ localizedSubtitle)
    Q_PROPERTY(QString localizedTextPlaceholder READ localizedTextPlaceholderOrEmpty)
    Q_PROPERTY(QStringList localizedInputs READ localizedInputs)
    Q_PROPERTY(QVariantList gradient READ gradientForQml)
    Q_PROPERTY(bool isAvailableInRegion READ isAvailableInRegion)
public:
    // A new kind needs its text in both kindRawValue and kindFromRawValue: the first writes
    // whatever is not Upscale as "gemini", and the second decides what the decoder recognises.
    enum class Kind { Gemini, Upscale };
    Q_ENUM(Kind)
    using Localization = TemplateLocalization;

    // Text even when the JSON has a number: 42 is held as "42".
    QString id;
    QString title;
    QString subtitle;
    // The same text the decoder falls back to when the JSON has no category.
    QString category = QStringLiteral("Trending");
    QString prompt;
    Kind kind = Kind::Gemini;
    QStringList inputs{QStringLiteral("Your photo")};
    std::optional<QString> aspectRatio;
    // After decoding either unset or non-empty; an empty list is turned into unset.
    std::optional<QStringList> options;
    // Unset rather than empty after decoding, like aspectRatio and textDefault.
    std::optional<QString> textPlaceholder;
    std::optional<QString> textDefault;
    std::optional<QUrl> coverUrl;
    std::optional<QString> icon;
    // Kept as read; gradient() converts the texts and skips those that do not convert.
    std::optional<QStringList> colors;
    // Resolved against the time given to the decoder, so it does not change when the window ends
    // later.
    bool isTrending = false;
    bool isNew = false;
    // Keyed by language code, spelled as languageCode() returns it.
    QMap<QString, Localization> i18n;
    // Territory codes such as "US"; empty means everywhere.
    QStringList countries;

    // Decodes one template; "now" (seconds since 1970) resolves the trending and new windows.
    static std::optional<Template> fromJson(const QJsonObject &json, QString *error = nullptr);
    static std::optional<Template> fromJsonAt(const QJsonObject &json, double nowSeconds, QString *error = nullptr);

    static QString kindRawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(const QString &raw);
    // Reads the QML property "kind", which therefore holds text such as "upscale" and not the enum
    // value.
    QString kindRawValue() const { return kindRawValue(kind); }

    // The i18n entry for languageCode(), if any.
    std::optional<Localization> localization() const;
    QString localizedTitle() const;
    QString localizedSubtitle() const;
    std::optional<QString> localizedTextPlaceholder() const;
    QStringList localizedInputs() const;
    QMap<QString, QString> optionLabels() const;
    // Invokable because it takes an argument and so cannot be a property.
    Q_INVOKABLE QString optionLabel(const QString &value) const;
    bool isAvailableInRegion() const;
    // Cover gradient colours (top-leading to bottom-trailing); purple to indigo when fewer than two convert.
    QList<QColor> gradient() const;

    QString aspectRatioOrEmpty() const { return aspectRatio.value_or(QString()); }
    QStringList optionsOrEmpty() const { return options.value_or(QStringList()); }
    bool hasOptions() const { return options.has_value(); }
    QString textPlaceholderOrEmpty() const { return textPlaceholder.value_or(QString()); }
    // QML gets only this flag; the default text itself is not a property.
    bool hasTextDefault() const { return textDefault.has_value(); }
    QUrl coverUrlOrEmpty() const { return coverUrl.value_or(QUrl()); }
    QString iconOrEmpty() const { return icon.value_or(QString()); }
    QStringList colorsOrEmpty() const { return colors.value_or(QStringList()); }
    QString localizedTextPlaceholderOrEmpty() const { return localizedTextPlaceholder().value_or(QString()); }
    QVariantList gradientForQml() const;

    // A new field joins this comparison by itself but has to be added to qHash by hand. Leaving it
    // out there only costs collisions, while hashing something that is not compared would give
    // equal values different hashes.
    friend bool operator==(const Template &, const Template &) = default;
};
size_t qHash(const Template &value, size_t seed = 0) noexcept;

namespace catalog {
// Seconds since 1970 with fractions, as the decoders read "now".
double nowSeconds();
// The gradient used when a template has fewer than two usable colours.
QList<QColor> fallbackGradient();
}
