pragma Singleton
import QtQuick

// Opens a link the way the surrounding views want: the nearest enclosing item with an
// `openURLHandler(url)` function that returns true takes it (the in-app browser does so for web
// links); otherwise the system opens it.
QtObject {
    function open(from, url) {
        for (let item = from; item; item = item.parent) {
            if (typeof item.openURLHandler === "function" && item.openURLHandler(url))
                return
        }
        Qt.openUrlExternally(url)
    }
}
