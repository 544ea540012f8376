import QtQuick
import Lumora

// A full-cover notice without buttons (maintenance, update required). It is opaque and takes
// every touch, so nothing underneath can be used while it is shown.
Rectangle {
    id: notice
    // Symbol name, then the title and message (translated text).
    property string icon
    property string title
    property string message

    color: Theme.background
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title
    Accessible.description: message

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 32
        spacing: 14

        Symbol {
            objectName: "noticeIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            name: notice.icon
            size: 48
        }
        AppText {
            objectName: "noticeTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: notice.title
            textStyle: "title2"
            weight: Font.Bold
        }
        AppText {
            objectName: "noticeMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: notice.message
            color: Theme.secondary
        }
    }
}
