import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Lumora

// The home tab: the catalog browser. Events, the trending row and one grid per category, read
// from the catalog store; a card opens its template's detail screen on this tab's own stack.
// Also opens the settings sheet, refreshes the catalog when pulled down, and opens a template
// the router asks for once the catalog knows it.
Item {
    id: view
    // The app's catalog store; another one only for previews and tests.
    property var catalog: CatalogStore
    property bool showSettings: false
    readonly property alias stack: stack
    readonly property alias settingsSheet: settingsSheet
    readonly property bool refreshing: refresher.running

    // The sections follow the stored interests too: the onboarding writes them while this
    // screen already stands under it.
    PreferenceValue {
        id: interests
        key: "interests"
        defaultValue: ""
    }
    readonly property var sections: {
        interests.value
        return view.catalog.sections
    }

    function openTemplate(template) {
        // By URL, so that the detail screen and all it uses load on the first opening, not at launch.
        stack.push(Qt.resolvedUrl("../template/TemplateDetailView.qml"), { initial: template })
    }
    function openEvent(event) {
        if (!event.hasTemplate)
            return
        const template = view.catalog.findTemplate(event.templateId)
        if (template !== undefined && template !== null)
            openTemplate(template)
    }
    // A pending request replaces whatever is pushed on this tab; an unknown id stays pending.
    function openPendingTemplate() {
        const id = Router.pendingTemplateID
        if (id === "")
            return
        const template = view.catalog.findTemplate(id)
        if (template === undefined || template === null)
            return
        if (stack.depth > 1)
            stack.pop(null, StackView.Immediate)
        openTemplate(template)
        Router.pendingTemplateID = ""
    }

    // Only the first line of cards of the first category row is built before the first frame; the
    // other cards follow once it is up, so that the first frame costs only what it shows. A window
    // that draws nothing yet (hidden, or its first frame slow) gets them a moment later all the same.
    property bool firstFrameShown: false
    readonly property int sectionsOnFirstScreen: 1
    readonly property int cardsPerLine: 2

    // A category row's card, for both parts of its grid. Qt 6.4's qmllint cannot see a delegate as
    // bound to its document.
    // qmllint disable unqualified
    Component {
        id: sectionCard
        CardLink {
            id: card
            required property var modelData
            // A card is made before it is placed in its grid: until then it has no parent to share.
            width: parent ? (parent.width - 12 * (view.cardsPerLine - 1)) / view.cardsPerLine : 0
            height: 200
            template: modelData
            onClicked: view.openTemplate(card.modelData)
        }
    }
    // qmllint enable unqualified
    FrameWait {
        id: firstFrame
        window: view.Window.window
        patience: 500
        onShown: view.firstFrameShown = true
    }

    Component.onCompleted: {
        firstFrame.start()
        openPendingTemplate()
    }
    Connections {
        target: Router
        function onPendingTemplateIDChanged() { view.openPendingTemplate() }
    }
    Connections {
        target: view.catalog
        function onTemplatesChanged() { view.openPendingTemplate() }
    }

    QtObject {
        id: refresher
        property bool running: false
        function start() {
            if (running)
                return
            running = true
            view.catalog.startRefresh()
        }
    }
    Connections {
        target: view.catalog
        function onRefreshFinished() { refresher.running = false }
    }

    StackView {
        id: stack
        objectName: "homeStack"
        anchors.fill: parent
        initialItem: rootPage
    }

    // The first page: an item of this document rather than a component, so that its bindings
    // share the document's ids.
    Item {
        id: rootPage
        Item {
            anchors.fill: parent
            objectName: "homeRoot"

            Rectangle {
                anchors.fill: parent
                color: Theme.background
            }

            NavigationBar {
                id: bar
                objectName: "homeBar"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                title: qsTr("Lumora")
                titleShown: scroller.contentY > largeTitle.y + largeTitle.height
                z: 1
                leading: BarButton {
                    objectName: "settingsButton"
                    symbol: "gearshape"
                    accessibleName: qsTr("Settings")
                    onClicked: view.showSettings = true
                }
            }

            Flickable {
                id: scroller
                objectName: "homeScroll"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: bar.bottom
                anchors.bottom: parent.bottom
                contentWidth: width
                contentHeight: content.y + content.height + 16
                topMargin: view.refreshing ? 56 : 0
                boundsBehavior: Flickable.DragOverBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                Behavior on topMargin { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

                // Pulled down far enough and let go: refresh.
                readonly property real pull: -contentY - topMargin
                property bool armed: false
                onPullChanged: if (dragging && pull > 70) armed = true
                onDraggingChanged: {
                    if (!dragging && armed)
                        refresher.start()
                    if (!dragging)
                        armed = false
                }

                Spinner {
                    objectName: "refreshIndicator"
                    controlSize: "regular"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: -scroller.topMargin - Math.min(scroller.pull, 70) / 2 - height / 2
                        + (view.refreshing ? scroller.topMargin / 2 : 0)
                    visible: view.refreshing || scroller.pull > 8
                    opacity: view.refreshing ? 1 : Math.min(1, scroller.pull / 70)
                    running: visible
                }

                AppText {
                    id: largeTitle
                    objectName: "largeTitle"
                    x: 16
                    y: 0
                    width: scroller.width - 32
                    text: qsTr("Lumora")
                    textStyle: "largeTitle"
                    weight: Font.Bold
                }

                Column {
                    id: content
                    objectName: "homeContent"
                    y: largeTitle.height + 12
                    width: scroller.width
                    spacing: 28

                    EventCarousel {
                        objectName: "eventCarousel"
                        visible: view.catalog.events.length > 0
                        width: parent.width
                        events: view.catalog.events
                        onSelect: event => view.openEvent(event)
                    }

                    Column {
                        objectName: "trendingRow"
                        visible: view.catalog.trending.length > 0
                        width: parent.width
                        spacing: 12

                        AppText {
                            x: 16
                            width: parent.width - 32
                            text: qsTr("🔥 Trending now")
                            textStyle: "title3"
                            weight: Font.Bold
                        }
                        ListView {
                            objectName: "trendingList"
                            width: parent.width
                            height: 230
                            orientation: ListView.Horizontal
                            spacing: 12
                            leftMargin: 16
                            rightMargin: 16
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            model: view.catalog.trending
                            delegate: CardLink {
                                required property var modelData
                                width: 170
                                height: 230
                                template: modelData
                                // Qt 6.4's qmllint cannot mark a delegate as bound to its document.
                                onClicked: view.openTemplate(modelData) // qmllint disable unqualified
                            }
                        }
                    }

                    Repeater {
                        objectName: "sections"
                        model: view.sections
                        delegate: Column {
                            id: section
                            required property var modelData
                            required property int index
                            objectName: "section_" + modelData.category
                            width: parent.width
                            spacing: 12

                            AppText {
                                x: 16
                                width: parent.width - 32
                                text: section.modelData.title
                                textStyle: "title3"
                                weight: Font.Bold
                            }
                            Grid {
                                x: 16
                                width: parent.width - 32
                                columns: view.cardsPerLine // qmllint disable unqualified
                                columnSpacing: 12
                                rowSpacing: 12
                                // The first line of cards of the first row, then everything else once the
                                // first frame is up: the first frame builds only what the screen shows.
                                Repeater {
                                    // Qt 6.4's qmllint cannot see a delegate as bound to its document.
                                    // qmllint disable unqualified
                                    model: section.index < view.sectionsOnFirstScreen || view.firstFrameShown
                                           ? section.modelData.templates.slice(0, view.cardsPerLine) : []
                                    // qmllint enable unqualified
                                    delegate: sectionCard // qmllint disable unqualified
                                }
                                Repeater {
                                    // qmllint disable unqualified
                                    model: view.firstFrameShown ? section.modelData.templates.slice(view.cardsPerLine) : []
                                    // qmllint enable unqualified
                                    delegate: sectionCard // qmllint disable unqualified
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Cover {
        id: settingsSheet
        objectName: "settingsSheet"
        modal: true
        dim: true
        closePolicy: T.Popup.CloseOnEscape
        x: 0
        y: parent ? 10 : 0
        width: parent ? parent.width : 0
        height: parent ? parent.height - 10 : 0
        padding: 0
        visible: view.showSettings
        onClosed: view.showSettings = false
        focus: true

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
        enter: Transition {
            NumberAnimation { property: "y"; from: settingsSheet.parent ? settingsSheet.parent.height : 0; to: 10; duration: 320; easing.type: Easing.OutCubic }
        }
        exit: Transition {
            NumberAnimation { property: "y"; to: settingsSheet.parent ? settingsSheet.parent.height : 0; duration: 240; easing.type: Easing.InCubic }
        }
        background: Rectangle {
            color: Theme.background
            radius: 12
        }
        // Created at once, as its ids require; a template with no style has no default to skip.
        contentItem: Beneath { // qmllint disable deferred-property-id
            covered: Covers.isCovered(settingsSheet)
            // The settings screen shown.
            readonly property alias item: settingsLoader.item
            Loader {
                id: settingsLoader
                anchors.fill: parent
                // A new screen each time: nothing is kept between presentations. By URL, so that it
                // loads when first shown rather than at launch.
                active: settingsSheet.visible
                focus: true
                source: Qt.resolvedUrl("../settings/SettingsView.qml")
                Connections {
                    target: settingsLoader.item
                    function onDone() { view.showSettings = false }
                }
            }
        }
    }
}
