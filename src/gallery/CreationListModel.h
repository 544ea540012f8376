#pragma once
// The gallery store's creations as an item model for QML grids. It reads the store's
// list directly; the store announces every insert, removal and change through it.
#include <QAbstractListModel>

class GalleryStore;

class CreationListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1, // canonical id text
        TitleRole,
        DateRole,
        IsFavoriteRole,
        FileNameRole, // empty when absent
        FileUrlRole, // the picture's location (GalleryStore::fileURL)
        CreationRole, // the whole Creation gadget
    };
    Q_ENUM(Role)

    explicit CreationListModel(GalleryStore *store);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    friend class GalleryStore;
    const GalleryStore *m_store;
};
