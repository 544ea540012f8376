import QtQuick
import Lumora

// The settings sheet over the home tab, then its notice after copying the support ID, the
// interests page opened from its row, and a legal page in the in-app browser.
BrowseRoot {
    id: page
    property var tourSteps: ["sheet", "copied", "interests", "legal"]
    property int tourSettleMs: 2500
    readonly property var home: tabPage("homePage")
    readonly property var settings: home.settingsSheet.contentItem.item

    function tourStep(name) {
        if (name === "sheet") {
            home.showSettings = true
        } else if (name === "copied") {
            settings.copySupportIdentifier()
        } else if (name === "interests") {
            settings.message = undefined
            settings.interestsEditor.present()
        } else if (name === "legal") {
            settings.interestsEditor.close()
            page.tourSettleMs = 6000 // the web engine's first start
            settings.openPage(settings.model.privacyPolicyURL)
        }
    }
}
