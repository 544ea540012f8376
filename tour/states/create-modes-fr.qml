import QtQuick
import LumoraCreationTour
import "creation"

// French: the create tab in each mode: text to image empty and filled, restyle with its photo, face swap
// empty and with both photos, and the modes offered while face swap is switched off.
CreationRoot {
    id: page
    property var tourSteps: ["text-empty", "text-filled", "restyle", "faceswap-empty", "faceswap-filled"]
    readonly property var view: tabPage("createPage")
    function tourStep(name) {
        const create = view.model
        if (name === "text-filled") {
            create.prompt = "A fox curled up on a snowy roof at dusk"
            create.style = "Watercolor"
            create.ratio = "3:4"
        } else if (name === "restyle") {
            create.mode = 1
            create.photo = CreationTour.photo("chelsea.png")
            create.style = "Anime"
            create.prompt = ""
        } else if (name === "faceswap-empty") {
            create.mode = 2
        } else if (name === "faceswap-filled") {
            create.target = CreationTour.photo("media:cover-astronaut.jpg")
            create.face = CreationTour.photo("media:cover-pro-headshot.jpg")
        }
    }
}
