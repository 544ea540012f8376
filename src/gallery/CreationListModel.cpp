/*
 * Maps rows and roles onto the store's list: a row number is the position in creations(), a role
 * picks a field, and nothing is cached between calls. A row therefore means a given creation only
 * while the list keeps its order.
 */
#include "CreationListModel.h"

#include "GalleryStore.h"

CreationListModel::CreationListModel(GalleryStore *store)
    : QAbstractListModel(store)
    , m_store(store)
{
}

int CreationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_store->creations().size());
}

QVariant CreationListModel::data(const QModelIndex &index, int role) const
{
    // Turns away indexes of another model, with a parent or past the end, so that at() below stays
    // within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Creation &c = m_store->creations().at(index.row());
    switch (role) {
    case IdRole:
        return c.idText();
    case Qt::DisplayRole:
    case TitleRole:
        return c.title;
    case DateRole:
        return c.date;
    case IsFavoriteRole:
        return c.isFavorite;
    case FileNameRole:
        return c.fileNameText();
    case FileUrlRole:
        return m_store->fileURL(c);
    case CreationRole:
        return QVariant::fromValue(c);
    default:
        return {};
    }
}

QHash<int, QByteArray> CreationListModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {TitleRole, "title"},
        {DateRole, "date"},
        {IsFavoriteRole, "isFavorite"},
        {FileNameRole, "fileName"},
        {FileUrlRole, "fileUrl"},
        {CreationRole, "creation"},
    };
}
