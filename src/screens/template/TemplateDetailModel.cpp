/*
 * Decides what the template screen shows and when a run may start. The setters store the inputs
 * and signal; template, photo and text changes are passed on to readinessChanged, so the button is
 * evaluated again. setInitial() sizes the photo slots and resets option and text, while later
 * catalog changes only swap the template shown, through templateToShow(). create() freezes the
 * inputs into m_lastRequest and hands over to tryAgain(), which starts the generator and takes the
 * result or the failure in callbacks.
 */
#include "TemplateDetailModel.h"

#include "CatalogStore.h"
#include "EventLog.h"
#include "Generator.h"

#include <QtGlobal>
#include "protocol/GenerateContract.h"

namespace {
const QString kTextMarker = protocol::generation::kTextMarker;
}

// The option's signal is not connected, because inputsComplete() does not look at the option.
TemplateDetailModel::TemplateDetailModel(QObject *parent)
    : QObject(parent)
{
    // Every input that readiness depends on.
    for (auto signal : {&TemplateDetailModel::templateChanged, &TemplateDetailModel::photosChanged,
                        &TemplateDetailModel::textChanged})
        connect(this, signal, this, &TemplateDetailModel::readinessChanged);
}

// --- Rules ---

Template TemplateDetailModel::templateToShow(const Template &initial, const std::optional<Template> &fromCatalog)
{
    // Never change the number of slots under the user's hands.
    if (fromCatalog && fromCatalog->inputs.size() == initial.inputs.size())
        return *fromCatalog;
    // Also the answer when the catalog has no such template. If the screen opened with 2 inputs
    // and the catalog now has 3, the opened version stays, since m_photos was sized for 2.
    return initial;
}

bool TemplateDetailModel::takesText(const Template &tmpl)
{
    return tmpl.prompt.contains(kTextMarker, Qt::CaseSensitive);
}

bool TemplateDetailModel::requiresText(const Template &tmpl)
{
    // Only the presence of a default counts, so even an empty default makes the text optional.
    return takesText(tmpl) && !tmpl.textDefault.has_value();
}

bool TemplateDetailModel::isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    // Empty text gets here without entering the loop and so counts as blank.
    return true;
}

bool TemplateDetailModel::inputsComplete(const Template &tmpl, const QList<bool> &photosPresent, const QString &text)
{
    // A template without slots has an empty list, which contains no false, so its photos count as
    // complete.
    if (photosPresent.contains(false))
        return false;
    return !requiresText(tmpl) || !isBlank(text);
}

QString TemplateDetailModel::buttonTitleFor(const Template &tmpl, const QList<bool> &photosPresent, const QString &text)
{
    if (inputsComplete(tmpl, photosPresent, text))
        return tr("Create");
    if (photosPresent.contains(false)) {
        // The wording follows the number of slots, not of missing photos: with 2 slots and 1 of
        // them filled it still says "Add photos".
        return tmpl.inputs.size() > 1 ? tr("Add photos")
                                      : tr("Add a photo");
    }
    // The photos are complete at this point, so the required text is the only condition left that
    // can have failed.
    return tr("Add a description");
}

std::optional<GenerationRequest> TemplateDetailModel::buildRequest(const Template &tmpl, const QList<QImage> &photos,
                                                                  const QString &option, const QString &text)
{
    QList<Picture> pictures;
    for (const QImage &photo : photos) {
        // One empty slot refuses the whole request, so the pictures of a finished request match
        // the slots one to one and in order.
        if (photo.isNull())
            return std::nullopt;
        pictures.append(Picture::fromImage(photo));
    }
    // The option goes out also when empty, the text exactly as typed.
    return GenerationRequest::fromTemplate(tmpl, pictures, option, text);
}

QString TemplateDetailModel::startOption(const Template &tmpl)
{
    const QStringList options = tmpl.optionsOrEmpty();
    return options.isEmpty() ? QString() : options.first();
}

// --- State ---

QVariant TemplateDetailModel::initialForQml() const
{
    return m_initial ? QVariant::fromValue(*m_initial) : QVariant();
}

void TemplateDetailModel::setInitial(const QVariant &value)
{
    // The type must match exactly; null or any other value from QML leaves the present template
    // and inputs as they are.
    if (value.metaType() != QMetaType::fromType<Template>()) {
        qWarning("TemplateDetailModel: initial must be a Template");
        return;
    }
    setInitial(value.value<Template>());
}

void TemplateDetailModel::setInitial(const Template &tmpl)
{
    // Setting an equal template again must not wipe the photos and text already entered.
    if (m_initial && *m_initial == tmpl)
        return;
    // All fields are replaced before the first signal, so a handler that reads several properties
    // sees the new template together with its own empty slots.
    m_initial = tmpl;
    // A screen opened anew starts from the start values.
    m_photos = QList<QImage>(tmpl.inputs.size());
    m_option = startOption(tmpl);
    m_text.clear();
    // Uses the catalog if it is already there; if it comes later, setCatalog() makes the same
    // choice, so the two may be set in either order.
    m_current = templateToShow(tmpl, m_catalog ? m_catalog->templateById(tmpl.id) : std::nullopt);
    emit initialChanged();
    emit templateChanged();
    emit photosChanged();
    emit optionChanged();
    emit textChanged();
}

CatalogStore *TemplateDetailModel::catalog() const
{
    return m_catalog;
}

void TemplateDetailModel::setCatalog(CatalogStore *store)
{
    if (store == m_catalog)
        return;
    // Without this, the previous store would go on triggering refreshes here.
    if (m_catalog)
        disconnect(m_catalog, nullptr, this, nullptr);
    m_catalog = store;
    if (store)
        connect(store, &CatalogStore::templatesChanged, this, &TemplateDetailModel::catalogTemplatesChanged);
    emit catalogChanged();
    // The signal reports only later changes, so templates the new store already holds have to be
    // picked up by hand.
    catalogTemplatesChanged();
}

generation::Generator *TemplateDetailModel::generator() const
{
    return m_generator;
}

void TemplateDetailModel::setGenerator(generation::Generator *g)
{
    if (g == m_generator)
        return;
    m_generator = g;
    emit generatorChanged();
}

analytics::EventLog *TemplateDetailModel::events() const
{
    return m_events;
}

void TemplateDetailModel::setEvents(analytics::EventLog *e)
{
    if (e == m_events)
        return;
    m_events = e;
    emit eventsChanged();
}

void TemplateDetailModel::catalogTemplatesChanged()
{
    if (!m_initial)
        return;
    // Starts from m_initial rather than m_current, so the slot count stays that of the opened
    // template, and one that leaves the catalog falls back to the opened version.
    const Template next = templateToShow(*m_initial, m_catalog ? m_catalog->templateById(m_initial->id) : std::nullopt);
    if (next == m_current)
        return;
    m_current = next;
    emit templateChanged();
}

Template TemplateDetailModel::currentTemplate() const
{
    return m_current;
}

QVariantMap TemplateDetailModel::optionLabels() const
{
    QVariantMap labels;
    const QMap<QString, QString> map = m_current.optionLabels();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        labels.insert(it.key(), it.value());
    return labels;
}

QStringList TemplateDetailModel::slotLabels() const
{
    QStringList labels = currentTemplate().localizedInputs();
    // The catalog's default slot name is the app's own text; other names come localised.
    for (QString &label : labels) {
        if (label == QLatin1String("Your photo"))
            label = tr("Your photo");
    }
    return labels;
}

QString TemplateDetailModel::textHeader() const
{
    return needsText() ? tr("Describe it")
                       : tr("Customize (optional)");
}

QVariantList TemplateDetailModel::photosForQml() const
{
    QVariantList list;
    // An empty slot becomes a null entry instead of being left out, so an entry's index is its
    // slot's index. A variant holding nullptr reaches QML as null, an invalid one as undefined.
    for (const QImage &photo : m_photos)
        list.append(photo.isNull() ? QVariant::fromValue(nullptr) : QVariant::fromValue(photo));
    return list;
}

void TemplateDetailModel::setPhoto(int index, const QVariant &picture)
{
    setPhoto(index, picture.metaType() == QMetaType::fromType<QImage>() ? picture.value<QImage>() : QImage());
}

void TemplateDetailModel::setPhoto(int index, const QImage &picture)
{
    if (index < 0 || index >= m_photos.size())
        return;
    QImage &slot = m_photos[index];
    // Emptying an empty slot is the only case treated as no change; a new photo over an old one
    // signals without comparing pixels.
    if (slot.isNull() && picture.isNull())
        return;
    slot = picture;
    emit photosChanged();
}

void TemplateDetailModel::setOption(const QString &option)
{
    if (m_option == option)
        return;
    m_option = option;
    emit optionChanged();
}

void TemplateDetailModel::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

QList<bool> TemplateDetailModel::photosPresent() const
{
    QList<bool> present;
    for (const QImage &photo : m_photos)
        present.append(!photo.isNull());
    return present;
}

bool TemplateDetailModel::canCreate() const
{
    // Before a template is set there are no slots, so the photos alone would count as complete;
    // the m_initial test keeps Create off until then.
    return m_initial && inputsComplete(m_current, photosPresent(), m_text);
}

QString TemplateDetailModel::buttonTitle() const
{
    return buttonTitleFor(m_current, photosPresent(), m_text);
}

QVariant TemplateDetailModel::resultForQml() const
{
    return m_result ? QVariant::fromValue(*m_result) : QVariant::fromValue(nullptr);
}

QVariant TemplateDetailModel::errorMessageForQml() const
{
    return m_errorMessage ? QVariant(*m_errorMessage) : QVariant::fromValue(nullptr);
}

void TemplateDetailModel::setResult(const std::optional<Creation> &result)
{
    if (m_result == result)
        return;
    m_result = result;
    emit resultChanged();
}

void TemplateDetailModel::setErrorMessage(const std::optional<QString> &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

void TemplateDetailModel::create()
{
    if (!canCreate() || !m_generator)
        return;
    std::optional<GenerationRequest> request = buildRequest(m_current, m_photos, m_option, m_text);
    if (!request)
        return;
    // A copy of the inputs as they are now: tryAgain() repeats this request even if photos, option
    // or text have changed since.
    m_lastRequest = *request;
    tryAgain();
}

void TemplateDetailModel::tryAgain()
{
    if (!m_lastRequest || !m_generator)
        return;
    m_generator->start(
        *m_lastRequest, this, [this](const Creation &creation) { setResult(creation); },
        [this](const QString &message, bool retryable) {
            // Set before the message, because canTryAgain is announced by the same
            // errorMessageChanged signal and its readers must find the new flag.
            m_canTryAgain = retryable;
            setErrorMessage(message);
        });
}

void TemplateDetailModel::logOpen()
{
    if (m_events && m_initial)
        m_events->logTemplateOpen(m_initial->id, QStringLiteral("app"));
}

void TemplateDetailModel::clearResult()
{
    setResult(std::nullopt);
}

void TemplateDetailModel::clearErrorMessage()
{
    // Without a message canTryAgain() is false as well, while m_lastRequest is kept.
    setErrorMessage(std::nullopt);
}
