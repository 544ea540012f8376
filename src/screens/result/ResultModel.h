#pragma once
// The rules of the result screen: the creation as the gallery has it now (`current`), its
// picture read from its file, saving to the photo library with its three messages, sharing,
// the favourite, enhance (a new run) and delete.
#include "Creation.h"
#include "GalleryStore.h"
#include "Generator.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariant>
#include <optional>


class ResultModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The Creation the screen was opened with.
    Q_PROPERTY(QVariant creation READ creationForQml WRITE setCreation NOTIFY creationChanged)
    Q_PROPERTY(GalleryStore *gallery READ gallery WRITE setGallery NOTIFY galleryChanged)
    Q_PROPERTY(generation::Generator *generator READ generator WRITE setGenerator NOTIFY generatorChanged)

    // The navigation title: the title the screen was opened with.
    Q_PROPERTY(QString title READ title NOTIFY creationChanged)
    // The gallery's version of the creation, else the one the screen was opened with.
    Q_PROPERTY(QVariant current READ currentForQml NOTIFY currentChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY currentChanged)
    // The picture of `current` (QImage), or null while loading or when the file cannot be read.
    Q_PROPERTY(QVariant picture READ pictureForQml NOTIFY pictureChanged)
    Q_PROPERTY(bool pictureLoading READ pictureLoading NOTIFY pictureChanged)

    // The creation of the last successful enhance, or null.
    Q_PROPERTY(QVariant enhanced READ enhancedForQml NOTIFY enhancedChanged)
    // The notice shown in the dialog (translated, or an error description), or null.
    Q_PROPERTY(QVariant saveMessage READ saveMessageForQml NOTIFY saveMessageChanged)
    Q_PROPERTY(QString saveDetail READ saveDetail NOTIFY saveMessageChanged)
    // "Again" is offered for creations made in this session, whose request the generator knows.
    Q_PROPERTY(bool canRunAgain READ canRunAgain NOTIFY canRunAgainChanged)

public:
    // The picture is decoded no larger than this on its longer side.
    static constexpr int kDisplayMaxSide = 2560;

    explicit ResultModel(QObject *parent = nullptr);

    // The gallery's entry with the same id, else `creation` itself.
    static Creation current(const Creation &creation, const QList<Creation> &creations);
    // The file's bytes when they hold a picture, else nullopt.
    static std::optional<QByteArray> readPicture(const QString &path);

    // Whether "Save" and "Share" copies keep the recipe the picture carries (on unless turned off).
    static inline const QString kIncludeRecipeKey = QStringLiteral("include_prompt_in_saved");
    static bool includesRecipe();
    // The bytes a copy leaving the app gets: the picture as filed, or without any text chunk.
    static QByteArray exportedBytes(const QByteArray &bytes, bool includeRecipe);
    // Where a stripped copy for sharing is written (the app's cache, replaced each time).
    static QString shareCopyPath(const Creation &creation);

    // The notices of a save.
    static QString savedText();
    static QString saveFailedText();
    static QString accessDeniedText();

    QVariant creationForQml() const;
    void setCreation(const QVariant &value);
    void setCreation(const Creation &creation);
    GalleryStore *gallery() const;
    void setGallery(GalleryStore *gallery);
    generation::Generator *generator() const;
    void setGenerator(generation::Generator *generator);

    QString title() const { return m_creation ? m_creation->title : QString(); }
    Creation current() const { return m_current; }
    QVariant currentForQml() const;
    bool isFavorite() const { return m_current.isFavorite; }
    QVariant pictureForQml() const;
    bool pictureLoading() const { return m_pictureLoads > 0; }
    std::optional<Creation> enhanced() const { return m_enhanced; }
    QVariant enhancedForQml() const;
    std::optional<QString> saveMessage() const { return m_saveMessage; }
    QString saveDetail() const { return m_saveDetail; }
    QVariant saveMessageForQml() const;

    // The actions of the tiles, the toolbar and the dialogs.
    Q_INVOKABLE void save();
    // What the share sheet gets: the picture's file (a copy without the recipe when it is not to
    // be included), or nothing when it cannot be read.
    Q_INVOKABLE QVariantList shareItems() const;
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void enhance();
    // The creation's request once more, as a new variation; the result opens like an enhance's.
    Q_INVOKABLE void again();
    bool canRunAgain() const;
    // Deletes `current`, then asks the screen to close (as any deletion of it does).
    Q_INVOKABLE void deleteCurrent();
    Q_INVOKABLE void clearEnhanced();
    Q_INVOKABLE void clearSaveMessage();
    // The share sheet copied the picture: the notice says so.
    Q_INVOKABLE void confirmCopied();

    QString picturePath() const;

signals:
    void creationChanged();
    void canRunAgainChanged();
    void galleryChanged();
    void generatorChanged();
    void currentChanged();
    void pictureChanged();
    void enhancedChanged();
    void saveMessageChanged();
    // The creation is gone (deleted here or anywhere else): pop this screen.
    void dismissRequested();
    // A save finished (whatever its outcome); for tests and the tour.
    void saveFinished();

private:
    void creationsChanged();
    void updateCurrent();
    void loadPicture();
    void setSaveMessage(const std::optional<QString> &message, const QString &detail = {});
    void setEnhanced(const std::optional<Creation> &creation);

    std::optional<Creation> m_creation;
    Creation m_current;
    QPointer<GalleryStore> m_gallery;
    QPointer<generation::Generator> m_generator;
    QImage m_picture;
    QString m_picturePath; // the file the picture was read from
    int m_pictureLoads = 0;
    quint64 m_pictureGeneration = 0;
    std::optional<Creation> m_enhanced;
    std::optional<QString> m_saveMessage;
    QString m_saveDetail; // the notice's second line: where a saved picture went
    bool m_inGallery = false; // the gallery has held the creation since the screen opened
    bool m_dismissed = false;
};
