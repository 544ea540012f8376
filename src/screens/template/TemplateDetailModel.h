#pragma once
// The rules of the template detail screen: which version of the template it shows, whether
// a text is required, when Create is possible and what the button says, and the request a
// run sends. The view holds layout and bindings; state lives here for as long as the screen.
#include "Creation.h"
#include "CatalogStore.h"
#include "EventLog.h"
#include "Generator.h"
#include "GenerationRequest.h"
#include "Template.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>
#include <optional>


class TemplateDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The Template the screen was opened with (set once, before anything else is read).
    Q_PROPERTY(QVariant initial READ initialForQml WRITE setInitial NOTIFY initialChanged)
    // The app's CatalogStore, Generator and EventLog.
    Q_PROPERTY(CatalogStore *catalog READ catalog WRITE setCatalog NOTIFY catalogChanged)
    Q_PROPERTY(generation::Generator *generator READ generator WRITE setGenerator NOTIFY generatorChanged)
    Q_PROPERTY(analytics::EventLog *events READ events WRITE setEvents NOTIFY eventsChanged)

    // The template every part of the screen reads (see templateToShow()).
    Q_PROPERTY(QVariant currentTemplate READ currentTemplateForQml NOTIFY templateChanged)
    Q_PROPERTY(QString title READ title NOTIFY templateChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY templateChanged)
    Q_PROPERTY(int slotCount READ slotCount NOTIFY initialChanged)
    Q_PROPERTY(QStringList slotLabels READ slotLabels NOTIFY templateChanged)
    Q_PROPERTY(bool hasOptions READ hasOptions NOTIFY templateChanged)
    Q_PROPERTY(QStringList options READ options NOTIFY templateChanged)
    Q_PROPERTY(QVariantMap optionLabels READ optionLabels NOTIFY templateChanged)
    Q_PROPERTY(bool showsTextField READ showsTextField NOTIFY templateChanged)
    Q_PROPERTY(bool needsText READ needsText NOTIFY templateChanged)
    Q_PROPERTY(QString textHeader READ textHeader NOTIFY templateChanged)
    Q_PROPERTY(QString textPlaceholder READ textPlaceholder NOTIFY templateChanged)

    // One entry per slot: a picture (QImage) or null.
    Q_PROPERTY(QVariantList photos READ photosForQml NOTIFY photosChanged)
    Q_PROPERTY(QString option READ option WRITE setOption NOTIFY optionChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY readinessChanged)
    // "Create", "Add photos", "Add a photo" or "Add a description", translated.
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY readinessChanged)

    // The creation of the last successful run (a Creation), or null.
    Q_PROPERTY(QVariant result READ resultForQml NOTIFY resultChanged)
    // The description of the last failure, or null.
    Q_PROPERTY(QVariant errorMessage READ errorMessageForQml NOTIFY errorMessageChanged)
    // Whether the failure shown can be got past by running the same request again.
    Q_PROPERTY(bool canTryAgain READ canTryAgain NOTIFY errorMessageChanged)

public:
    explicit TemplateDetailModel(QObject *parent = nullptr);

    // --- Rules ---
    // The catalog's version of the template when it has the same number of inputs, else `initial`.
    static Template templateToShow(const Template &initial, const std::optional<Template> &fromCatalog);
    // The prompt takes the user's text (the "{text}" marker, exact and case-sensitive).
    static bool takesText(const Template &tmpl);
    // A text is required: the prompt takes one and the template has no default for it.
    static bool requiresText(const Template &tmpl);
    // Empty once leading and trailing spaces and tabs are gone (line breaks count as text).
    static bool isBlank(const QString &text);
    // Every photo is there, and the text when one is required.
    static bool inputsComplete(const Template &tmpl, const QList<bool> &photosPresent, const QString &text);
    static QString buttonTitleFor(const Template &tmpl, const QList<bool> &photosPresent, const QString &text);
    // The request a run sends; nullopt while some photo is missing.
    static std::optional<GenerationRequest> buildRequest(const Template &tmpl, const QList<QImage> &photos,
                                                         const QString &option, const QString &text);
    // The first option when there are any, else the empty text.
    static QString startOption(const Template &tmpl);

    // --- State ---
    QVariant initialForQml() const;
    void setInitial(const QVariant &value);
    void setInitial(const Template &tmpl);
    CatalogStore *catalog() const;
    void setCatalog(CatalogStore *catalog);
    generation::Generator *generator() const;
    void setGenerator(generation::Generator *generator);
    analytics::EventLog *events() const;
    void setEvents(analytics::EventLog *events);

    Template currentTemplate() const;
    QVariant currentTemplateForQml() const { return QVariant::fromValue(currentTemplate()); }
    QString title() const { return currentTemplate().localizedTitle(); }
    QString subtitle() const { return currentTemplate().localizedSubtitle(); }
    int slotCount() const { return int(m_photos.size()); }
    QStringList slotLabels() const;
    bool hasOptions() const { return currentTemplate().options.has_value(); }
    QStringList options() const { return currentTemplate().optionsOrEmpty(); }
    QVariantMap optionLabels() const;
    bool showsTextField() const { return takesText(currentTemplate()); }
    bool needsText() const { return requiresText(currentTemplate()); }
    QString textHeader() const;
    QString textPlaceholder() const { return currentTemplate().localizedTextPlaceholderOrEmpty(); }

    QVariantList photosForQml() const;
    const QList<QImage> &photos() const { return m_photos; }
    // Stores a slot's picture; anything that is not a picture empties the slot.
    Q_INVOKABLE void setPhoto(int index, const QVariant &picture);
    void setPhoto(int index, const QImage &picture);
    QString option() const { return m_option; }
    void setOption(const QString &option);
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool canCreate() const;
    QString buttonTitle() const;

    std::optional<Creation> result() const { return m_result; }
    QVariant resultForQml() const;
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    bool canTryAgain() const { return m_errorMessage && m_canTryAgain; }
    QVariant errorMessageForQml() const;

    // Starts a run with the current inputs (only while canCreate).
    Q_INVOKABLE void create();
    // The failure dialog's "Try Again": the last request once more, with the same photos.
    Q_INVOKABLE void tryAgain();
    // Reports "template_open" for the template the screen was opened with.
    Q_INVOKABLE void logOpen();
    // Back from the result screen; the failure dialog closed.
    Q_INVOKABLE void clearResult();
    Q_INVOKABLE void clearErrorMessage();

signals:
    void initialChanged();
    void catalogChanged();
    void generatorChanged();
    void eventsChanged();
    void templateChanged();
    void photosChanged();
    void optionChanged();
    void textChanged();
    void readinessChanged();
    void resultChanged();
    void errorMessageChanged();

private:
    QList<bool> photosPresent() const;
    void setResult(const std::optional<Creation> &result);
    void setErrorMessage(const std::optional<QString> &message);
    void catalogTemplatesChanged();

    std::optional<Template> m_initial;
    QPointer<CatalogStore> m_catalog;
    QPointer<generation::Generator> m_generator;
    std::optional<GenerationRequest> m_lastRequest;
    QPointer<analytics::EventLog> m_events;
    // Cached currentTemplate(), refreshed when the catalog's templates change.
    Template m_current;
    QList<QImage> m_photos;
    QString m_option;
    QString m_text;
    std::optional<Creation> m_result;
    std::optional<QString> m_errorMessage;
    bool m_canTryAgain = false;
};
