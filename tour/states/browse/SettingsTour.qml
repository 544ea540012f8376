import QtQuick
import Lumora

// The settings sheet over the home tab, then its notice after copying the support ID.
BrowseRoot {
    id: page
    property var tourSteps: ["sheet", "copied"]
    readonly property var home: tabPage("homePage")

    function tourStep(name) {
        if (name === "sheet") {
            home.showSettings = true
        } else {
            home.settingsSheet.contentItem.item.copySupportIdentifier()
        }
    }
}
