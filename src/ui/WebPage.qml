import QtQuick
import QtWebView
import Lumora

// The web view of the in-app browser. Only the browser's loader creates it, so the web engine
// loads when a page is first shown. Navigation away from `site` is stopped and handed to the
// system browser.
WebView {
    id: page
    property url site

    onLoadingChanged: request => {
        if (request.status !== WebView.LoadStartedStatus || InAppBrowser.isSameSite(request.url, page.site))
            return
        page.stop()
        Qt.openUrlExternally(request.url)
    }
}
