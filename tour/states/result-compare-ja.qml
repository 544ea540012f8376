import QtQuick
import LumoraCreationTour
import "creation"

// Japanese: a creation made from a photo on its result screen: the picture (its shape reserved from the
// file's header), the before/after comparison, and how it was made.
CreationRoot {
    id: page
    property var tourSteps: ["picture", "compare", "info"]
    property var screen: null
    property int tourSettleMs: 1600
    function tourStep(name) {
        if (!screen)
            screen = openResult(CreationTour.addRestyled("chelsea.png", "watercolor, soft light"))
        if (name === "compare") {
            screen.comparing = true
        } else if (name === "info") {
            screen.comparing = false
            find("infoButton", screen).clicked()
        }
    }
}
