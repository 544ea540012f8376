import QtQuick
import Lumora

// Every symbol name the screens use, drawn with its name, to check the glyph mapping.
Rectangle {
    color: Theme.background
    readonly property var names: [
        "wand.and.stars", "sparkles", "heart", "heart.fill", "trash", "trash.fill", "photo.stack",
        "exclamationmark.triangle.fill", "wrench.and.screwdriver", "arrow.down.app", "square.and.arrow.up",
        "square.and.arrow.down", "plus.viewfinder", "plus.square.on.square", "photo.on.rectangle",
        "photo.badge.plus", "person.text.rectangle", "person.crop.square.fill", "pawprint.fill",
        "paintpalette.fill", "info.circle", "hand.raised", "flame", "flame.fill", "figure.stand", "doc.text",
        "chevron.right", "checkmark.seal", "checkmark.circle.fill", "camera.fill", "bell.badge.fill",
        "arrow.left.and.right.circle.fill", "arrow.left", "gearshape", "person.2.fill", "photo", "camera",
        "arrow.up.left.and.arrow.down.right", "no.such.symbol"
    ]

    Grid {
        x: 8
        y: 40
        columns: 4
        columnSpacing: 4
        rowSpacing: 6
        Repeater {
            model: names
            Column {
                required property string modelData
                width: 89
                spacing: 2
                Symbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: modelData
                    size: 22
                    gradient: modelData.indexOf("fill") >= 0 ? Theme.accentColors : []
                }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    textStyle: "caption2"
                    color: Theme.secondary
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                }
            }
        }
    }
}
