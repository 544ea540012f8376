import QtQuick
import Lumora

// A button of a top bar: a symbol, a text, or both, in the accent tint (or `tint`).
Item {
    id: button
    property string symbol
    property string text // shown as given
    property color tint: Theme.accent
    property bool isEnabled: true
    // A button that turns something on and off (a filter) tells assistive technology its state.
    property bool checkable: false
    property bool checked: false
    signal clicked()

    implicitWidth: content.implicitWidth
    implicitHeight: Math.max(content.implicitHeight, 30)
    opacity: !isEnabled ? 0.35 : tap.pressed ? 0.5 : 1

    // What assistive technology reads; a symbol-only button must be given one.
    property string accessibleName: text !== "" ? text : symbol

    Row {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        Symbol {
            visible: button.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.symbol
            size: 19
            color: button.tint
        }
        AppText {
            visible: button.text !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: button.tint
            wrapMode: Text.NoWrap
        }
    }

    TapHandler {
        id: tap
        enabled: button.isEnabled
        margin: 8
        onTapped: button.clicked()
    }
    Pressable {
        anchors.margins: -4
        enabled: button.isEnabled
        name: button.accessibleName
        checkable: button.checkable
        checked: button.checked
        radius: 8
        onActivated: button.clicked()
    }
}
