import QtQuick
import Lumora

// The in-app browser for one page. This build has no embedded web engine, so present() hands
// the page to the desktop's default browser and the view closes at once; `closed` tells the owner.
QtObject {
    id: view
    property url url

    signal closed()

    function present(page) {
        url = page
        Qt.openUrlExternally(page)
        url = ""
        closed()
    }
}
