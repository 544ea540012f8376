import QtQuick
import Lumora

// The accessible, keyboard-reachable face of a tapped control. Put it inside the control (it
// fills it): what a tap does then also runs from the accessibility "Press" action and, once Tab
// has reached the control, from Space or Enter. A ring shows where the keyboard is.
Item {
    id: face
    // What assistive technology reads, already translated.
    property string name
    property string description
    property int role: Accessible.Button
    // For toggles (role CheckBox) and selectable cells.
    property bool checkable: false
    property bool checked: false
    property bool selected: false
    property real radius: 0

    signal activated()

    function activate() {
        if (enabled)
            activated()
    }

    anchors.fill: parent
    activeFocusOnTab: enabled

    Accessible.role: role
    Accessible.name: name
    Accessible.description: description
    Accessible.focusable: true
    Accessible.checkable: checkable
    Accessible.checked: checked
    Accessible.selectable: selected || checkable
    Accessible.selected: selected
    // After the accessibility call has been answered: what a control opens may take a moment
    // (the photo slot looks for a camera), and the screen reader must not wait on it.
    Accessible.onPressAction: activateLater.restart()
    Accessible.onToggleAction: activateLater.restart()
    Timer {
        id: activateLater
        interval: 0
        onTriggered: face.activate()
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                || event.key === Qt.Key_Select) {
            if (!event.isAutoRepeat)
                face.activate()
            event.accepted = true
        }
    }

    Rectangle {
        visible: face.activeFocus
        anchors.fill: parent
        anchors.margins: -3
        radius: face.radius > 0 ? face.radius + 3 : 0
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
    }
}
