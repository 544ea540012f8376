import QtQuick
import LumoraCreationTour
import "creation"

// Spanish: the photo source dialog of an empty slot, then of a filled one (with "Remove").
CreationRoot {
    id: page
    property var tourSteps: ["empty", "filled"]
    property var screen: null
    function tourStep(name) {
        if (!screen)
            screen = openTemplate(CreationTour.catalogTemplate("polaroid-moment"))
        const slot = find("photoSlot0", screen)
        slot.showSourceDialog = false
        if (name === "filled")
            screen.model.setPhoto(0, CreationTour.photo("media:cover-pro-headshot.jpg"))
        slot.showSourceDialog = true
    }
}
