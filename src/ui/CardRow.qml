import QtQuick
import Lumora
import QtQuick.Layouts

// One row of a card section: optional gradient symbol, title, and a trailing view (the row's
// children, e.g. a value text or a chevron). With `action` set the whole row is a button.
Item {
    id: row
    property string title
    property string icon
    property bool isLast: false
    // A function run on tap; null = the row is not interactive.
    property var action: null
    default property alias trailing: trailingSlot.data

    readonly property bool interactive: typeof action === "function"
    readonly property bool pressed: tap.pressed

    signal clicked()

    width: parent ? parent.width : implicitWidth
    implicitWidth: content.implicitWidth + 32
    implicitHeight: content.implicitHeight + 28

    RowLayout {
        id: content
        x: 16
        width: row.width - 32
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        opacity: row.pressed ? 0.7 : 1

        Item {
            visible: row.icon !== ""
            Layout.preferredWidth: 26
            Layout.preferredHeight: symbol.implicitHeight
            Symbol {
                id: symbol
                anchors.centerIn: parent
                name: row.icon
                size: Theme.fontSize("body")
                gradient: Theme.accentColors
            }
        }
        AppText {
            // Fills the row, which pushes the trailing view to the trailing edge.
            Layout.fillWidth: true
            text: row.title
            textStyle: "body"
            // A long title (or its German) takes a second line rather than losing its end.
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item {
            id: trailingSlot
            Layout.preferredWidth: childrenRect.width
            Layout.preferredHeight: childrenRect.height
        }
    }

    Rectangle {
        visible: !row.isLast
        x: row.icon !== "" ? 54 : 16
        width: row.width - x
        height: 1
        anchors.bottom: parent.bottom
        color: Qt.rgba(1, 1, 1, 0.07)
    }

    function activate() {
        row.clicked()
        const action = row.action
        action()
    }
    TapHandler {
        id: tap
        enabled: row.interactive
        onTapped: row.activate()
    }
    Pressable {
        enabled: row.interactive
        visible: row.interactive
        name: row.title
        onActivated: row.activate()
    }
}
