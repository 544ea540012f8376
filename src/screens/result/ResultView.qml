import QtQuick
import QtQuick.Controls
import Lumora

// One creation, full width, with what can be done with it: save to the photo library, share,
// favourite, enhance (pushes a new result screen) and delete (with confirmation). Pushed onto a
// StackView with `creation` (a Creation).
Item {
    id: page
    property var creation
    // What the full-screen viewer pages through: an object with `count` and `creationAt(i)` (the
    // gallery grid), or null for the whole gallery.
    property var pagingList: null
    readonly property alias model: result
    readonly property alias viewer: viewer
    readonly property alias infoSheet: info
    property bool showShare: false
    property bool confirmDelete: false
    property bool comparing: false
    // From the file's header: the picture's shape before it is decoded.
    readonly property size pictureSize: result.current ? GalleryStore.pictureSize(result.current) : Qt.size(0, 0)
    readonly property url sourceUrl: result.current ? GalleryStore.sourceURL(result.current) : ""

    function openViewer() {
        if (pagingList) {
            for (let k = 0; k < pagingList.count; ++k) {
                const c = pagingList.creationAt(k)
                if (c && c.id === result.current.id) {
                    viewer.show(pagingList, k)
                    return
                }
            }
        }
        const all = GalleryStore.creations
        let at = -1
        for (let i = 0; i < all.length; ++i) {
            if (all[i].id === result.current.id) {
                at = i
                break
            }
        }
        if (at >= 0)
            viewer.show(viewer.listOf(all), at)
        else
            viewer.show(viewer.listOf([result.current]), 0)
    }

    ResultModel {
        id: result
        objectName: "resultModel"
        creation: page.creation
        gallery: GalleryStore
        generator: Generator
        onEnhancedChanged: if (enhanced !== null) page.showEnhanced(enhanced)
        onDismissRequested: page.dismiss()
    }

    function dismiss() {
        const stack = StackView.view
        if (stack && StackView.index > 0)
            stack.pop(stack.get(StackView.index - 1))
    }
    // The enhanced picture gets a result screen of its own (by URL: a type cannot hold itself).
    function showEnhanced(creation) {
        const stack = StackView.view
        if (stack)
            stack.push(Qt.resolvedUrl("ResultView.qml"), { creation: creation, pagingList: page.pagingList })
    }
    // Back on top: whatever was pushed from here is gone.
    StackView.onActivated: result.clearEnhanced()

    Beneath {
        // Hidden from input and assistive technology while the overlay is up.
        anchors.fill: parent
        covered: overlay.visible

        Rectangle {
            anchors.fill: parent
            color: Theme.background
        }

        Flickable {
            id: scroller
            objectName: "resultScroll"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: bar.height
            anchors.bottom: parent.bottom
            contentWidth: width
            // The content, its padding, and 90 points to scroll past at the bottom.
            contentHeight: content.implicitHeight + 32 + 90
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Column {
                id: content
                x: 16
                y: 16
                width: scroller.width - 32
                spacing: 20

            Item {
                id: pictureArea
                objectName: "resultPictureArea"
                width: parent.width
                // The picture's shape comes from its file's header, before anything is decoded,
                // so nothing moves when the picture arrives; nothing when the file is unreadable.
                readonly property size shape: picture.hasImage ? picture.imageSize : page.pictureSize
                height: shape.width > 0 && shape.height > 0 ? width * shape.height / shape.width : 0
                visible: height > 0

                Rectangle {
                    anchors.fill: parent
                    radius: 20
                    color: Theme.surface
                    visible: !picture.hasImage
                }
                PhotoSlotPicture {
                    id: picture
                    objectName: "resultPicture"
                    anchors.fill: parent
                    visible: hasImage && !page.comparing
                    image: result.picture
                    fillMode: PhotoSlotPicture.Fit
                    radius: 20
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("Open full screen")
                    Accessible.onPressAction: page.openViewer()
                    TapHandler {
                        objectName: "pictureTap"
                        // Exclusive, so that a tap the buttons over the picture took is not also its own.
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: page.openViewer()
                    }
                }
                BeforeAfterView {
                    objectName: "resultComparison"
                    anchors.fill: parent
                    visible: page.comparing
                    afterUrl: page.comparing ? GalleryStore.fileURL(result.current) : ""
                    beforeUrl: page.comparing ? page.sourceUrl : ""
                    shown: page.comparing
                    radius: 20
                    cornerColor: Theme.background
                }
                Row {
                    // Bottom corner: the comparison's labels sit along the top edge.
                    anchors.bottom: parent.bottom
                    anchors.right: parent.right
                    anchors.margins: 10
                    spacing: 8
                    ViewerButton {
                        objectName: "compareButton"
                        visible: page.sourceUrl != ""
                        symbol: "circle.lefthalf.filled"
                        title: qsTr("Compare with the original")
                        checked: page.comparing
                        onClicked: page.comparing = !page.comparing
                    }
                    ViewerButton {
                        objectName: "infoButton"
                        symbol: "info.circle"
                        title: qsTr("How it was made")
                        onClicked: info.show(result.current)
                    }
                }
                }

                Row {
                    id: tiles
                    width: parent.width
                    spacing: 12
                    readonly property real tileWidth: (width - 3 * spacing) / 4

                    ActionTile {
                        objectName: "saveTile"
                        width: tiles.tileWidth
                        symbol: "square.and.arrow.down"
                        title: qsTr("Save")
                        onClicked: result.save()
                    }
                    ActionTile {
                        objectName: "shareTile"
                        width: tiles.tileWidth
                        symbol: "square.and.arrow.up"
                        title: qsTr("Share")
                        onClicked: page.showShare = true
                    }
                    ActionTile {
                        objectName: "favoriteTile"
                        width: tiles.tileWidth
                        symbol: result.isFavorite ? "heart.fill" : "heart"
                        title: result.isFavorite ? qsTr("Saved") : qsTr("Favorite")
                        onClicked: result.toggleFavorite()
                    }
                    ActionTile {
                        objectName: "enhanceTile"
                        width: tiles.tileWidth
                        symbol: "wand.and.stars"
                        title: qsTr("Enhance")
                        onClicked: result.enhance()
                    }
                }

                // Made in this session: the same request once more, for another picture.
                ActionTile {
                    objectName: "againTile"
                    visible: result.canRunAgain
                    width: parent.width
                    symbol: "arrow.triangle.2.circlepath"
                    title: qsTr("Again")
                    onClicked: result.again()
                }
            }
        }
    }

    ViewerView {
        id: viewer
        objectName: "viewer"
        onDetailsRequested: creation => {
            // This screen already shows that one; another gets its own result screen.
            if (creation && creation.id !== result.current.id && page.StackView.view)
                page.StackView.view.push(Qt.resolvedUrl("ResultView.qml"), { creation: creation, pagingList: page.pagingList })
        }
    }
    RecipeSheet {
        id: info
        objectName: "infoSheet"
    }

    GeneratingOverlay {
        id: overlay
        objectName: "generatingOverlay"
        visible: Generator.isRunning
        stage: Generator.stage
        progress: Generator.progress
        readsPhoto: Generator.readsPhoto
        cancellable: true
        onCancelRequested: Generator.cancel()
    }

    // Over the overlay, which lies behind the bars: Back stays usable during a run, and the run
    // goes on (and is filed) when the user leaves.
    ScreenBar {
        id: bar
        objectName: "resultBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: result.title
        showsBack: page.StackView.view !== null && page.StackView.index > 0
        onBack: page.StackView.view.pop()

        Symbol {
            objectName: "deleteButton"
            name: "trash"
            size: 20
            color: Theme.destructive
            // Not while a run covers the screen: only Back stays in reach.
            enabled: !overlay.visible
            opacity: enabled ? 1 : 0.35
            MouseArea {
                anchors.fill: parent
                anchors.margins: -10
                onClicked: page.confirmDelete = true
            }
            Pressable {
                anchors.margins: -4
                name: qsTr("Delete")
                radius: 8
                onActivated: page.confirmDelete = true
            }
        }
    }

    onShowShareChanged: {
        if (showShare) {
            share.items = result.shareItems()
            share.open()
        }
    }
    ShareSheet {
        id: share
        objectName: "shareSheet"
        // The medium detent: about half the window.
        height: parent ? Math.max(implicitHeight, parent.height / 2) : implicitHeight
        onClosed: {
            page.showShare = false
            // The sheet's own "Copied" passes with it: the notice confirms it where it stays.
            if (outcome === "copied")
                result.confirmCopied()
        }
    }

    AppDialog {
        objectName: "deleteDialog"
        title: qsTr("Delete this image?")
        message: qsTr("It will be removed from your gallery. Copies saved to Photos stay.")
        icon: "trash.fill"
        isPresented: page.confirmDelete
        onDismissRequested: page.confirmDelete = false
        actions: [deleteAction, cancelAction]
    }
    DialogAction {
        id: deleteAction
        title: qsTr("Delete")
        role: DialogAction.Destructive
        onTriggered: result.deleteCurrent()
    }
    DialogAction {
        id: cancelAction
        title: qsTr("Cancel")
        role: DialogAction.Cancel
    }

    AppDialog {
        objectName: "noticeDialog"
        title: result.saveMessage !== null ? result.saveMessage : ""
        message: result.saveDetail
        isPresented: Presence.isPresent(result.saveMessage)
        onDismissRequested: result.clearSaveMessage()
        actions: [okAction]
    }
    DialogAction {
        id: okAction
        title: qsTr("OK")
        role: DialogAction.Cancel
    }
}
