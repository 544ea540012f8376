import QtQuick
import Lumora

// Columns of example pictures, tilted by −6 degrees and fading into the background at the
// bottom; the middle column sits higher than the others.
Item {
    id: collage
    // A list of columns, each a list of picture names.
    property var columns: []

    clip: true

    Row {
        id: row
        x: 16
        width: collage.width - 32
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        rotation: -6
        transformOrigin: Item.Center

        Repeater {
            model: collage.columns
            Column {
                id: column
                required property var modelData
                required property int index
                // Qt 6.4's qmllint cannot mark a delegate as bound to its document.
                readonly property real tileWidth: (row.width - row.spacing * (collage.columns.length - 1)) / collage.columns.length // qmllint disable unqualified
                width: tileWidth
                spacing: 10
                transform: Translate { y: column.index === 1 ? -40 : 20 }

                Repeater {
                    model: column.modelData
                    AssetPicture {
                        required property string modelData
                        // The column is as wide as a tile.
                        width: parent.width
                        height: parent.width / 0.75
                        name: modelData
                        radius: 16
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 120
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Theme.background }
        }
    }
}
