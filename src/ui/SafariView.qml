import QtQuick
import QtQuick.Templates as T
import Lumora

// The in-app browser: a sheet over the screen with the page and its own close control. The web
// view is loaded the first time a page opens, never at start-up. Links that leave the site the
// sheet was opened on go to the system browser. Where no web view can load, the sheet reads the
// page itself and shows it as text (the operator's pages are plain HTML); a page it cannot read
// goes to the system browser, and the sheet says so only when one took it. When nothing can open
// the page, the sheet says that and offers its address to copy.
Cover {
    id: view
    property url url
    // The page's site: links elsewhere leave the app.
    property url site
    readonly property bool usesWebView: InAppBrowser.webViewAvailable() && pageLoader.status !== Loader.Error
    // Without a web view: "loading", "text" (the page shown as text), "system" (a browser took it)
    // or "unavailable" (nothing could open it).
    property string fallback: ""
    readonly property bool handedToSystem: opened && !usesWebView && fallback === "system"
    property var textPage: ({ title: "", body: "" })
    // Counts the pages asked for: an answer for an earlier one (or after closing) is dropped.
    property int pageRequests: 0
    readonly property string pageTitle: usesWebView ? (pageLoader.page && pageLoader.page.title ? pageLoader.page.title : "")
                                                    : fallback === "text" ? textPage.title : ""

    function present(page) {
        url = page
        site = page
        open()
        if (!usesWebView)
            readPage(page)
    }
    // The page as text, fetched here; a page that is not plain HTML or does not answer goes on.
    function readPage(page) {
        fallback = "loading"
        textPage = { title: "", body: "" }
        const ticket = ++pageRequests
        const request = new XMLHttpRequest()
        request.onreadystatechange = function() {
            if (request.readyState !== XMLHttpRequest.DONE || ticket !== view.pageRequests)
                return
            const type = String(request.getResponseHeader("Content-Type") || "")
            const read = request.status === 200 && type.indexOf("text/html") === 0
                    ? InAppBrowser.readablePage(request.responseText) : null
            if (read && read.body !== "") {
                textPage = read
                fallback = "text"
                pageText.forceActiveFocus()
            } else {
                handOver(page)
            }
        }
        request.open("GET", String(page))
        request.send()
    }
    function handOver(page) {
        url = page
        fallback = Qt.openUrlExternally(page) ? "system" : "unavailable"
    }
    // A link in a page shown as text: its own site's pages stay in the sheet.
    function follow(link) {
        const target = InAppBrowser.resolved(view.url, link)
        if (InAppBrowser.isSameSite(target, view.site)) {
            url = target
            readPage(target)
        } else {
            handOver(target)
        }
    }

    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    x: 0
    readonly property real restingY: parent ? Math.round(parent.height * 0.06) : 0
    y: restingY
    width: parent ? parent.width : 0
    height: parent ? parent.height - y : 0
    padding: 0
    // The transitions set y: once in, it follows the window's height again.
    onOpened: y = Qt.binding(() => restingY)
    // Popup's own `closed` tells the owner.
    onClosed: {
        pageRequests += 1
        url = ""
        fallback = ""
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }

    // Both ends explicit: the exit leaves y below the window, and an enter without its own end
    // would slide the next page in to there.
    enter: Transition {
        NumberAnimation { property: "y"; from: view.parent ? view.parent.height : 0; to: view.restingY; duration: 280; easing.type: Easing.OutCubic }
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
            // No web view after all (a broken install): the sheet reads the page itself.
            onStatusChanged: if (status === Loader.Error && view.url != "") view.readPage(view.url)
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

        // The page read by the sheet itself, as text; its links work.
        Flickable {
            id: textScroller
            objectName: "pageAsText"
            visible: !view.usesWebView && view.fallback === "text"
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            contentWidth: width
            contentHeight: pageText.implicitHeight + 48
            boundsBehavior: Flickable.StopAtBounds
            AppText {
                id: pageText
                x: 24
                y: 24
                width: textScroller.width - 48
                text: view.textPage.body
                textFormat: Text.RichText
                linkColor: Theme.accent
                activeFocusOnTab: true
                Accessible.name: view.textPage.title
                onLinkActivated: link => view.follow(link)
                Keys.onUpPressed: textScroller.flick(0, 800)
                Keys.onDownPressed: textScroller.flick(0, -800)
                HoverHandler {
                    cursorShape: pageText.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }
        }

        // Nothing on this device could open the page: its address, to copy.
        Column {
            objectName: "pageUnavailable"
            visible: !view.usesWebView && view.fallback === "unavailable"
            anchors.centerIn: parent
            width: parent.width - 64
            spacing: 12
            Symbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "exclamationmark.triangle"
                size: 44
                color: Theme.secondary
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("This page can't be opened on this device.")
                textStyle: "headline"
            }
            AppText {
                objectName: "pageAddress"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: String(view.url)
                textFormat: Text.PlainText
                color: Theme.secondary
                textStyle: "subheadline"
                wrapMode: Text.WrapAnywhere
            }
            PrimaryButton {
                id: copyButton
                width: parent.width
                symbol: "doc.on.doc"
                text: copied ? qsTr("Address copied") : qsTr("Copy Address")
                property bool copied: false
                onClicked: {
                    InAppBrowser.copyToClipboard(String(view.url))
                    copied = true
                }
                Connections {
                    target: view
                    function onUrlChanged() { copyButton.copied = false }
                }
            }
        }
    }
}
