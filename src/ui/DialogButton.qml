import QtQuick
import Lumora
import QtQuick.Templates as T

// One button of the app dialog, drawn by its role.
T.AbstractButton {
    id: button
    property int role: DialogAction.Primary
    property string symbol
    readonly property color ink: role === DialogAction.Destructive ? Theme.destructive : "white"

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    topPadding: 14
    bottomPadding: 14
    leftPadding: 14
    rightPadding: 14
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()
    // Space is the control's own key; Enter does the same.
    Keys.onReturnPressed: event => { if (!event.isAutoRepeat) clicked() }
    Keys.onEnterPressed: event => { if (!event.isAutoRepeat) clicked() }

    opacity: down ? 0.8 : 1
    scale: down ? 0.98 : 1

    // No ids inside, so that the control can defer creating it.
    contentItem: Item {
        // The row.
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 8
            Symbol {
                visible: button.symbol !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: button.symbol
                size: Theme.fontSize("headline")
                color: button.ink
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textStyle: "headline"
                color: button.ink
                wrapMode: Text.NoWrap
            }
        }
    }
    background: Rectangle {
        radius: 14
        // Where the keyboard is.
        Rectangle {
            visible: button.visualFocus
            anchors.fill: parent
            anchors.margins: -4
            radius: parent.radius + 4
            color: "transparent"
            border.width: 2
            border.color: "white"
        }
        color: button.role === DialogAction.Destructive
               ? Qt.rgba(Theme.destructive.r, Theme.destructive.g, Theme.destructive.b, 0.15)
               : button.role === DialogAction.Cancel ? Qt.rgba(1, 1, 1, 0.08) : Theme.accent
        gradient: button.role === DialogAction.Primary ? Theme.accentGradient : undefined
    }
}
