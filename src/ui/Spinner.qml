import QtQuick
import Lumora

// An indeterminate activity spinner: eight spokes whose brightness runs round the circle.
Item {
    id: spinner
    property color color: "white"
    // "large" (37 points) or "regular" (20 points).
    property string controlSize: "large"
    property bool running: visible

    readonly property real side: controlSize === "large" ? 37 : 20
    implicitWidth: side
    implicitHeight: side

    property real phase
    NumberAnimation on phase {
        from: 0; to: 8; duration: 800
        loops: Animation.Infinite
        running: spinner.running
    }

    Repeater {
        model: 8
        Rectangle {
            id: spoke
            required property int index
            // The spokes read the spinner, which Qt 6.4's qmllint cannot see as their document.
            // qmllint disable unqualified
            readonly property int step: (Math.floor(spinner.phase) - index + 8) % 8
            width: spinner.side * 0.1
            height: spinner.side * 0.28
            radius: width / 2
            x: (spinner.width - width) / 2
            y: 0
            color: spinner.color
            opacity: 1 - step * 0.1
            transform: Rotation {
                origin.x: spoke.width / 2
                origin.y: spinner.height / 2
                angle: spoke.index * 45
            }
            // qmllint enable unqualified
        }
    }
}
