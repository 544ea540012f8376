#pragma once
// What made a creation, carried inside its PNG as text chunks: the standard keywords
// "Title", "Description", "Software" and "Creation Time", and one chunk ("Lumora Recipe")
// holding the request as JSON. Other programs show the standard ones; the app reads all.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace gallery {

struct Recipe
{
    QString title;
    QString description;
    QString software;
    QDateTime created;
    // The request, as the JSON chunk holds it; empty text for what the request has not.
    QString mode;
    QString templateId;
    QString option;
    QString text;
    QString prompt;
    QString aspectRatio;
    QString requestId;

    bool isEmpty() const;
    QJsonObject requestJson() const;
    // Values of the wrong type read as empty; unknown keys are ignored.
    void setRequestJson(const QJsonObject &json);
    bool operator==(const Recipe &other) const = default;
};

inline const QString kRecipeKeyword = QStringLiteral("Lumora Recipe");

// `png` with the recipe's chunks right after the header (any earlier text chunks of the
// same keywords are dropped). Bytes that are not a PNG are returned unchanged.
QByteArray withRecipe(const QByteArray &png, const Recipe &recipe);
// `png` without any text chunk (tEXt, zTXt, iTXt); other bytes unchanged.
QByteArray withoutText(const QByteArray &png);
// The recipe of a PNG held in memory or in a file: only the chunks before the picture data
// are read. nullopt when the bytes are no PNG or carry none of the keywords; a damaged chunk
// or JSON leaves its fields empty.
std::optional<Recipe> readRecipe(const QByteArray &png);
std::optional<Recipe> readRecipeFile(const QString &path);

}
