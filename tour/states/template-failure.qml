import QtQuick
import Lumora
import LumoraCreationTour
import "creation"

// A failed run: the template is gone from the server, whose text the failure dialog shows.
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
