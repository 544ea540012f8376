import QtQuick
import Lumora
import QtQuick.Templates as T

// The main call to action of a screen: full width, white headline text on the accent gradient.
// `isEnabled` only changes the look; a screen that must refuse taps also sets `enabled: false`.
T.AbstractButton {
    id: button
    property bool isEnabled: true
    // Symbol name shown before the text.
    property string symbol

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    topPadding: 16
    bottomPadding: 16
    leftPadding: 16
    rightPadding: 16
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()
    // Space is the control's own key; Enter does the same.
    Keys.onReturnPressed: event => { if (!event.isAutoRepeat) clicked() }
    Keys.onEnterPressed: event => { if (!event.isAutoRepeat) clicked() }

    opacity: down ? 0.85 : 1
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
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textStyle: "headline"
                wrapMode: Text.NoWrap
            }
        }
    }
    background: Rectangle {
        radius: 16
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
        color: button.isEnabled ? Theme.accent : Qt.rgba(Theme.gray.r, Theme.gray.g, Theme.gray.b, 0.35)
        gradient: button.isEnabled ? Theme.accentGradient : undefined
    }
}
