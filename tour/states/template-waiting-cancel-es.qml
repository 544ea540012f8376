import QtQuick
import Lumora
import LumoraCreationTour
import "creation"

// The generating overlay of a backend that sends no progress: the rotating lines, and Cancel.
CreationRoot {
    id: page
    property var screen: null
    Component {
        id: overlay
        GeneratingOverlay {
            cancellable: true
        }
    }
    Component.onCompleted: {
        screen = openTemplate(CreationTour.catalogTemplate("neon-night"))
        screen.model.setPhoto(0, CreationTour.photo("chelsea.png"))
        overlay.createObject(screen)
    }
}
