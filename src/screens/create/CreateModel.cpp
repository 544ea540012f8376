/*
 * Holds the inputs of an image creation screen and turns them into generation requests. Static
 * functions carry the rules for offered modes, complete inputs and the joining of prompt and
 * style. Setters report changes by signal, and those that can affect completeness also lead to
 * readinessChanged(). create() builds and remembers a request, which tryAgain() hands to the
 * generator; the callbacks then store a result or an error message until it is cleared. The
 * catalog's face swap switch can force the mode back to text.
 */
#include "CreateModel.h"

#include "CatalogStore.h"
#include "Generator.h"
#include "protocol/GenerateContract.h"

#include <QCoreApplication>

namespace {
// Empty text counts as blank. Unlike with trimmed(), a newline or other white space counts as
// content.
bool blankOfSpacesAndTabs(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}
} // namespace

CreateModel::CreateModel(QObject *parent)
    : QObject(parent)
{
    // The ratio signal is left out because inputsComplete() does not look at the ratio.
    for (auto signal : {&CreateModel::modeChanged, &CreateModel::promptChanged, &CreateModel::styleChanged,
                        &CreateModel::photosChanged})
        connect(this, signal, this, &CreateModel::readinessChanged);
}

// --- Rules ---

QString CreateModel::modeTitle(int mode)
{
    // Takes an int, so a number outside the enum is possible and gets an empty title.
    switch (mode) {
    case Text:
        return tr("Text to Image");
    case Restyle:
        return tr("Restyle");
    case FaceSwap:
        return tr("Face Swap");
    }
    return {};
}

QList<CreateModel::Mode> CreateModel::offeredModes(bool faceSwapEnabled)
{
    if (faceSwapEnabled)
        return {Text, Restyle, FaceSwap};
    return {Text, Restyle};
}

const QList<std::pair<QString, QString>> &CreateModel::styles()
{
    // The sentences are the contract's: the server picks its look by their words.
    static const QList<std::pair<QString, QString>> table = [] {
        // "None" comes first and has an empty sentence, so it adds nothing to a prompt. The macro
        // only marks the word for translation; the table keeps the untranslated label, which
        // serves as the key.
        QList<std::pair<QString, QString>> list{{QStringLiteral(QT_TRANSLATE_NOOP("Style", "None")), QString()}};
        for (const auto &style : protocol::generation::styles())
            list.append({QString::fromLatin1(style.label), QString(style.sentence)});
        return list;
    }();
    return table;
}

QStringList CreateModel::styleNames()
{
    QStringList names;
    for (const auto &entry : styles())
        names.append(entry.first);
    return names;
}

QVariantMap CreateModel::styleTitles()
{
    // Translated on each call, so a new call after a language change gives new titles while the
    // keys stay the same.
    QVariantMap titles;
    for (const auto &entry : styles())
        titles.insert(entry.first, QCoreApplication::translate("Style", entry.first.toUtf8().constData()));
    return titles;
}

QString CreateModel::styleText(const QString &style)
{
    for (const auto &entry : styles()) {
        if (entry.first == style)
            return entry.second;
    }
    // An unknown style ends up like "None", without added text.
    return {};
}

QStringList CreateModel::aspectRatios()
{
    return {QStringLiteral("1:1"), QStringLiteral("3:4"), QStringLiteral("4:3"), QStringLiteral("9:16"),
            QStringLiteral("16:9")};
}

QString CreateModel::fullPrompt(const QString &prompt, const QString &style)
{
    QStringList parts;
    // The prompt " cat " with the sentence "in oil" gives "cat, in oil". An empty part is left out
    // together with its comma, so two empty parts give an empty string.
    const QString trimmed = prompt.trimmed();
    if (!trimmed.isEmpty())
        parts.append(trimmed);
    const QString appended = styleText(style);
    if (!appended.isEmpty())
        parts.append(appended);
    return parts.join(QStringLiteral(", "));
}

bool CreateModel::inputsComplete(const Inputs &inputs)
{
    switch (inputs.mode) {
    case Text:
        // A style alone is not enough; a line break is text here.
        return !blankOfSpacesAndTabs(inputs.prompt);
    case Restyle:
        // Here a style with a sentence is enough without a prompt, since the photo supplies the
        // subject.
        return !inputs.photo.isNull() && !fullPrompt(inputs.prompt, inputs.style).isEmpty();
    case FaceSwap:
        return !inputs.target.isNull() && !inputs.face.isNull();
    }
    return false;
}

std::optional<GenerationRequest> CreateModel::buildRequest(const Inputs &inputs)
{
    // Only missing images are refused here. Whether the prompt is sufficient is decided by
    // inputsComplete(), so an empty prompt still yields a request.
    switch (inputs.mode) {
    case Text:
        return GenerationRequest::textToImage(fullPrompt(inputs.prompt, inputs.style), inputs.ratio);
    case Restyle:
        if (inputs.photo.isNull())
            return std::nullopt;
        return GenerationRequest::restyle(Picture::fromImage(inputs.photo), fullPrompt(inputs.prompt, inputs.style));
    case FaceSwap:
        if (inputs.target.isNull() || inputs.face.isNull())
            return std::nullopt;
        return GenerationRequest::faceSwap(Picture::fromImage(inputs.target), Picture::fromImage(inputs.face));
    }
    return std::nullopt;
}

// --- State ---

CatalogStore *CreateModel::catalog() const
{
    return m_catalog;
}

void CreateModel::setCatalog(CatalogStore *store)
{
    if (store == m_catalog)
        return;
    // Otherwise the previous store's switch would go on changing this model.
    if (m_catalog)
        disconnect(m_catalog, nullptr, this, nullptr);
    m_catalog = store;
    if (store)
        connect(store, &CatalogStore::faceSwapEnabledChanged, this, &CreateModel::faceSwapSwitchChanged);
    emit catalogChanged();
    // The new store may have a different switch state, so it is applied at once. Without a store
    // face swap counts as off, and a selected face swap mode falls back to text.
    faceSwapSwitchChanged();
}

generation::Generator *CreateModel::generator() const
{
    return m_generator;
}

void CreateModel::setGenerator(generation::Generator *g)
{
    if (g == m_generator)
        return;
    m_generator = g;
    emit generatorChanged();
}

bool CreateModel::faceSwapEnabled() const
{
    return m_catalog && m_catalog->faceSwapEnabled();
}

void CreateModel::faceSwapSwitchChanged()
{
    // Switched off while selected: back to text to image. The face swap photos stay.
    if (!faceSwapEnabled() && m_inputs.mode == FaceSwap)
        setMode(Text);
    // Sent after the mode has moved, so that listeners reading the new list find the selected mode
    // in it.
    emit offeredModesChanged();
}

void CreateModel::setMode(Mode mode)
{
    if (m_inputs.mode == mode)
        return;
    m_inputs.mode = mode;
    emit modeChanged();
}

QVariantList CreateModel::offeredModesForQml() const
{
    QVariantList list;
    for (Mode mode : offeredModes(faceSwapEnabled()))
        list.append(int(mode));
    return list;
}

void CreateModel::setPrompt(const QString &prompt)
{
    if (m_inputs.prompt == prompt)
        return;
    m_inputs.prompt = prompt;
    emit promptChanged();
}

void CreateModel::setStyle(const QString &style)
{
    if (m_inputs.style == style)
        return;
    m_inputs.style = style;
    emit styleChanged();
}

void CreateModel::setRatio(const QString &ratio)
{
    if (m_inputs.ratio == ratio)
        return;
    m_inputs.ratio = ratio;
    emit ratioChanged();
}

QVariant CreateModel::imageForQml(const QImage &image)
{
    // QML receives a real null for an empty slot and can compare with null, instead of getting an
    // image object without pixels.
    return image.isNull() ? QVariant::fromValue(nullptr) : QVariant::fromValue(image);
}

void CreateModel::setImage(QImage &slot, const QVariant &value)
{
    // A value of another type, including null from QML, becomes a null image and so clears the
    // slot.
    const QImage image = value.metaType() == QMetaType::fromType<QImage>() ? value.value<QImage>() : QImage();
    // Only clearing an empty slot is skipped. Two pictures are not compared, so setting the same
    // one again still emits photosChanged().
    if (slot.isNull() && image.isNull())
        return;
    slot = image;
    emit photosChanged();
}

QString CreateModel::promptPlaceholder() const
{
    return m_inputs.mode == Restyle ? tr("Describe the new look…")
                                    : tr("Describe what you want to see…");
}

QVariant CreateModel::resultForQml() const
{
    return m_result ? QVariant::fromValue(*m_result) : QVariant::fromValue(nullptr);
}

QVariant CreateModel::errorMessageForQml() const
{
    return m_errorMessage ? QVariant(*m_errorMessage) : QVariant::fromValue(nullptr);
}

void CreateModel::setResult(const std::optional<Creation> &result)
{
    if (m_result == result)
        return;
    m_result = result;
    emit resultChanged();
}

void CreateModel::setErrorMessage(const std::optional<QString> &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

void CreateModel::create()
{
    if (!canCreate() || !m_generator)
        return;
    std::optional<GenerationRequest> request = buildRequest(m_inputs);
    if (!request)
        return;
    // Kept apart from the inputs, so that tryAgain() repeats this request even if the user has
    // edited the screen since.
    m_lastRequest = *request;
    tryAgain();
}

void CreateModel::tryAgain()
{
    if (!m_lastRequest || !m_generator)
        return;
    // Each callback touches only its own outcome: a success leaves an earlier error message in
    // place, and a failure leaves the earlier result.
    m_generator->start(
        *m_lastRequest, this, [this](const Creation &creation) { setResult(creation); },
        [this](const QString &message, bool retryable) {
            // Set before the message, so that a handler of errorMessageChanged() reads the flag
            // that belongs to it. An identical message sends no signal, though the flag is still
            // updated.
            m_canTryAgain = retryable;
            setErrorMessage(message);
        });
}

void CreateModel::clearResult()
{
    setResult(std::nullopt);
}

void CreateModel::clearErrorMessage()
{
    setErrorMessage(std::nullopt);
}
