import QtQuick
import Lumora
import LumoraCreationTour
import "creation"

// A failed run's dialog with Try Again beside OK.
CreationRoot {
    id: page
    property var screen: null
    property bool tourReady: screen !== null && find("failureDialog", screen) !== null
                             && find("failureDialog", screen).phase === "shown"
    Component.onCompleted: {
        screen = openTemplate(CreationTour.withdrawnTemplate("neon-night"))
        screen.model.setPhoto(0, CreationTour.photo("chelsea.png"))
        screen.model.create()
    }
}
