import QtQuick
import Lumora

// A small capsule label: upper-case heavy text on a coloured capsule.
Rectangle {
    id: badge
    property string text
    // `color` (from Rectangle) is the capsule's fill.

    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 6
    width: implicitWidth
    height: implicitHeight
    radius: height / 2

    AppText {
        id: label
        anchors.centerIn: parent
        text: Theme.tr(badge.text).toUpperCase()
        textStyle: "caption2"
        weight: Font.ExtraBold
        wrapMode: Text.NoWrap
    }
}
