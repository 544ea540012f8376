import QtQuick
import LumoraCreationTour
import "creation"

// "Camera" chosen while camera access is refused: the camera-access dialog.
CreationRoot {
    id: page
    property var screen: null
    property var slot: null
    property bool tourReady: slot !== null && slot.showCameraDenied
    Component.onCompleted: {
        screen = openTemplate(CreationTour.catalogTemplate("neon-night"))
        slot = find("photoSlot0", screen)
        slot.showSourceDialog = true
        const dialog = find("sourceDialog", slot)
        choose.dialog = dialog
        choose.start()
    }
    // Chooses "Camera" once the source dialog is fully shown, as a tap would.
    Timer {
        id: choose
        property var dialog
        interval: 50
        repeat: true
        onTriggered: {
            if (dialog.phase !== "shown")
                return
            stop()
            for (let i = 0; i < dialog.actions.length; ++i) {
                if (dialog.actions[i].title === "Camera")
                    dialog.choose(dialog.actions[i])
            }
        }
    }
}
