import QtQuick
import Lumora
import QtQuick.Layouts

// A capsule of equal segments; the selected one sits on a gradient capsule that slides to the
// newly selected segment. `selection` is the caller's value: bind it, and update your own state in
// `onActivated` (the control updates `selection` itself when nobody does).
Rectangle {
    id: control
    property var options: []
    // Display text of an option.
    property var title: function(option) { return String(option) }
    property var selection
    readonly property int selectedIndex: indexOfSelection()

    signal activated(var option)

    function indexOfSelection() {
        for (let i = 0; i < options.length; ++i) {
            if (options[i] === selection)
                return i
        }
        return -1
    }
    // The segment under the highlight; recomputed when the selection or the segments change.
    function placeHighlight() {
        highlight.target = selectedIndex >= 0 ? repeater.itemAt(selectedIndex) : null
    }
    onSelectedIndexChanged: placeHighlight()

    function select(option) {
        // Only a tap moves the highlight with the spring; other changes of `selection` place it at once.
        highlight.sliding = selectedIndex >= 0
        settle.restart()
        activated(option)
        if (selection !== option)
            selection = option
    }

    implicitWidth: segments.implicitWidth + 8
    implicitHeight: segments.implicitHeight + 8
    radius: height / 2
    color: Theme.surface

    // The one highlight: it moves between segments rather than appearing in each.
    Rectangle {
        id: highlight
        property Item target: null
        property bool sliding: false
        visible: target !== null
        x: target ? segments.x + target.x : 0
        y: 4
        width: target ? target.width : 0
        height: control.height - 8
        radius: height / 2
        gradient: Theme.accentGradient

        Behavior on x {
            enabled: highlight.sliding
            NumberAnimation { duration: Theme.springDuration(0.25); easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.springCurve }
        }
        Behavior on width {
            enabled: highlight.sliding
            NumberAnimation { duration: Theme.springDuration(0.25); easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.springCurve }
        }
    }

    Timer {
        id: settle
        interval: Theme.springDuration(0.25)
        onTriggered: highlight.sliding = false
    }

    RowLayout {
        id: segments
        x: 4
        y: 4
        width: control.width - 8
        height: control.height - 8
        spacing: 4

        Repeater {
            id: repeater
            model: control.options
            onItemAdded: control.placeHighlight()
            onItemRemoved: control.placeHighlight()
            delegate: Item {
                id: segment
                required property var modelData
                required property int index
                // A segment reads and calls the control, which Qt 6.4's qmllint cannot see as its
                // document.
                // qmllint disable unqualified
                readonly property bool selected: index === control.selectedIndex
                Layout.fillWidth: true
                Layout.preferredWidth: 1 // equal shares
                Layout.fillHeight: true
                implicitWidth: label.implicitWidth
                implicitHeight: label.implicitHeight + 20

                AppText {
                    id: label
                    anchors.fill: parent
                    // Clear of the highlight's rounded ends, however long the word.
                    leftPadding: 10
                    rightPadding: 10
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: control.title(segment.modelData)
                    textStyle: "subheadline"
                    weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    // Shrinks to 0.8 of its size before it truncates.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.floor(Theme.fontSize("subheadline") * 0.8)
                    opacity: segment.selected ? 1 : 0.6
                    Behavior on opacity {
                        NumberAnimation { duration: Theme.springDuration(0.25); easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.springCurve }
                    }
                }
                TapHandler {
                    onTapped: control.select(segment.modelData)
                }
                Pressable {
                    name: label.text
                    role: Accessible.RadioButton
                    radius: height / 2
                    checkable: true
                    checked: segment.selected
                    onActivated: control.select(segment.modelData)
                }
                // qmllint enable unqualified
            }
        }
    }
}
