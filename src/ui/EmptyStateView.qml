import QtQuick
import Lumora

// A centred placeholder for an empty list: gradient symbol, title and an optional message.
Item {
    id: view
    property string title
    property string icon
    property string message

    implicitWidth: column.implicitWidth + 80
    implicitHeight: column.implicitHeight + 80

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 14

        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: view.icon
            size: 44
            gradient: Theme.accentColors
        }
        AppText {
            width: Math.min(implicitWidth, view.width - 80)
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: view.title
            textStyle: "title3"
            weight: Font.Bold
        }
        AppText {
            visible: view.message !== ""
            width: Math.min(implicitWidth, view.width - 80)
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: view.message
            textStyle: "subheadline"
            opacity: 0.6
        }
    }
}
