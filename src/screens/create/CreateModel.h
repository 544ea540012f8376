#pragma once
// The rules of the create screen: its three modes (face swap only while the remote switch is
// on), the styles table, the aspect ratios, the full prompt, when Create is possible per mode,
// and the request each mode sends. Inputs are shared across modes and kept across runs.
#include "Creation.h"
#include "CatalogStore.h"
#include "Generator.h"
#include "GenerationRequest.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>
#include <optional>
#include <utility>


class CreateModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CatalogStore *catalog READ catalog WRITE setCatalog NOTIFY catalogChanged)
    Q_PROPERTY(generation::Generator *generator READ generator WRITE setGenerator NOTIFY generatorChanged)

    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    // The modes offered, in order (Mode values).
    Q_PROPERTY(QVariantList offeredModes READ offeredModesForQml NOTIFY offeredModesChanged)
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY promptChanged)
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY styleChanged)
    Q_PROPERTY(QString ratio READ ratio WRITE setRatio NOTIFY ratioChanged)
    // Pictures (QImage) or null.
    Q_PROPERTY(QVariant photo READ photoForQml WRITE setPhotoFromQml NOTIFY photosChanged)
    Q_PROPERTY(QVariant target READ targetForQml WRITE setTargetFromQml NOTIFY photosChanged)
    Q_PROPERTY(QVariant face READ faceForQml WRITE setFaceFromQml NOTIFY photosChanged)

    Q_PROPERTY(QStringList styleNames READ styleNames CONSTANT)
    // Style name -> its translated title.
    Q_PROPERTY(QVariantMap styleTitles READ styleTitles CONSTANT)
    Q_PROPERTY(QStringList aspectRatios READ aspectRatios CONSTANT)
    // Per mode.
    Q_PROPERTY(QString promptPlaceholder READ promptPlaceholder NOTIFY modeChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY readinessChanged)

    Q_PROPERTY(QVariant result READ resultForQml NOTIFY resultChanged)
    Q_PROPERTY(QVariant errorMessage READ errorMessageForQml NOTIFY errorMessageChanged)
    // Whether the failure shown can be got past by running the same request again.
    Q_PROPERTY(bool canTryAgain READ canTryAgain NOTIFY errorMessageChanged)

public:
    enum Mode { Text, Restyle, FaceSwap };
    Q_ENUM(Mode)

    struct Inputs {
        Mode mode = Text;
        QString prompt;
        QString style = QStringLiteral("None");
        QString ratio = QStringLiteral("1:1");
        QImage photo;
        QImage target;
        QImage face;
    };

    explicit CreateModel(QObject *parent = nullptr);

    // --- Rules ---
    // The segment title of a mode: "Text to Image", "Restyle", "Face Swap", translated.
    Q_INVOKABLE static QString modeTitle(int mode);
    static QList<Mode> offeredModes(bool faceSwapEnabled);
    // Style name -> text appended to the prompt, in display order; built once.
    static const QList<std::pair<QString, QString>> &styles();
    static QStringList styleNames();
    static QVariantMap styleTitles();
    // A name outside the table appends nothing.
    static QString styleText(const QString &style);
    static QStringList aspectRatios();
    // The prompt trimmed of white space and line breaks, then the style's text, joined by ", ".
    static QString fullPrompt(const QString &prompt, const QString &style);
    static bool inputsComplete(const Inputs &inputs);
    // nullopt when the mode's photos are missing.
    static std::optional<GenerationRequest> buildRequest(const Inputs &inputs);

    // --- State ---
    CatalogStore *catalog() const;
    void setCatalog(CatalogStore *catalog);
    generation::Generator *generator() const;
    void setGenerator(generation::Generator *generator);

    Mode mode() const { return m_inputs.mode; }
    void setMode(Mode mode);
    QVariantList offeredModesForQml() const;
    QString prompt() const { return m_inputs.prompt; }
    void setPrompt(const QString &prompt);
    QString style() const { return m_inputs.style; }
    void setStyle(const QString &style);
    QString ratio() const { return m_inputs.ratio; }
    void setRatio(const QString &ratio);
    QVariant photoForQml() const { return imageForQml(m_inputs.photo); }
    QVariant targetForQml() const { return imageForQml(m_inputs.target); }
    QVariant faceForQml() const { return imageForQml(m_inputs.face); }
    void setPhotoFromQml(const QVariant &v) { setImage(m_inputs.photo, v); }
    void setTargetFromQml(const QVariant &v) { setImage(m_inputs.target, v); }
    void setFaceFromQml(const QVariant &v) { setImage(m_inputs.face, v); }
    const Inputs &inputs() const { return m_inputs; }
    QString promptPlaceholder() const;
    bool canCreate() const { return inputsComplete(m_inputs); }

    std::optional<Creation> result() const { return m_result; }
    QVariant resultForQml() const;
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    bool canTryAgain() const { return m_errorMessage && m_canTryAgain; }
    QVariant errorMessageForQml() const;

    // Starts a run for the selected mode (only while canCreate).
    Q_INVOKABLE void create();
    // The failure dialog's "Try Again": the last request once more, with the same photos.
    Q_INVOKABLE void tryAgain();
    Q_INVOKABLE void clearResult();
    Q_INVOKABLE void clearErrorMessage();

signals:
    void catalogChanged();
    void generatorChanged();
    void modeChanged();
    void offeredModesChanged();
    void promptChanged();
    void styleChanged();
    void ratioChanged();
    void photosChanged();
    void readinessChanged();
    void resultChanged();
    void errorMessageChanged();

private:
    static QVariant imageForQml(const QImage &image);
    void setImage(QImage &slot, const QVariant &value);
    bool faceSwapEnabled() const;
    void faceSwapSwitchChanged();
    void setResult(const std::optional<Creation> &result);
    void setErrorMessage(const std::optional<QString> &message);

    QPointer<CatalogStore> m_catalog;
    QPointer<generation::Generator> m_generator;
    std::optional<GenerationRequest> m_lastRequest;
    Inputs m_inputs;
    std::optional<Creation> m_result;
    std::optional<QString> m_errorMessage;
    bool m_canTryAgain = false;
};
