import QtQuick
import Lumora
import LumoraCreationTour
import "creation"

// The generating overlay while the backend reports its stages: the real stage over a progress bar,
// and Cancel.
CreationRoot {
    id: page
    property var screen: null
    Component {
        id: overlay
        GeneratingOverlay {
            stage: "painting"
            progress: 0.56
            cancellable: true
        }
    }
    Component.onCompleted: {
        screen = openTemplate(CreationTour.catalogTemplate("neon-night"))
        screen.model.setPhoto(0, CreationTour.photo("chelsea.png"))
        overlay.createObject(screen)
    }
}
