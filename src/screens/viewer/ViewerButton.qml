import QtQuick
import Lumora

// A round symbol button on a picture: readable over any image, reachable by keyboard and
// by the accessibility "Press" action. `title` (translated text) is its accessible name.
Item {
    id: button
    property string symbol
    property string title
    property bool checked: false
    signal clicked()

    implicitWidth: 40
    implicitHeight: 40
    opacity: tap.pressed ? 0.6 : 1
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.checkable: checked
    Accessible.checked: checked
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onSpacePressed: clicked()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: button.checked ? Theme.accent : Qt.rgba(0, 0, 0, 0.5)
        border.width: button.activeFocus ? 2 : 0
        border.color: "white"
    }
    Symbol {
        anchors.centerIn: parent
        name: button.symbol
        size: 20
        color: "white"
    }
    TapHandler {
        id: tap
        margin: 4
        // Taken for itself on press: the picture the button lies on opens the viewer on a tap of its own.
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: button.clicked()
    }
}
