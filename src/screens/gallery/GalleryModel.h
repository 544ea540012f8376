#pragma once
// What the gallery screen shows and does: the store's creations (newest first), only the
// favourites when `favoritesOnly`, and the selection mode with its bulk delete. A proxy of the
// store's item model, so the grid hears of single inserts, removals and favourite changes.
#include <QPointer>
#include <QQmlEngine>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>

#include "GalleryStore.h"

class GalleryModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    // The app's GalleryStore.
    Q_PROPERTY(GalleryStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool favoritesOnly READ favoritesOnly WRITE setFavoritesOnly NOTIFY favoritesOnlyChanged)
    Q_PROPERTY(bool isSelecting READ isSelecting WRITE setSelecting NOTIFY isSelectingChanged)
    // Ids of the selected creations.
    Q_PROPERTY(QStringList selection READ selectionList NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // The number of visible creations.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Extra role beside the store's: "isSelected".
    enum Role { IsSelectedRole = Qt::UserRole + 100 };

    explicit GalleryModel(QObject *parent = nullptr);

    GalleryStore *store() const { return m_store; }
    void setStore(GalleryStore *store);
    bool favoritesOnly() const { return m_favoritesOnly; }
    void setFavoritesOnly(bool on);
    bool isSelecting() const { return m_selecting; }
    // Entering or leaving the mode starts from an empty selection.
    void setSelecting(bool on);
    QStringList selectionList() const;
    int selectedCount() const { return int(m_selection.size()); }
    int count() const { return rowCount(); }

    Q_INVOKABLE void toggleSelection(const QString &id);
    Q_INVOKABLE bool isSelected(const QString &id) const { return m_selection.contains(id); }
    // Deletes every selected creation, in the store's order, then leaves the selection mode.
    Q_INVOKABLE void deleteSelected();
    // The creation at a visible row (a Creation gadget), for pushing its result screen.
    Q_INVOKABLE QVariant creationAt(int row) const;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void storeChanged();
    void favoritesOnlyChanged();
    void isSelectingChanged();
    void selectionChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void clearSelection();
    void notifySelected(const QString &id);
    void updateCount();

    QPointer<GalleryStore> m_store;
    bool m_favoritesOnly = false;
    bool m_selecting = false;
    QSet<QString> m_selection;
    int m_lastCount = 0;
    bool m_refiltering = false;
};
