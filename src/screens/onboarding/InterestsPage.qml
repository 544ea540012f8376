import QtQuick
import Lumora

// The kinds of creation the user cares about; the catalog shows those categories first.
Item {
    id: page
    // The OnboardingModel.
    property var model

    Column {
        x: 24
        width: parent.width - 48
        spacing: 20

        Column {
            topPadding: 32
            width: parent.width
            spacing: 8
            AppText {
                width: parent.width
                text: qsTr("What do you want to create?")
                textStyle: "largeTitle"
                weight: Font.Bold
            }
            AppText {
                width: parent.width
                text: qsTr("Pick as many as you like. We'll show these first.")
                color: Theme.secondary
            }
        }

        Grid {
            id: grid
            objectName: "interestGrid"
            // Bumped as tiles are made, so that each finds the other tile of its row.
            property int made: 0
            width: parent.width
            columns: 2
            columnSpacing: 12
            rowSpacing: 12
            Repeater {
                id: tiles
                model: page.model.interestOptions
                onItemAdded: grid.made += 1
                Item {
                    id: tile
                    required property var modelData
                    required property int index
                    // A tile reads and changes the page's model, which Qt 6.4's qmllint cannot see as
                    // its document.
                    readonly property bool chosen: page.model.interests.indexOf(modelData.category) >= 0 // qmllint disable unqualified
                    objectName: "interest_" + modelData.category
                    width: (parent.width - (parent as Grid).columnSpacing) / 2
                    // Both tiles of a row are as tall as the taller one.
                    readonly property real naturalHeight: Math.max(96, tileColumn.implicitHeight + 32)
                    readonly property var partner: grid.made >= 0 ? tiles.itemAt(index % 2 === 0 ? index + 1 : index - 1) : null // qmllint disable unqualified
                    height: partner ? Math.max(naturalHeight, partner.naturalHeight) : naturalHeight
                    opacity: tap.pressed ? 0.8 : 1

                    Rectangle {
                        anchors.fill: parent
                        radius: 18
                        color: tile.chosen ? Theme.accent : Theme.surface
                        gradient: tile.chosen ? Theme.accentGradient : null
                    }
                    Column {
                        id: tileColumn
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 12
                        Symbol {
                            name: tile.modelData.icon
                            size: Theme.fontSize("title2")
                        }
                        AppText {
                            width: parent.width
                            text: tile.modelData.title
                            textStyle: "headline"
                        }
                    }

                    // qmllint disable unqualified
                    TapHandler {
                        id: tap
                        onTapped: page.model.toggleInterest(tile.modelData.category)
                    }
                    Pressable {
                        role: Accessible.CheckBox
                        checkable: true
                        checked: tile.chosen
                        name: tile.modelData.title
                        radius: 18
                        onActivated: page.model.toggleInterest(tile.modelData.category)
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }
}
