import QtQuick
import Lumora

// The last page: what the notifications are for, before the button asks for permission.
Item {
    Column {
        x: 32
        width: parent.width - 64
        anchors.verticalCenter: parent.verticalCenter
        spacing: 24

        Item {
            width: parent.width
            height: 140
            GlowDisc {
                anchors.centerIn: parent
                width: 300
                height: 300
                diameter: 140
                blurRadius: 40
                colors: Theme.accentColors
                opacity: 0.6
            }
            Symbol {
                id: bell
                anchors.centerIn: parent
                name: "bell.badge.fill"
                size: 72
                color: "white"
            }
            Rectangle {
                // The badge of the multicolour bell.
                x: bell.x + bell.width * 0.66
                y: bell.y + bell.height * 0.1
                width: bell.width * 0.26
                height: width
                radius: width / 2
                color: "#FF453A"
            }
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Know the moment it's ready")
            textStyle: "largeTitle"
            weight: Font.Bold
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("We'll let you know when your creation is done and when a new trend drops. No spam.")
            color: Theme.secondary
        }
    }
}
