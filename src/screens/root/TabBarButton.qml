import QtQuick
import Lumora

// One item of the root tab bar: symbol over a short label, in the accent tint when selected.
Item {
    id: item
    property string label // translated text
    property string symbol
    property bool selected: false
    signal clicked()


    readonly property color tint: selected ? Theme.accent : Theme.gray

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 7
        spacing: 3
        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: item.symbol
            size: 21
            color: item.tint
        }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: item.label
            font.pixelSize: 10
            weight: Font.Medium
            wrapMode: Text.NoWrap
            color: item.tint
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: item.clicked()
    }
    Pressable {
        role: Accessible.PageTab
        name: item.label
        selected: item.selected
        onActivated: item.clicked()
    }
}
