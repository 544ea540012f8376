import QtQuick
import LumoraCreationTour
import "creation"

// Template detail for a two-photo template: empty, one photo, both photos.
CreationRoot {
    id: page
    property var tourSteps: ["empty", "one-photo", "filled"]
    property var screen: null
    function tourStep(name) {
        if (!screen)
            screen = openTemplate(CreationTour.catalogTemplate("polaroid-moment"))
        if (name === "one-photo" || name === "filled")
            screen.model.setPhoto(0, CreationTour.photo("media:cover-pro-headshot.jpg"))
        if (name === "filled")
            screen.model.setPhoto(1, CreationTour.photo("media:cover-twenties-portrait.jpg"))
    }
}
