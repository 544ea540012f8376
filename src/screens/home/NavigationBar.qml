import QtQuick
import Lumora

// The top bar of a tab's root screen (home, tools, gallery, settings): buttons at the leading and
// trailing edges and the screen's title inline, shown once its large title has scrolled away.
Rectangle {
    id: bar
    // Shown as given: callers pass translated text.
    property string title
    property bool titleShown: true
    property alias leading: leadingRow.data
    property alias trailing: trailingRow.data

    implicitHeight: 44
    color: Theme.background

    Row {
        id: leadingRow
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16
    }

    AppText {
        objectName: "barTitle"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * (Math.max(leadingRow.width, trailingRow.width) + 32))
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
