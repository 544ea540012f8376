import QtQuick
import Lumora

// A horizontally scrolling row of capsule chips that picks one value. `selection` is the caller's
// value: bind it and update your own state in `onActivated` (the picker updates `selection`
// itself when nobody does). A selection that is not among the options highlights nothing.
Flickable {
    id: picker
    property var options: []
    property string selection
    // Display label per value; a value without an entry shows the value itself.
    property var labels: ({})

    signal activated(string value)

    // The label is a key of the string table (an untranslated one shows as it is).
    function labelFor(value) {
        const label = labels ? labels[value] : undefined
        return qsTr(label === undefined || label === null ? value : label)
    }
    function select(value) {
        activated(value)
        if (selection !== value)
            selection = value
    }

    // The chosen chip is scrolled wholly into view (with a little of its neighbour showing), when
    // chosen and whenever the row is laid out again.
    function reveal() {
        const at = options.indexOf(selection)
        const chip = at >= 0 ? chipRepeater.itemAt(at) : null
        if (!chip || width <= 0)
            return
        const room = Math.max(0, contentWidth - width)
        const margin = 24
        if (chip.x - margin < contentX)
            contentX = Math.max(0, Math.min(room, chip.x - margin))
        else if (chip.x + chip.width + margin > contentX + width)
            contentX = Math.max(0, Math.min(room, chip.x + chip.width + margin - width))
    }
    // Once the row has laid out its chips.
    Timer {
        id: revealLater
        interval: 0
        onTriggered: picker.reveal()
    }
    onSelectionChanged: revealLater.restart()
    onOptionsChanged: revealLater.restart()

    implicitHeight: chips.implicitHeight
    contentWidth: chips.implicitWidth
    contentHeight: chips.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    // Mirrored, the row starts at the right end of the content: show that end first.
    function showLeadingEnd() {
        if (LayoutMirroring.enabled)
            contentX = Math.max(0, contentWidth - width)
    }
    // The chosen chip is then brought into view.
    onContentWidthChanged: { showLeadingEnd(); revealLater.restart() }
    onWidthChanged: { showLeadingEnd(); revealLater.restart() }

    Row {
        id: chips
        spacing: 8

        Repeater {
            id: chipRepeater
            model: picker.options
            delegate: Rectangle {
                id: chip
                required property string modelData
                // A chip reads and calls the picker, which Qt 6.4's qmllint cannot see as its document.
                // qmllint disable unqualified
                readonly property bool selected: modelData === picker.selection
                objectName: "chip:" + modelData
                implicitWidth: label.implicitWidth + 28
                implicitHeight: label.implicitHeight + 18
                width: implicitWidth
                height: implicitHeight
                radius: height / 2
                color: Theme.surface
                gradient: selected ? Theme.accentGradient : undefined
                opacity: tap.pressed ? 0.7 : 1

                AppText {
                    id: label
                    anchors.centerIn: parent
                    text: picker.labelFor(chip.modelData)
                    textStyle: "subheadline"
                    weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                }
                TapHandler {
                    id: tap
                    onTapped: picker.select(chip.modelData)
                }
                Pressable {
                    name: label.text
                    role: Accessible.RadioButton
                    radius: chip.radius
                    checkable: true
                    checked: chip.selected
                    onActivated: picker.select(chip.modelData)
                }
                // qmllint enable unqualified
            }
        }
    }
}
