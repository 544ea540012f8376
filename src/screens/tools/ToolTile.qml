import QtQuick
import Lumora

// One photo tool: its symbol on the template's own gradient, its title and a two-line subtitle
// (two lines are always reserved, so the tiles of a row line up).
Rectangle {
    id: tile
    property var tool: null
    signal clicked()

    readonly property string symbolName: tool && tool.icon !== "" ? tool.icon : "wand.and.stars"

    implicitHeight: column.implicitHeight + 28
    radius: 18
    color: Theme.surface
    opacity: tap.pressed ? 0.7 : 1


    Column {
        id: column
        x: 14
        y: 14
        width: tile.width - 28
        spacing: 10

        GradientRect {
            objectName: "toolSquare"
            width: 46
            height: 46
            radius: 12
            colors: tile.tool ? tile.tool.gradient : TemplateArt.gradient([])
            start: Qt.point(0, 0)
            end: Qt.point(1, 1)
            Symbol {
                objectName: "toolSymbol"
                anchors.centerIn: parent
                name: tile.symbolName
                size: Theme.fontSize("title2")
            }
        }
        AppText {
            width: parent.width
            text: tile.tool ? tile.tool.localizedTitle : ""
            textStyle: "subheadline"
            weight: Font.Bold
        }
        Item {
            // Two lines, also for a one-line subtitle.
            width: parent.width
            height: metrics.lineSpacing * 2
            AppText {
                id: subtitle
                objectName: "toolSubtitle"
                width: parent.width
                text: tile.tool ? tile.tool.localizedSubtitle : ""
                textStyle: "caption"
                color: Theme.secondary
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            FontMetrics {
                id: metrics
                font: subtitle.font
            }
        }
    }

    TapHandler {
        id: tap
        onTapped: tile.clicked()
    }
    Pressable {
        name: tile.tool ? tile.tool.localizedTitle : ""
        description: tile.tool ? tile.tool.localizedSubtitle : ""
        radius: tile.radius
        onActivated: tile.clicked()
    }
}
