import QtQuick
import Lumora

// Covers its parent while a generation runs: dimming, spinner, a status line, and a note on the
// waiting time. When the backend reports progress (`stage`, `progress`) the line names the real stage
// over a progress bar; without it the line moves on every 4 seconds. `cancellable` adds a Cancel button. It only shows; the owning screen decides when it is
// there, and it swallows every tap meant for the content beneath. It fills its parent: to cover
// the bars too, give it the window's content as parent (`parent: Window.contentItem`).
Rectangle {
    id: overlay
    // A run without a photo (text to image) reads the prompt instead.
    property bool readsPhoto: true
    readonly property var messages: [readsPhoto ? qsTr("Reading your photo…") : qsTr("Reading your prompt…"),
                                     qsTr("Mixing the magic…"), qsTr("Painting the details…"), qsTr("Almost there…")]
    // Timer ticks seen since the overlay was shown.
    property int phase: 0
    // The backend's stage ("reading", "composing", "painting", "finishing") and progress 0–1; "" and -1: none.
    property string stage: ""
    property real progress: -1
    property bool cancellable: false
    signal cancelRequested()
    readonly property var stageMessages: ({ reading: 0, composing: 1, painting: 2, finishing: 3 })
    readonly property bool hasProgress: stageMessages[stage] !== undefined
    readonly property string currentMessage: hasProgress ? messages[stageMessages[stage]]
                                                         : messages[phase % messages.length]

    anchors.fill: parent
    color: Qt.rgba(0, 0, 0, 0.7)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: currentMessage

    onVisibleChanged: if (visible) restart()
    function restart() {
        phase = 0
        ticker.restart()
    }

    Timer {
        id: ticker
        interval: 4000
        repeat: true
        running: overlay.visible && !overlay.hasProgress
        onTriggered: overlay.phase += 1
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        onWheel: (wheel) => wheel.accepted = true
    }

    // The cover stays at 0.7 over the screen; under the texts a darker plate carries them, so a
    // bright photo or a button beneath never shows through the words.
    Rectangle {
        objectName: "overlayPlate"
        anchors.centerIn: column
        width: Math.min(parent.width - 32, 340)
        height: column.height + 48
        radius: 24
        color: Qt.rgba(0.06, 0.06, 0.07, 0.88)
    }

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 340)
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
                Component.onCompleted: text = overlay.currentMessage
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
                    const text = overlay.currentMessage
                    if (status.showFirst) {
                        second.text = text
                    } else {
                        first.text = text
                    }
                    status.showFirst = !status.showFirst
                }
            }
        }

        Rectangle {
            id: progressTrack
            objectName: "progressBar"
            visible: overlay.hasProgress && overlay.progress >= 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(240, parent.width - 80)
            height: 6
            radius: 3
            color: Qt.rgba(1, 1, 1, 0.15)
            Accessible.role: Accessible.ProgressBar
            Accessible.name: qsTr("Progress")
            Accessible.description: Math.round(Math.max(0, overlay.progress) * 100) + " %"
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, overlay.progress))
                height: parent.height
                radius: parent.radius
                gradient: Theme.accentGradient
                Behavior on width { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
            }
        }

        AppText {
            x: 24
            width: parent.width - 48
            horizontalAlignment: Text.AlignHCenter
            textStyle: "footnote"
            color: Theme.secondary
            text: qsTr("Usually takes 10–30 seconds. You can leave the app; we'll notify you.")
        }

        DialogButton {
            id: cancelButton
            objectName: "cancelGenerationButton"
            visible: overlay.cancellable
            anchors.horizontalCenter: parent.horizontalCenter
            width: 160
            role: DialogAction.Cancel
            text: qsTr("Cancel")
            focusPolicy: Qt.StrongFocus
            // The button itself answers the Press action, Return and Enter with clicked().
            onClicked: overlay.cancelRequested()
        }
    }
}
