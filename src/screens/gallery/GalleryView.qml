import QtQuick
import QtQuick.Controls
import Lumora

// The gallery tab: the user's creations in a three-column grid, newest first, with a filter for
// favourites, a selection mode for deleting several at once, and each creation's result screen.
Item {
    id: view
    readonly property alias model: gallery
    readonly property alias stack: stack
    readonly property alias viewer: viewer
    property bool confirmDelete: false

    GalleryModel {
        id: gallery
        objectName: "galleryModel"
        store: GalleryStore
    }

    function openCreation(creation) {
        stack.push(resultComponent, { creation: creation })
    }

    Component {
        id: resultComponent
        // Its picture opens full screen, paging through the grid as it is shown.
        ResultView { pagingList: gallery } // qmllint disable unqualified
    }

    // Full screen over the grid, paging through it; "More" leads to the result screen.
    ViewerView {
        id: viewer
        objectName: "viewer"
        onDetailsRequested: creation => view.openCreation(creation)
    }

    StackView {
        id: stack
        objectName: "galleryStack"
        anchors.fill: parent
        initialItem: rootPage
    }

    AppDialog {
        objectName: "deleteDialog"
        title: qsTr("Delete %n image(s)?", "", gallery.selectedCount)
        message: qsTr("They will be removed from your gallery. Copies saved to Photos stay.")
        icon: "trash.fill"
        isPresented: view.confirmDelete
        onDismissRequested: view.confirmDelete = false
        actions: [
            DialogAction {
                title: qsTr("Delete")
                role: DialogAction.Destructive
                action: function() { gallery.deleteSelected() }
            },
            DialogAction {
                title: qsTr("Cancel")
                role: DialogAction.Cancel
            }
        ]
    }

    // The first page: an item of this document rather than a component, so that its bindings
    // share the document's ids.
    Item {
        id: rootPage
        Item {
            anchors.fill: parent
            objectName: "galleryRoot"

            Rectangle {
                anchors.fill: parent
                color: Theme.background
            }

            NavigationBar {
                id: bar
                objectName: "galleryBar"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                title: qsTr("My Art")
                titleShown: gallery.count > 0 && grid.headerItem !== null
                            && grid.contentY > grid.headerItem.y + grid.headerItem.height - 8
                z: 1
                leading: [
                    BarButton {
                        objectName: "selectButton"
                        visible: !gallery.isSelecting && gallery.count > 0
                        text: qsTr("Select")
                        onClicked: gallery.isSelecting = true
                    },
                    BarButton {
                        objectName: "cancelButton"
                        visible: gallery.isSelecting
                        text: qsTr("Cancel")
                        onClicked: gallery.isSelecting = false
                    }
                ]
                trailing: [
                    BarButton {
                        objectName: "favoritesButton"
                        visible: !gallery.isSelecting
                        symbol: gallery.favoritesOnly ? "heart.fill" : "heart"
                        accessibleName: qsTr("Favorites")
                        checkable: true
                        checked: gallery.favoritesOnly
                        onClicked: gallery.favoritesOnly = !gallery.favoritesOnly
                    },
                    BarButton {
                        objectName: "deleteButton"
                        visible: gallery.isSelecting
                        symbol: "trash"
                        text: qsTr("Delete (%1)").arg(gallery.selectedCount)
                        tint: Theme.destructive
                        isEnabled: gallery.selectedCount > 0
                        onClicked: view.confirmDelete = true
                    }
                ]
            }

            GridView {
                id: grid
                objectName: "galleryGrid"
                visible: gallery.count > 0
                anchors.top: bar.bottom
                anchors.bottom: parent.bottom
                x: 4
                width: parent.width - 4
                // Three equal columns with 4 points between them and around them: each cell is a
                // third of the width less the left margin, its square 4 points smaller. A hair
                // under the third, or rounding can leave the grid room for two columns only.
                cellWidth: width / 3 - 0.01
                cellHeight: cellWidth
                topMargin: 4
                bottomMargin: 4
                cacheBuffer: Math.round(cellHeight * 2)
                boundsBehavior: Flickable.DragOverBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                model: gallery

                header: Item {
                    width: GridView.view.width
                    height: title.height + 8
                    AppText {
                        id: title
                        x: 12
                        y: -4
                        width: parent.width - 24
                        text: qsTr("My Art")
                        textStyle: "largeTitle"
                        weight: Font.Bold
                    }
                }

                delegate: Item {
                    id: cell
                    required property int index
                    required property string id
                    required property url fileUrl
                    required property bool isFavorite
                    required property bool isSelected
                    required property string title
                    // The cell's square.
                    readonly property real side: Math.max(10, width - 4)
                    objectName: "cell_" + index
                    width: (GridView.view as GridView).cellWidth
                    height: (GridView.view as GridView).cellHeight

                    // The cell reads the gallery's selection and opens the viewer, neither of which
                    // Qt 6.4's qmllint can see as the delegate's document.
                    // qmllint disable unqualified
                    GalleryThumbnail {
                        objectName: "thumbnail"
                        width: cell.side
                        height: cell.side
                        fileUrl: cell.fileUrl
                        isFavorite: cell.isFavorite
                        opacity: gallery.isSelecting && cell.isSelected ? 0.75 : tap.pressed ? 0.8 : 1
                    }

                    Rectangle {
                        // Under the white ring, a dark disc: the mark shows on any picture, a
                        // white one too.
                        objectName: "selectionMarkDisc"
                        visible: gallery.isSelecting && !cell.isSelected
                        anchors.centerIn: mark
                        width: mark.size * 0.92
                        height: width
                        radius: width / 2
                        color: Qt.rgba(0, 0, 0, 0.4)
                    }
                    Symbol {
                        // The mark's shadow.
                        visible: gallery.isSelecting
                        anchors.centerIn: mark
                        name: mark.name
                        size: mark.size + 2
                        color: Qt.rgba(0, 0, 0, 0.33)
                    }
                    Symbol {
                        id: mark
                        objectName: "selectionMark"
                        visible: gallery.isSelecting
                        x: cell.side - width - 6
                        y: cell.side - height - 6
                        name: cell.isSelected ? "checkmark.circle.fill" : "circle"
                        size: Theme.fontSize("title3")
                        color: cell.isSelected ? Theme.accent : "white"
                    }

                    function activate() {
                        if (gallery.isSelecting)
                            gallery.toggleSelection(cell.id)
                        else
                            view.openCreation(gallery.creationAt(cell.index))
                    }
                    TapHandler {
                        id: tap
                        onTapped: cell.activate()
                    }
                    Pressable {
                        width: cell.side
                        height: cell.side
                        anchors.fill: undefined
                        role: gallery.isSelecting ? Accessible.CheckBox : Accessible.Button
                        name: cell.title !== "" ? cell.title : qsTr("Image")
                        description: cell.isFavorite ? qsTr("Favorite") : ""
                        checkable: gallery.isSelecting
                        checked: gallery.isSelecting && cell.isSelected
                        selected: gallery.isSelecting && cell.isSelected
                        onActivated: cell.activate()
                    }
                    // qmllint enable unqualified
                }
            }

            AppText {
                id: emptyTitle
                visible: gallery.count === 0
                anchors.top: bar.bottom
                x: 16
                width: parent.width - 32
                text: qsTr("My Art")
                textStyle: "largeTitle"
                weight: Font.Bold
            }
            EmptyStateView {
                objectName: "emptyState"
                visible: gallery.count === 0
                anchors.top: emptyTitle.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                title: gallery.favoritesOnly ? qsTr("No favorites yet")
                                             : qsTr("Nothing here yet")
                icon: gallery.favoritesOnly ? "heart" : "photo.stack"
                message: gallery.favoritesOnly ? qsTr("Tap the heart on an image to keep it here.")
                                               : qsTr("Your creations are saved here on your device.")
            }
        }
    }
}
