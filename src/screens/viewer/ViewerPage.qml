import QtQuick
import Lumora

// One creation in the viewer: its picture fitted to the page, decoded off the main thread at
// the size shown; when zoomed in past what that decode holds, the full picture is decoded too
// and laid over it once ready.
Item {
    id: page
    property var creation: null
    property url fileUrl
    // Picture pixels, from the file's header.
    property size imageSize
    property real zoom: pageRules.fitScale
    property point offset: pageRules.clampOffset(zoom, Qt.point(0, 0))
    readonly property alias rules: pageRules
    readonly property bool ready: fitted.status === Image.Ready
    readonly property bool failed: fitted.status === Image.Error || (creation !== null && fileUrl == "")
    readonly property bool showsFullResolution: full.status === Image.Ready

    function resetZoom() {
        zoom = pageRules.fitScale
        offset = pageRules.clampOffset(zoom, Qt.point(0, 0))
    }

    ViewerModel {
        id: pageRules
        viewSize: Qt.size(page.width, page.height)
        imageSize: page.imageSize
        devicePixelRatio: Screen.devicePixelRatio
        onGeometryChanged: page.resetZoom()
    }

    Image {
        id: fitted
        objectName: "fittedPicture"
        x: page.offset.x
        y: page.offset.y
        width: page.imageSize.width * page.zoom
        height: page.imageSize.height * page.zoom
        asynchronous: true
        // Only once the page is laid out and the picture's size known: an empty size would ask
        // for the whole picture.
        source: pageRules.shownDecodeSize.width > 0 ? page.fileUrl : ""
        sourceSize.width: pageRules.shownDecodeSize.width
        sourceSize.height: pageRules.shownDecodeSize.height
        smooth: true
        fillMode: Image.Stretch
        Accessible.role: Accessible.Graphic
        Accessible.name: page.creation ? page.creation.title : ""
    }
    Image {
        id: full
        objectName: "fullPicture"
        x: fitted.x
        y: fitted.y
        width: fitted.width
        height: fitted.height
        visible: status === Image.Ready
        asynchronous: true
        // Asked for only once zoomed beyond the fitted decode, dropped again at fit.
        source: pageRules.needsFullResolution(page.zoom) ? page.fileUrl : ""
        cache: false
        smooth: true
    }
}
