import QtQuick
import LumoraCreationTour
import "creation"

// French: the full-screen viewer over the gallery: a creation fitted, zoomed to 1:1 pixels by a double
// tap, half-way through a swipe to the next one, comparing with the photo it was made from,
// and its info sheet.
CreationRoot {
    id: page
    property var tourSteps: ["fitted", "zoomed", "swiping", "compare", "info"]
    property int tourSettleMs: 1600
    property var viewer: null
    function tourStep(name) {
        if (!viewer) {
            CreationTour.addCreation("media:cover-neon-night.jpg", "Neon Night", false)
            const made = CreationTour.addRestyled("chelsea.png", "watercolor, soft light")
            CreationTour.addCreation("media:cover-watercolor.jpg", "Watercolor", true)
            const gallery = tabPage("galleryPage")
            viewer = gallery.viewer
            viewer.show(gallery.model, 1)
        }
        const p = viewer.currentPage
        if (name === "zoomed") {
            viewer.zoomTo(p.rules.doubleTapScale(p.zoom), Qt.point(viewer.width / 2, viewer.height / 2))
        } else if (name === "swiping") {
            p.resetZoom()
            viewer.slide = -viewer.width * 0.35
        } else if (name === "compare") {
            viewer.slide = 0
            viewer.comparing = true
        } else if (name === "info") {
            viewer.comparing = false
            find("viewerInfo", viewer.contentItem).clicked()
        }
    }
}
