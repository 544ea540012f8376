import QtQuick
import Lumora
import LumoraCreationTour
import "creation"

// The generating overlay over a template detail screen, as it lies there while a run is going.
CreationRoot {
    id: page
    property var screen: null
    Component {
        id: overlay
        GeneratingOverlay {}
    }
    Component.onCompleted: {
        screen = openTemplate(CreationTour.catalogTemplate("neon-night"))
        screen.model.setPhoto(0, CreationTour.photo("chelsea.png"))
        overlay.createObject(screen)
    }
}
