import QtQuick
import LumoraCreationTour
import "creation"

// Brazilian Portuguese: the result screen: a creation, then marked as a favourite, the delete confirmation, the save
// notice, and the share sheet.
CreationRoot {
    id: page
    property var tourSteps: ["plain", "favorite", "delete", "saved", "share"]
    property var screen: null
    function tourStep(name) {
        if (!screen)
            screen = openResult(CreationTour.addCreation("media:cover-neon-night.jpg", "Neon Night", false))
        if (name === "favorite") {
            screen.model.toggleFavorite()
        } else if (name === "delete") {
            screen.confirmDelete = true
        } else if (name === "saved") {
            screen.confirmDelete = false
            screen.model.save()
        } else if (name === "share") {
            screen.model.clearSaveMessage()
            screen.showShare = true
        }
    }
}
