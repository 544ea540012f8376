import QtQuick
import Lumora

// The in-app browser for one page. This build has no embedded web engine, so the page opens in
// the desktop's default browser and the view closes at once; `closed` tells the owner so.
QtObject {
    id: view
    property url url

    signal closed()

    onUrlChanged: {
        if (url.toString() === "")
            return
        Qt.openUrlExternally(url)
        closed()
    }
}
