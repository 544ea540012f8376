#pragma once
// One saved result of the gallery. A plain value; QML reads it as a gadget.
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <optional>

struct Creation
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(bool isFavorite MEMBER isFavorite)
    // Empty text when the creation has no file name of its own.
    Q_PROPERTY(QString fileName READ fileNameText)

public:
    QUuid id;
    QString title;
    QDateTime date;
    bool isFavorite = false;
    // Only creations taken over from the previous version carry one.
    std::optional<QString> fileName;
    // The generation request it came from (canonical UUID text); filing is idempotent by it.
    std::optional<QString> requestId;

    // Canonical form: upper-case, 8-4-4-4-12 with hyphens, no braces.
    QString idText() const;
    QString fileNameText() const { return fileName.value_or(QString()); }

    friend bool operator==(const Creation &a, const Creation &b)
    {
        return a.id == b.id && a.title == b.title && a.date == b.date && a.isFavorite == b.isFavorite
            && a.fileName == b.fileName && a.requestId == b.requestId;
    }
    friend bool operator!=(const Creation &a, const Creation &b) { return !(a == b); }
};

size_t qHash(const Creation &creation, size_t seed = 0) noexcept;

// Canonical upper-case text of a UUID, the form the index and the file names use.
QString canonicalUuidText(const QUuid &id);

Q_DECLARE_METATYPE(Creation)
