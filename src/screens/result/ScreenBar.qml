import QtQuick
import QtQuick.Controls
import Lumora

// The navigation bar of a pushed screen: a back button when there is a screen to go back to,
// an inline title, and the screen's own buttons at the trailing edge (its children).
Rectangle {
    id: bar
    // Shown verbatim (the callers pass texts that are already what the user should read).
    property string title
    // Whether the title is shown; a large-title screen shows it only once scrolled.
    property bool titleShown: true
    property bool showsBack: false
    default property alias trailing: trailingRow.data
    signal back()

    implicitHeight: 44
    color: Theme.background

    Row {
        id: backRow
        objectName: "backButton"
        visible: bar.showsBack
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            // Back points towards the leading edge.
            name: LayoutMirroring.enabled ? "chevron.right" : "chevron.left"
            size: 22
            color: Theme.accent
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Back")
            color: Theme.accent
            wrapMode: Text.NoWrap
        }
    }
    MouseArea {
        objectName: "backArea"
        enabled: bar.showsBack
        // Anchored rather than placed, so that a right-to-left layout puts it on the right.
        anchors.left: parent.left
        anchors.right: backRow.right
        anchors.rightMargin: -8
        height: parent.height
        onClicked: bar.back()
        Pressable {
            visible: bar.showsBack
            enabled: bar.showsBack
            name: qsTr("Back")
            radius: 8
            onActivated: bar.back()
        }
    }

    AppText {
        objectName: "barTitle"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * Math.max(96, trailingRow.width + 24))
        opacity: bar.titleShown ? 1 : 0
        text: bar.title
        textStyle: "headline"
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    Row {
        id: trailingRow
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16
    }
}
