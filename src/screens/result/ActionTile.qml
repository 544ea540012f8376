import QtQuick
import Lumora

// One action of the result screen: a symbol over a short title on a surface card.
Rectangle {
    id: tile
    property string symbol
    property string title // translated text
    signal clicked()

    implicitHeight: column.implicitHeight + 28
    radius: 16
    color: Theme.surface
    opacity: area.pressed ? 0.7 : 1


    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width
        spacing: 6
        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: tile.symbol
            size: Theme.fontSize("title3")
        }
        AppText {
            objectName: "tileTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.title
            textStyle: "caption"
            weight: Font.DemiBold
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: tile.clicked()
    }
    Pressable {
        name: tile.title
        radius: tile.radius
        onActivated: tile.clicked()
    }
}
