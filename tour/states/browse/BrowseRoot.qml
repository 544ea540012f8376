import QtQuick
import Lumora

// The app's window content for a browsing state: the real root gate over the shared stores
// (prepared by tour/BrowseSetup.cpp for the state's name).
Item {
    id: page
    readonly property alias root: root

    // The first item below `from` with this objectName (pages and sheets included).
    function find(name, from) {
        const start = from === undefined ? root : from
        const kids = start.children || []
        for (let i = 0; i < kids.length; ++i) {
            if (kids[i].objectName === name)
                return kids[i]
            const found = find(name, kids[i])
            if (found)
                return found
        }
        if (start.contentItem && start.contentItem !== start) {
            if (start.contentItem.objectName === name)
                return start.contentItem
            return find(name, start.contentItem)
        }
        return null
    }
    function tabPage(name) {
        const loader = find(name)
        return loader ? loader.item : null
    }

    RootView {
        id: root
        anchors.fill: parent
    }
}
