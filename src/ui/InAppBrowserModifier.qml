import QtQuick
import Lumora

// Wrap a view in this to have the web links it opens (through OpenURL.open) shown in the in-app
// browser instead of leaving the app. Only http and https links are taken; mail, settings and
// other links go to the system as usual.
Item {
    id: modifier
    // The page being shown in the browser; empty while the browser is closed.
    property url url
    default property alias content: holder.data

    signal browserOpened(url url)

    function openURLHandler(link) {
        if (!InAppBrowser.takesOver(link))
            return false
        url = link
        browserOpened(link)
        browser.present(link)
        return true
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    SafariView {
        id: browser
        onClosed: modifier.url = ""
    }
}
