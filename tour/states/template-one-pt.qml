import QtQuick
import LumoraCreationTour
import "creation"

// Brazilian Portuguese: Template detail for a one-photo template: empty, then with its photo.
CreationRoot {
    id: page
    property var tourSteps: ["empty", "filled"]
    property var screen: null
    function tourStep(name) {
        if (!screen)
            screen = openTemplate(CreationTour.catalogTemplate("neon-night"))
        if (name === "filled")
            screen.model.setPhoto(0, CreationTour.photo("chelsea.png"))
    }
}
