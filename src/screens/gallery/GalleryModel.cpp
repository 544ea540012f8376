/*
 * Narrows the store's item model to the rows the gallery shows and adds a selection as one extra
 * role. The selection is a set of ids rather than rows, so filtering or reordering does not
 * disturb it. The source model knows nothing of the selection, so each change to the set is
 * followed by a hand-made dataChanged, after which views read the new state back through data().
 * The visible count is remembered and announced when it differs.
 */
#include "GalleryModel.h"

#include "CreationListModel.h"
#include "GalleryStore.h"

GalleryModel::GalleryModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    const auto recount = [this] {
        if (!m_refiltering)
            updateCount();
    };
    connect(this, &QAbstractItemModel::rowsInserted, this, recount);
    connect(this, &QAbstractItemModel::rowsRemoved, this, recount);
    connect(this, &QAbstractItemModel::modelReset, this, recount);
    connect(this, &QAbstractItemModel::layoutChanged, this, recount);
}

void GalleryModel::setStore(GalleryStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    // Attaching the source resets the proxy, so a changed count is announced before storeChanged.
    setSourceModel(store ? store->model() : nullptr);
    emit storeChanged();
}

void GalleryModel::setFavoritesOnly(bool on)
{
    if (m_favoritesOnly == on)
        return;
    m_favoritesOnly = on;
    // Rows go in several runs; the count is announced once, at the end.
    m_refiltering = true;
    // With six rows and favourites at 1 and 4, rows 5, 2-3 and 0 leave as three removals, yet
    // countChanged fires once, from 6 to 2.
    invalidateRowsFilter();
    m_refiltering = false;
    updateCount();
    emit favoritesOnlyChanged();
}

void GalleryModel::setSelecting(bool on)
{
    if (m_selecting == on)
        return;
    clearSelection();
    m_selecting = on;
    emit isSelectingChanged();
}

QStringList GalleryModel::selectionList() const
{
    QStringList ids(m_selection.cbegin(), m_selection.cend());
    // A QSet has no stable order; sorting gives the same list for the same selection.
    ids.sort();
    return ids;
}

void GalleryModel::toggleSelection(const QString &id)
{
    // remove() reports whether the id was there, so one call both tests and deselects.
    if (!m_selection.remove(id))
        m_selection.insert(id);
    notifySelected(id);
    emit selectionChanged();
}

void GalleryModel::deleteSelected()
{
    if (m_store) {
        // A snapshot: each delete changes the store's list.
        const QList<Creation> creations = m_store->creations();
        // Walks the store's list rather than the visible rows, so a selected creation hidden by
        // the favourites filter is deleted too.
        for (const Creation &creation : creations) {
            if (m_selection.contains(creation.idText()))
                m_store->deleteCreation(creation);
        }
    }
    clearSelection();
    if (m_selecting) {
        m_selecting = false;
        emit isSelectingChanged();
    }
}

void GalleryModel::updateCount()
{
    if (m_lastCount == rowCount())
        return;
    m_lastCount = rowCount();
    emit countChanged();
}

QVariant GalleryModel::creationAt(int row) const
{
    return data(index(row, 0), CreationListModel::CreationRole);
}

void GalleryModel::clearSelection()
{
    if (m_selection.isEmpty())
        return;
    // The set is emptied before any signal, so views that ask back already read "not selected".
    // One id updates one row; more update the whole range in a single signal.
    const QSet<QString> was = std::exchange(m_selection, {});
    if (was.size() == 1) {
        notifySelected(*was.cbegin());
    } else if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {IsSelectedRole});
    }
    emit selectionChanged();
}

void GalleryModel::notifySelected(const QString &id)
{
    // Linear search; an id whose row is filtered out matches nothing and emits nothing.
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex i = index(row, 0);
        if (QSortFilterProxyModel::data(i, CreationListModel::IdRole).toString() == id) {
            emit dataChanged(i, i, {IsSelectedRole});
            return;
        }
    }
}

QVariant GalleryModel::data(const QModelIndex &index, int role) const
{
    if (role == IsSelectedRole)
        return m_selection.contains(QSortFilterProxyModel::data(index, CreationListModel::IdRole).toString());
    return QSortFilterProxyModel::data(index, role);
}

QHash<int, QByteArray> GalleryModel::roleNames() const
{
    QHash<int, QByteArray> names = QSortFilterProxyModel::roleNames();
    names.insert(IsSelectedRole, "isSelected");
    return names;
}

bool GalleryModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_favoritesOnly)
        return true;
    // Reads the source model directly, because sourceRow is a row there and may have no row in
    // this proxy.
    const QModelIndex i = sourceModel()->index(sourceRow, 0, sourceParent);
    return sourceModel()->data(i, CreationListModel::IsFavoriteRole).toBool();
}
