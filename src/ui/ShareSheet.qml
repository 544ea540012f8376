import QtCore
import QtQuick
import Lumora
import QtQuick.Dialogs
import QtQuick.Templates as T

// The desktop share sheet for a list of items (pictures, files, links, texts), handed over
// unchanged: copy to the clipboard, save the picture as a file, or open it with the default
// application. The presenting screen opens it with open() and may listen to `finished`.
T.Popup {
    id: sheet
    property var items: []
    readonly property bool hasPicture: ShareActions.hasPicture(items)
    // What the last activity did: "", "copied", "saved", "opened" or "failed".
    property string outcome: ""

    signal finished(string outcome)

    parent: T.Overlay.overlay
    modal: true
    dim: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    x: 0
    y: parent ? parent.height - height : 0
    width: parent ? parent.width : 0
    implicitHeight: contentHeight + topPadding + bottomPadding
    padding: 0
    topPadding: 8
    bottomPadding: 28

    onAboutToShow: outcome = ""
    // Rows can change the height after the entrance started: stay on the bottom edge.
    onOpened: y = Qt.binding(() => parent ? parent.height - height : 0)

    function finish(result) {
        outcome = result
        finished(result)
        if (result !== "failed")
            closeSoon.restart()
    }

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }

    enter: Transition {
        NumberAnimation {
            property: "y"
            from: sheet.parent ? sheet.parent.height : 0
            to: sheet.parent ? sheet.parent.height - sheet.height : 0
            duration: 280
            easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: sheet.parent ? sheet.parent.height : 0; duration: 200; easing.type: Easing.InCubic }
    }

    Timer {
        id: closeSoon
        interval: 600
        onTriggered: sheet.close()
    }

    background: Rectangle {
        color: Theme.background
        radius: 22
        // Square bottom corners: the sheet sits on the window's bottom edge.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: Column {
        spacing: 12

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 5
            radius: 2.5
            color: Qt.rgba(1, 1, 1, 0.25)
        }
        AppText {
            x: 20
            width: parent.width - 40
            text: sheet.outcome === "copied" ? Theme.tr("Copied")
                : sheet.outcome === "saved" ? Theme.tr("Saved")
                : sheet.outcome === "failed" ? Theme.tr("That didn't work")
                : Theme.tr("Share")
            textStyle: "headline"
        }
        CardSection {
            x: 16
            width: parent.width - 32
            CardRow {
                title: sheet.hasPicture ? "Copy Image" : "Copy"
                icon: "doc.on.doc"
                action: function() { sheet.finish(ShareActions.copy(sheet.items) ? "copied" : "failed") }
            }
            CardRow {
                visible: sheet.hasPicture
                title: "Save As…"
                icon: "square.and.arrow.down"
                action: function() {
                    saveDialog.selectedFile = saveDialog.currentFolder + "/" + ShareActions.suggestedFileName(sheet.items)
                    saveDialog.open()
                }
            }
            CardRow {
                isLast: true
                title: "Open With Default App"
                icon: "arrow.up.right.square"
                action: function() { sheet.finish(ShareActions.openWithDefaultApp(sheet.items) ? "opened" : "failed") }
            }
        }
    }

    FileDialog {
        id: saveDialog
        fileMode: FileDialog.SaveFile
        title: Theme.tr("Save As…")
        nameFilters: [Theme.tr("Images (*.png *.jpg *.jpeg)")]
        currentFolder: StandardPaths.writableLocation(StandardPaths.PicturesLocation)
        onAccepted: sheet.finish(ShareActions.saveAs(sheet.items, selectedFile) ? "saved" : "failed")
    }
}
