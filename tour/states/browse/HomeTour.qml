import QtQuick
import Lumora

// The home tab with the server's catalog: events, the trending row and the category sections.
BrowseRoot {
    id: page
    property var tourSteps: ["top", "sections"]
    readonly property var home: tabPage("homePage")
    property bool tourReady: home !== null && home.catalog.events.length > 0

    function tourStep(name) {
        const scroll = find("homeScroll", home)
        scroll.contentY = name === "top" ? 0 : 620
    }
}
