import QtQuick
import QtQuick.Templates as T
import Lumora

// The in-app browser: a sheet over the screen with the page and its own close control. The web
// view is loaded the first time a page opens, never at start-up. Links that leave the site the
// sheet was opened on go to the system browser. Where no web view can load, the page opens in
// the system browser and the sheet says so.
T.Popup {
    id: view
    property url url
    // The page's site: links elsewhere leave the app.
    property url site
    readonly property bool usesWebView: InAppBrowser.webViewAvailable() && pageLoader.status !== Loader.Error
    readonly property bool handedToSystem: opened && !usesWebView
    readonly property string pageTitle: pageLoader.page && pageLoader.page.title ? pageLoader.page.title : ""

    function present(page) {
        url = page
        site = page
        open()
        if (!usesWebView)
            Qt.openUrlExternally(page)
    }

    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    x: 0
    y: parent ? Math.round(parent.height * 0.06) : 0
    width: parent ? parent.width : 0
    height: parent ? parent.height - y : 0
    padding: 0
    // Popup's own `closed` tells the owner.
    onClosed: url = ""
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }

    enter: Transition {
        NumberAnimation { property: "y"; from: view.parent ? view.parent.height : 0; duration: 280; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: view.parent ? view.parent.height : 0; duration: 200; easing.type: Easing.InCubic }
    }

    background: Rectangle {
        color: Theme.background
        radius: 14
    }

    // Created at once, as its ids require; a template with no style has no default to skip.
    contentItem: Item { // qmllint disable deferred-property-id
        Accessible.role: Accessible.Dialog
        Accessible.name: view.pageTitle !== "" ? view.pageTitle : qsTr("Web page")

        Item {
            id: header
            width: parent.width
            height: 52
            BarButton {
                objectName: "browserClose"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Done")
                activeFocusOnTab: true
                Accessible.onPressAction: view.close()
                Keys.onReturnPressed: view.close()
                Keys.onSpacePressed: view.close()
                onClicked: view.close()
            }
            AppText {
                objectName: "browserTitle"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 180)
                text: view.pageTitle !== "" ? view.pageTitle : String(view.url).replace(/^https?:\/\//, "").replace(/\?.*$/, "")
                textFormat: Text.PlainText
                textStyle: "headline"
                wrapMode: Text.NoWrap
                elide: Text.ElideMiddle
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Qt.rgba(1, 1, 1, 0.08)
            }
        }

        Loader {
            id: pageLoader
            // Loaded by URL: what it is becomes known at run time.
            readonly property var page: item
            objectName: "webPage"
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            // Loaded on first use only: the web engine is large. Synchronously: the web engine
            // starts when its module loads, which must happen on the GUI thread.
            active: view.url != "" && InAppBrowser.webViewAvailable()
            asynchronous: false
            source: active ? "WebPage.qml" : ""
            onLoaded: {
                item.site = Qt.binding(() => view.site)
                item.url = view.url
            }
            // No web view after all (a broken install): the system browser takes the page.
            onStatusChanged: if (status === Loader.Error && view.url != "") Qt.openUrlExternally(view.url)
        }

        Column {
            objectName: "handedToSystem"
            visible: view.handedToSystem
            anchors.centerIn: parent
            width: parent.width - 64
            spacing: 12
            Symbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "safari"
                size: 44
                color: Theme.secondary
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("This page opened in your web browser.")
                textStyle: "headline"
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Pages can't be shown inside the app on this device.")
                color: Theme.secondary
                textStyle: "subheadline"
            }
        }
    }
}
