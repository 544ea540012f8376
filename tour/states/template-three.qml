import QtQuick
import LumoraCreationTour
import "creation"

// Template detail for a three-photo template with an optional text: empty, filled, and scrolled
// down to its text field and button.
CreationRoot {
    id: page
    property var tourSteps: ["empty", "filled", "scrolled"]
    property var screen: null
    function tourStep(name) {
        if (!screen)
            screen = openTemplate(CreationTour.catalogTemplate("family-cartoon"))
        if (name === "filled") {
            screen.model.setPhoto(0, CreationTour.photo("media:cover-pro-headshot.jpg"))
            screen.model.setPhoto(1, CreationTour.photo("media:cover-twenties-portrait.jpg"))
            screen.model.setPhoto(2, CreationTour.photo("chelsea.png"))
        }
        if (name === "scrolled")
            scrollToEnd(screen, "templateScroll")
    }
}
