import QtQuick
import Lumora

// A small capsule label: upper-case heavy text on a coloured capsule.
Rectangle {
    id: badge
    property string text
    // `color` (from Rectangle) is the capsule's fill.
    // Where a row of badges has less room than it needs, the text ends in "…" instead.
    property real maximumWidth: Infinity

    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 6
    width: Math.min(implicitWidth, maximumWidth)
    height: implicitHeight
    radius: height / 2

    AppText {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, badge.width - 14)
        elide: Text.ElideRight
        text: badge.text.toUpperCase()
        textStyle: "caption2"
        weight: Font.ExtraBold
        wrapMode: Text.NoWrap
    }
}
