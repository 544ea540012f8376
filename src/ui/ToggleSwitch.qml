import QtQuick
import Lumora

// An on/off switch in the accent colour. `title` (translated text) is its accessible name; Space,
// Return and the accessibility "Press" and "Toggle" actions flip it like a tap.
Item {
    id: toggle
    property bool checked: false
    property string title
    signal toggled(bool checked)

    function flip() {
        checked = !checked
        toggled(checked)
    }

    implicitWidth: 51
    implicitHeight: 31
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: title
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: flip()
    Accessible.onToggleAction: flip()
    Keys.onSpacePressed: flip()
    Keys.onReturnPressed: flip()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: toggle.checked ? Theme.accent : Qt.rgba(1, 1, 1, 0.16)
        border.width: toggle.activeFocus ? 2 : 0
        border.color: "white"
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    Rectangle {
        width: toggle.height - 4
        height: width
        radius: width / 2
        y: 2
        x: toggle.checked ? toggle.width - width - 2 : 2
        color: "white"
        Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
    }
    TapHandler {
        margin: 6
        onTapped: toggle.flip()
    }
}
