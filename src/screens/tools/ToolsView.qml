import QtQuick
import QtQuick.Controls
import Lumora

// The tools tab: the catalog's photo tools as a grid of tiles; a tile opens its template's
// detail screen on this tab's own stack, where the tool runs like any other template.
Item {
    id: view
    // The app's catalog store; another one only for previews and tests.
    property var catalog: CatalogStore
    readonly property alias stack: stack

    function openTool(tool) {
        stack.push(detailComponent, { initial: tool })
    }

    Component {
        id: detailComponent
        TemplateDetailView {}
    }

    StackView {
        id: stack
        objectName: "toolsStack"
        anchors.fill: parent
        initialItem: rootPage
    }

    // The first page: an item of this document rather than a component, so that its bindings
    // share the document's ids.
    Item {
        id: rootPage
        Item {
            anchors.fill: parent
            objectName: "toolsRoot"

            Rectangle {
                anchors.fill: parent
                color: Theme.background
            }

            NavigationBar {
                id: bar
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                title: qsTr("AI Tools")
                titleShown: scroller.contentY > largeTitle.height
                z: 1
            }

            Flickable {
                id: scroller
                objectName: "toolsScroll"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: bar.bottom
                anchors.bottom: parent.bottom
                contentWidth: width
                contentHeight: grid.y + grid.height + 16
                boundsBehavior: Flickable.DragOverBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                AppText {
                    id: largeTitle
                    x: 16
                    text: qsTr("AI Tools")
                    textStyle: "largeTitle"
                    weight: Font.Bold
                }

                Grid {
                    id: grid
                    objectName: "toolsGrid"
                    x: 16
                    y: largeTitle.height + 16
                    width: scroller.width - 32
                    columns: 2
                    columnSpacing: 12
                    rowSpacing: 12

                    Repeater {
                        model: view.catalog.photoTools
                        delegate: ToolTile {
                            required property var modelData
                            objectName: "tool_" + modelData.id
                            width: (parent.width - (parent as Grid).columnSpacing) / 2
                            tool: modelData
                            // Qt 6.4's qmllint cannot mark a delegate as bound to its document.
                            onClicked: view.openTool(modelData) // qmllint disable unqualified
                        }
                    }
                }
            }
        }
    }
}
