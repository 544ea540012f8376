import QtQuick
import Lumora
import LumoraBrowseTour

// The gallery tab in one of its modes: "filled", "favorites", "selecting" (then its "confirm").
BrowseRoot {
    id: page
    property string mode: "filled"
    property var tourSteps: mode === "selecting" ? ["selecting", "confirm"] : [mode]
    property int tourSettleMs: 1200
    readonly property var gallery: tabPage("galleryPage")

    function tourStep(name) {
        const model = gallery.model
        if (name === "favorites") {
            model.favoritesOnly = true
        } else if (name === "selecting") {
            model.isSelecting = true
            for (const id of BrowseTour.creationIds.slice(1, 4))
                model.toggleSelection(id)
        } else if (name === "confirm") {
            gallery.confirmDelete = true
        }
    }
}
