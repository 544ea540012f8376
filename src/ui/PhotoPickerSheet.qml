import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Lumora

// The app's photo picker: a sheet with the user's pictures, newest first, three to a row. A tap
// on a picture hands it to `picked`; "Browse…" asks for one in any folder through the desktop's
// file dialog (`browseRequested`). The pictures are read again each time the sheet opens.
Cover {
    id: sheet
    // The sheet's title (translated text): the photo slot's caption.
    property string title
    // The folders read; empty means the user's standard picture folders.
    property alias folders: library.folders
    readonly property alias library: library

    signal picked(url fileUrl)
    signal browseRequested()

    function choose(fileUrl) {
        picked(fileUrl)
        close()
    }
    function browse() {
        close()
        browseRequested()
    }

    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    x: 0
    y: parent ? 10 : 0
    width: parent ? parent.width : 0
    height: parent ? parent.height - 10 : 0
    padding: 0

    onAboutToShow: library.refresh()

    PictureLibrary {
        id: library
    }

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; to: 10; duration: 320; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: sheet.parent ? sheet.parent.height : 0; duration: 240; easing.type: Easing.InCubic }
    }
    background: Rectangle {
        color: Theme.background
        radius: 12
    }

    // Created at once, as its ids require; a template with no style has no default to skip.
    contentItem: Beneath { // qmllint disable deferred-property-id
        covered: Covers.isCovered(sheet)

        Item {
            id: bar
            width: parent.width
            height: 52
            BarButton {
                objectName: "pickerCancel"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Cancel")
                onClicked: sheet.close()
            }
            AppText {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 200)
                text: sheet.title
                textStyle: "headline"
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            BarButton {
                objectName: "pickerBrowse"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Browse…")
                onClicked: sheet.browse()
            }
        }

        GridView {
            id: grid
            objectName: "pickerGrid"
            visible: library.count > 0
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            x: 2
            width: parent.width - 2
            cellWidth: width / 3 - 0.01
            cellHeight: cellWidth
            clip: true
            cacheBuffer: Math.round(cellHeight * 2)
            boundsBehavior: Flickable.DragOverBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            model: library

            delegate: Item {
                id: cell
                required property url fileUrl
                required property string fileName
                // The cell's square.
                readonly property real side: Math.max(10, width - 2)
                width: (GridView.view as GridView).cellWidth
                height: (GridView.view as GridView).cellHeight

                Rectangle {
                    width: cell.side
                    height: cell.side
                    color: Theme.surface
                    clip: true
                    opacity: tap.pressed ? 0.7 : 1
                    ThumbnailImage {
                        anchors.fill: parent
                        source: cell.fileUrl
                    }
                    // A cell hands its picture to the sheet, which Qt 6.4's qmllint cannot see as its
                    // document.
                    // qmllint disable unqualified
                    TapHandler {
                        id: tap
                        onTapped: sheet.choose(cell.fileUrl)
                    }
                    Pressable {
                        objectName: "pickerCell"
                        name: cell.fileName
                        onActivated: sheet.choose(cell.fileUrl)
                    }
                    // qmllint enable unqualified
                }
            }
        }

        Column {
            objectName: "pickerEmpty"
            visible: library.count === 0 && !library.scanning
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            EmptyStateView {
                width: parent.width
                height: Math.min(implicitHeight + 80, parent.height - browseButton.height - 40)
                title: qsTr("No pictures found")
                icon: "photo.on.rectangle"
                message: qsTr("Pictures in your Pictures, Desktop and Downloads folders show up here. Browse to pick one from anywhere else.")
            }
            PrimaryButton {
                id: browseButton
                x: 40
                width: parent.width - 80
                symbol: "folder"
                text: qsTr("Browse…")
                onClicked: sheet.browse()
            }
        }
    }
}
