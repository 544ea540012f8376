import QtQuick
import QtQuick.Layouts
import Lumora

// The window's content: the four tabs, selected through the router; a blocking notice over
// them during maintenance or when this build is too old; the first-run onboarding over all.
Item {
    id: root

    // The dark scheme, tinted with the accent, for every control below.
    palette.window: Theme.background
    palette.windowText: "white"
    palette.base: Theme.surface
    palette.alternateBase: Theme.surface
    palette.text: "white"
    palette.button: Theme.surface
    palette.buttonText: "white"
    palette.brightText: "white"
    palette.highlight: Theme.accent
    palette.highlightedText: "white"
    palette.link: Theme.accent
    palette.toolTipBase: Theme.surface
    palette.toolTipText: "white"

    PreferenceValue {
        id: onboarded
        key: "didOnboard"
        defaultValue: false
    }
    readonly property bool didOnboard: onboarded.value === true

    // Maintenance wins over the update notice.
    readonly property var notice: CatalogStore.isMaintenance ? {
        icon: "wrench.and.screwdriver",
        title: qsTr("We'll be right back"),
        message: qsTr("Lumora is getting an upgrade. Please check back in a little while.")
    } : CatalogStore.needsUpdate ? {
        icon: "arrow.down.app",
        title: qsTr("Update available"),
        message: qsTr("Please update Lumora from the App Store to keep creating.")
    } : null

    // Tab order, labels and symbols.
    readonly property var tabs: [
        { tab: Router.Home, label: qsTr("Trends"), symbol: "flame", name: "home" },
        { tab: Router.Tools, label: qsTr("AI Tools"), symbol: "wand.and.stars", name: "tools" },
        { tab: Router.Create, label: qsTr("Create"), symbol: "plus.square.on.square", name: "create" },
        { tab: Router.Gallery, label: qsTr("My Art"), symbol: "photo.stack", name: "gallery" }
    ]

    function popToFirst(page) {
        const screen = page ? page.item : null
        if (screen && screen.stack && screen.stack.depth > 1)
            screen.stack.pop(null)
    }

    Item {
        id: tabView
        objectName: "tabView"
        anchors.fill: parent
        // Under a notice nothing may take input, not even the keyboard; nor under the onboarding,
        // also while it slides in or away (a tap on it would reach the pointer handlers beneath).
        enabled: root.notice === null && !cover.active
        // Under an opaque cover (a notice, the onboarding once in place) the tabs are hidden,
        // so that assistive technology does not offer what the user cannot see.
        visible: root.notice === null && !(cover.active && cover.y <= 0)

        StackLayout {
            id: pages
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: tabBar.top
            currentIndex: Router.tab

            // A tab's screen is built the first time the tab is shown and then kept. Each is
            // loaded by file, so a screen that fails to load leaves the others working.
            TabPage { objectName: "homePage"; source: Qt.resolvedUrl("../home/HomeView.qml") }
            TabPage { objectName: "toolsPage"; source: Qt.resolvedUrl("../tools/ToolsView.qml") }
            TabPage { objectName: "createPage"; source: Qt.resolvedUrl("../create/CreateView.qml") }
            TabPage { objectName: "galleryPage"; source: Qt.resolvedUrl("../gallery/GalleryView.qml") }
        }

        Rectangle {
            id: tabBar
            objectName: "tabBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 49
            color: "#F2161618"

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 0.5
                color: Qt.rgba(1, 1, 1, 0.15)
            }

            Row {
                anchors.fill: parent
                Repeater {
                    model: root.tabs
                    TabBarButton {
                        required property var modelData
                        required property int index
                        objectName: "tab_" + modelData.name
                        // An equal share of the bar. Qt 6.4's qmllint cannot mark a delegate as
                        // bound to its document.
                        width: parent.width / root.tabs.length // qmllint disable unqualified
                        height: parent.height
                        label: modelData.label
                        symbol: modelData.symbol
                        selected: Router.tab === modelData.tab
                        onClicked: {
                            // The selected tab, tapped again, goes back to its first screen.
                            if (Router.tab === modelData.tab)
                                root.popToFirst(pages.children[index])
                            else
                                Router.tab = modelData.tab
                        }
                    }
                }
            }
        }
    }

    BlockingNotice {
        objectName: "blockingNotice"
        anchors.fill: tabView
        visible: root.notice !== null
        icon: root.notice ? root.notice.icon : ""
        title: root.notice ? root.notice.title : ""
        message: root.notice ? root.notice.message : ""
    }

    // The onboarding cover: shown at once on a first launch, slides away when finished, and
    // slides back in if the flag is cleared while the app runs.
    Loader {
        id: cover
        objectName: "onboardingCover"
        width: root.width
        height: root.height
        active: false
        visible: active
        source: Qt.resolvedUrl("../onboarding/OnboardingView.qml")
    }
    Connections {
        target: cover.item
        ignoreUnknownSignals: true
        function onFinish() {
            onboarded.value = true
        }
    }
    Component.onCompleted: cover.active = !didOnboard

    onDidOnboardChanged: {
        presentCover.stop()
        dismissCover.stop()
        if (didOnboard) {
            dismissCover.start()
        } else {
            cover.y = root.height
            cover.active = true
            presentCover.start()
        }
    }

    SequentialAnimation {
        id: dismissCover
        NumberAnimation {
            target: cover
            property: "y"
            to: root.height
            duration: 350
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Theme.easeInOutCurve
        }
        onFinished: {
            cover.active = false
            cover.y = 0
        }
    }
    NumberAnimation {
        id: presentCover
        target: cover
        property: "y"
        to: 0
        duration: 350
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Theme.easeInOutCurve
    }
}
