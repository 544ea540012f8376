import QtQuick
import Lumora

// A before/after comparison: the `after` picture, covered from the leading edge up to
// `position` by the `before` picture(s), with a draggable divider. The first time it is shown
// it plays a short demonstration, once per view. The pictures are the app's own (`before`,
// `after`: asset names) or files (`beforeUrl`, `afterUrl`: a creation and the photo it was made
// from, each fitted to the view and decoded off the main thread at that size).
Item {
    id: comparison
    property var before: []
    property string after
    property url beforeUrl
    property url afterUrl
    readonly property bool usesFiles: afterUrl != ""
    // Both files decoded (or the assets in use): what the slider compares is on screen.
    readonly property bool ready: !usesFiles || (afterFile.status === Image.Ready && beforeFile.status === Image.Ready)
    property real radius: 28
    // What shows behind the view: pictures read from files have no rounded drawing of their own,
    // so their corners outside the radius are painted over in it.
    property color cornerColor: "transparent"
    // Fraction of the width covered by the before picture, 0 to 1.
    property real position: 0.5
    property bool didAnimate: false
    // Whether the view is on screen; the demonstration starts the first time it is.
    property bool shown: true
    // In a right-to-left layout the before picture covers from the right, and the divider
    // follows the finger from there; the pictures themselves are not mirrored.
    readonly property bool fromRight: LayoutMirroring.enabled
    readonly property bool demonstrating: firstWait.running || towardsBefore.running
                                          || secondWait.running || back.running

    clip: true

    function demonstrate() {
        if (didAnimate)
            return
        didAnimate = true
        firstWait.start()
    }
    // The user's finger wins over an animation in flight; the demonstration's later steps
    // still run, starting from wherever the finger left the divider.
    function drag(x) {
        towardsBefore.stop()
        back.stop()
        const fraction = width > 0 ? Math.max(0, Math.min(1, x / width)) : position
        position = width > 0 && fromRight ? 1 - fraction : fraction
    }

    onShownChanged: if (shown) demonstrate()
    Component.onCompleted: if (shown) demonstrate()

    Timer {
        id: firstWait
        interval: 500
        onTriggered: {
            towardsBefore.start()
            secondWait.start()
        }
    }
    NumberAnimation {
        id: towardsBefore
        target: comparison
        property: "position"
        to: 0.15
        duration: 1200
        easing.type: Easing.InOutQuad
    }
    Timer {
        id: secondWait
        interval: 1300
        onTriggered: back.start()
    }
    NumberAnimation {
        id: back
        target: comparison
        property: "position"
        to: 0.5
        duration: 1000
        easing.type: Easing.InOutQuad
    }

    AssetPicture {
        objectName: "pictures"
        visible: !comparison.usesFiles
        anchors.fill: parent
        name: comparison.after
        overlayNames: comparison.before
        overlayFraction: Math.max(0, comparison.position)
        overlayFromRight: comparison.fromRight
        radius: comparison.radius
    }

    Image {
        id: afterFile
        objectName: "afterPicture"
        visible: comparison.usesFiles
        anchors.fill: parent
        asynchronous: true
        // Only once laid out: a zero size would ask for the whole picture.
        source: width > 0 && height > 0 ? comparison.afterUrl : ""
        sourceSize.width: width * Screen.devicePixelRatio
        sourceSize.height: height * Screen.devicePixelRatio
        fillMode: Image.PreserveAspectFit
    }
    Item {
        // The before photo covers the leading part up to the divider.
        id: beforeCover
        visible: comparison.usesFiles
        x: comparison.fromRight ? comparison.width - width : 0
        width: Math.max(0, comparison.position) * comparison.width
        height: comparison.height
        clip: true
        Rectangle {
            x: -beforeCover.x
            width: comparison.width
            height: comparison.height
            color: "black"
        }
        // Framed exactly as the result: over the rectangle the after picture takes, filled and
        // centred, as the service crops a photo to the result's shape, so the two meet under
        // the divider (a square photo shows no bars beside a 3:4 result).
        Image {
            id: beforeFile
            objectName: "beforePicture"
            readonly property bool framed: afterFile.status === Image.Ready && afterFile.paintedWidth > 0
            width: framed ? afterFile.paintedWidth : comparison.width
            height: framed ? afterFile.paintedHeight : comparison.height
            x: (comparison.width - width) / 2 - beforeCover.x
            y: (comparison.height - height) / 2
            clip: true
            asynchronous: true
            source: comparison.width > 0 && comparison.height > 0 ? comparison.beforeUrl : ""
            sourceSize.width: comparison.width * Screen.devicePixelRatio
            sourceSize.height: comparison.height * Screen.devicePixelRatio
            fillMode: Image.PreserveAspectCrop
        }
    }

    Item {
        objectName: "divider"
        x: (comparison.fromRight ? 1 - comparison.position : comparison.position) * comparison.width - 1.5
        width: 3
        height: comparison.height

        Rectangle {
            anchors.fill: parent
            color: "white"
        }
        Rectangle {
            // The handle: white arrows on a half-transparent black disc.
            anchors.centerIn: parent
            width: 36
            height: 36
            radius: 18
            color: Qt.rgba(0, 0, 0, 0.5)
            Symbol {
                anchors.centerIn: parent
                name: "arrow.left.and.right"
                size: 20
                color: "white"
            }
        }
    }

    Label {
        text: qsTr("BEFORE")
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 12
    }
    Label {
        text: qsTr("AFTER")
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
    }

    component Label: Rectangle {
        property alias text: label.text
        width: label.implicitWidth + 20
        height: label.implicitHeight + 10
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.55)
        AppText {
            id: label
            anchors.centerIn: parent
            textStyle: "caption"
            weight: Font.ExtraBold
            wrapMode: Text.NoWrap
        }
    }

    // The divider as a slider for assistive technology and the keyboard: the share of the
    // before picture in percent, in steps of 10.
    Item {
        id: slider
        objectName: "comparisonSlider"
        anchors.fill: parent
        activeFocusOnTab: true
        property real value: Math.round(comparison.position * 100)
        readonly property real minimumValue: 0
        readonly property real maximumValue: 100
        readonly property real stepSize: 10
        function moveTo(percent) {
            const clamped = Math.max(minimumValue, Math.min(maximumValue, percent))
            // drag() takes a point on screen: mirrored, the before side grows from the right.
            const fraction = comparison.fromRight ? 1 - clamped / 100 : clamped / 100
            comparison.drag(fraction * comparison.width)
        }
        // Qt's accessibility writes `value` directly; a write moves the divider.
        onValueChanged: if (Math.round(comparison.position * 100) !== Math.round(value)) moveTo(value)
        Connections {
            target: comparison
            function onPositionChanged() { slider.value = Math.round(comparison.position * 100) }
        }

        Accessible.role: Accessible.Slider
        Accessible.name: qsTr("Before and after")
        Accessible.focusable: true
        Accessible.onIncreaseAction: moveTo(value + stepSize)
        Accessible.onDecreaseAction: moveTo(value - stepSize)
        // The arrow key towards the before side gives it more room.
        Keys.onRightPressed: moveTo(value + (comparison.fromRight ? -stepSize : stepSize))
        Keys.onLeftPressed: moveTo(value - (comparison.fromRight ? -stepSize : stepSize))

        Rectangle {
            visible: slider.activeFocus
            anchors.fill: parent
            radius: 28
            color: "transparent"
            border.width: 2
            border.color: Theme.accent
        }
    }

    MouseArea {
        objectName: "dragArea"
        anchors.fill: parent
        // Horizontal drags move the divider instead of turning the page.
        preventStealing: true
        onPressed: mouse => comparison.drag(mouse.x)
        onPositionChanged: mouse => comparison.drag(mouse.x)
    }

    Canvas {
        objectName: "cornerCover"
        anchors.fill: parent
        visible: comparison.usesFiles && comparison.radius > 0 && comparison.cornerColor.a > 0
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onVisibleChanged: if (visible) requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = Math.min(comparison.radius, width / 2, height / 2)
            ctx.fillStyle = comparison.cornerColor
            // The whole box minus the rounded rectangle (even-odd).
            ctx.beginPath()
            ctx.rect(0, 0, width, height)
            ctx.moveTo(r, 0)
            ctx.arcTo(width, 0, width, height, r)
            ctx.arcTo(width, height, 0, height, r)
            ctx.arcTo(0, height, 0, 0, r)
            ctx.arcTo(0, 0, width, 0, r)
            ctx.closePath()
            ctx.fillRule = Qt.OddEvenFill
            ctx.fill()
        }
    }
}
