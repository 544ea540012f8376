import QtQuick
import Lumora
import QtQuick.Templates as T

// The desktop share sheet for a list of items (pictures, files, links, texts), handed over
// unchanged: copy to the clipboard, save the picture as a file, or open it with the default
// application. The presenting screen opens it with open() and may listen to `finished`.
Cover {
    id: sheet
    property var items: []
    readonly property bool hasPicture: ShareActions.hasPicture(items)
    // What the last activity did: "", "copied", "saved", "opened" or "failed".
    property string outcome: ""

    signal finished(string outcome)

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
    focus: true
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

    // Created at once, as its ids require; a template with no style has no default to skip.
    contentItem: Beneath { // qmllint disable deferred-property-id
        covered: Covers.isCovered(sheet)
        implicitHeight: rows.implicitHeight
        Keys.onEscapePressed: sheet.close()
        Column {
            id: rows
            width: parent.width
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
                text: sheet.outcome === "copied" ? qsTr("Copied")
                    : sheet.outcome === "saved" ? qsTr("Saved")
                    : sheet.outcome === "failed" ? qsTr("That didn't work")
                    : sheet.outcome === "unavailable" ? qsTr("Saving is not available on this device")
                    : qsTr("Share")
                textStyle: "headline"
            }
            CardSection {
                x: 16
                width: parent.width - 32
                CardRow {
                    title: sheet.hasPicture ? qsTr("Copy Image") : qsTr("Copy")
                    icon: "doc.on.doc"
                    action: function() { sheet.finish(ShareActions.copy(sheet.items) ? "copied" : "failed") }
                }
                CardRow {
                    visible: sheet.hasPicture
                    title: qsTr("Save As…")
                    icon: "square.and.arrow.down"
                    action: function() { sheet.saveAs() }
                }
                CardRow {
                    isLast: true
                    title: qsTr("Open With Default App")
                    icon: "arrow.up.right.square"
                    action: function() { sheet.finish(ShareActions.openWithDefaultApp(sheet.items) ? "opened" : "failed") }
                }
            }
        }
    }

    // "Save As…": the desktop's dialog, loaded when first asked for; without it, a sentence.
    function saveAs() {
        if (!QmlModules.fileDialogUsable()) {
            outcome = "unavailable"
            return
        }
        saveDialog.active = true
        if (saveDialog.status !== Loader.Ready) {
            outcome = "unavailable"
            return
        }
        const dialog = saveDialog.item
        dialog.title = qsTr("Save As…")
        dialog.nameFilters = [qsTr("Images (*.png *.jpg *.jpeg)")]
        dialog.selectedFile = dialog.currentFolder + "/" + ShareActions.suggestedFileName(sheet.items)
        dialog.open()
    }
    Loader {
        id: saveDialog
        objectName: "saveDialog"
        // Loaded by URL: what it is becomes known at run time.
        readonly property var dialog: item
        active: false
        source: Qt.resolvedUrl("SaveDialog.qml")
    }
    Connections {
        target: saveDialog.item
        ignoreUnknownSignals: true
        function onAccepted() {
            sheet.finish(ShareActions.saveAs(sheet.items, saveDialog.dialog.selectedFile) ? "saved" : "failed")
        }
    }
}
