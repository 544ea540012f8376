import QtQuick
import Lumora

// Covers its parent while a generation runs: dimming, spinner, a status line that moves on every
// 4 seconds, and a note on the waiting time. It only shows; the owning screen decides when it is
// there, and it swallows every tap meant for the content beneath. It fills its parent: to cover
// the bars too, give it the window's content as parent (`parent: Window.contentItem`).
Rectangle {
    id: overlay
    readonly property var messages: ["Reading your photo…", "Mixing the magic…", "Painting the details…", "Almost there…"]
    // Timer ticks seen since the overlay was shown.
    property int phase: 0
    readonly property string currentMessage: messages[phase % messages.length]

    anchors.fill: parent
    color: Qt.rgba(0, 0, 0, 0.7)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: Theme.tr(currentMessage)

    onVisibleChanged: if (visible) restart()
    function restart() {
        phase = 0
        ticker.restart()
    }

    Timer {
        id: ticker
        interval: 4000
        repeat: true
        running: overlay.visible
        onTriggered: overlay.phase += 1
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        onWheel: (wheel) => wheel.accepted = true
    }

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 18

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            controlSize: "large"
            color: "white"
        }

        // The status line cross-fades from the old text to the new one.
        Item {
            id: status
            width: parent.width
            height: Math.max(first.implicitHeight, second.implicitHeight)
            property bool showFirst: true

            AppText {
                id: first
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textStyle: "headline"
                opacity: status.showFirst ? 1 : 0
                Component.onCompleted: text = Theme.tr(overlay.currentMessage)
                Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }
            }
            AppText {
                id: second
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textStyle: "headline"
                opacity: status.showFirst ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }
            }

            Connections {
                target: overlay
                function onCurrentMessageChanged() {
                    const text = Theme.tr(overlay.currentMessage)
                    if (status.showFirst) {
                        second.text = text
                    } else {
                        first.text = text
                    }
                    status.showFirst = !status.showFirst
                }
            }
        }

        AppText {
            x: 40
            width: parent.width - 80
            horizontalAlignment: Text.AlignHCenter
            textStyle: "footnote"
            color: Theme.secondary
            text: Theme.tr("Usually takes 10–30 seconds. You can leave the app; we'll notify you.")
        }
    }
}
