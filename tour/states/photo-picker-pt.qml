import QtQuick
import LumoraCreationTour
import "creation"

// The app's photo picker over a template: the user's pictures, then no pictures at all.
CreationRoot {
    id: page
    property var tourSteps: ["filled", "empty"]
    property var screen: null
    function tourStep(name) {
        if (!screen)
            screen = openTemplate(CreationTour.catalogTemplate("neon-night"))
        const slot = find("photoSlot0", screen)
        slot.showLibrary = false
        slot.pictureFolders = [name === "filled" ? CreationTour.mediaFolder() : CreationTour.emptyFolder()]
        slot.showLibrary = true
    }
}
