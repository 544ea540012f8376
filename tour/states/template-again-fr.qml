import QtQuick
import Lumora
import LumoraCreationTour
import "creation"

// The result of a run made just now: its screen offers Again below the action tiles.
CreationRoot {
    id: page
    property var screen: null
    property var again: null
    property bool tourReady: again !== null && again.visible
    property int tourSettleMs: 1500
    Component.onCompleted: {
        screen = openTemplate(CreationTour.catalogTemplate("neon-night"))
        screen.model.setPhoto(0, CreationTour.photo("chelsea.png"))
        screen.model.create()
    }
    Timer {
        interval: 250
        repeat: true
        running: page.again === null
        onTriggered: page.again = page.find("againTile")
    }
}
