import QtQuick
import QtQuick.Templates as T
import Lumora

// The full-screen viewer: one creation at a time, fitted to the window; pinch, wheel or double
// tap zoom up to four times its 1:1 pixels, a drag pans while zoomed; a sideways swipe goes to
// the previous or next creation in the gallery's order, a swipe down, Back or Escape closes.
// The pictures on either side are decoded ahead, so a swipe only moves what is ready.
Cover {
    id: viewer
    // What to page through, in gallery order: an object with `count` and `creationAt(i)` (the
    // gallery screen's model, or a list wrapped by `listOf`), and the position shown.
    property var list: listOf([])
    readonly property int count: list ? list.count : 0
    property int index: 0
    readonly property var current: creationAt(index)
    readonly property var currentPage: pageFor(index)
    readonly property bool zoomed: currentPage !== null && currentPage.rules.isZoomed(currentPage.zoom)
    // The neighbours are decoded once the shown picture is: on opening they would compete with it.
    readonly property bool currentReady: currentPage !== null && (currentPage.ready || currentPage.failed)
    // ...and, on opening, once the frame that shows it is on screen: decoding them in between
    // takes the processor from that frame.
    property bool neighboursAllowed: false
    onCurrentReadyChanged: {
        if (!currentReady || neighboursAllowed)
            return
        firstFrame.start()
    }
    readonly property url sourceUrl: current !== null ? GalleryStore.sourceURL(current) : ""
    property bool comparing: false
    // Sideways (swipe) and downward (close) travel of the drag in progress, in points.
    property real slide: 0
    property real drop: 0

    // Asks the presenter to show the result screen of this creation.
    signal detailsRequested(var creation)

    function listOf(array) {
        return { count: array.length, creationAt: i => array[i] }
    }
    function creationAt(i) {
        return i >= 0 && i < count ? list.creationAt(i) : null
    }
    function show(source, at) {
        list = source
        index = Math.max(0, Math.min(at, count - 1))
        comparing = false
        neighboursAllowed = false
        open()
    }
    function pageFor(i) {
        for (let k = 0; k < pages.count; ++k) {
            const p = pages.itemAt(k)
            if (p && p.pageIndex === i)
                return p
        }
        return null
    }
    function go(step) {
        const target = index + step
        if (target < 0 || target >= count)
            return
        settle.stop()
        slideTo.to = -step * width
        slideTo.step = step
        slideTo.restart()
    }
    function zoomTo(scale, anchor) {
        const p = currentPage
        if (!p)
            return
        const target = p.rules.clampScale(scale)
        p.offset = p.rules.zoomOffset(p.zoom, p.offset, target, anchor)
        p.zoom = target
    }

    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    dim: false
    padding: 0
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    onClosed: { slide = 0; drop = 0; comparing = false }

    // The creation shown was deleted (here, on a result screen or in the gallery of any tab): the
    // viewer closes rather than page through a list that still names it.
    Connections {
        target: GalleryStore
        enabled: viewer.opened
        function onCreationsChanged() {
            if (viewer.shownId === "")
                return
            const all = GalleryStore.creations
            for (let i = 0; i < all.length; ++i) {
                if (String(all[i].id) === viewer.shownId)
                    return
            }
            viewer.close()
        }
    }

    FrameWait {
        id: firstFrame
        window: viewer.parent ? viewer.parent.Window.window : null
        onShown: viewer.neighboursAllowed = true
    }
    onIndexChanged: comparing = false
    // The creation the user is looking at, kept by id: a list that follows the gallery moves its
    // positions when something is deleted.
    property string shownId: ""
    onCurrentChanged: if (current !== null) shownId = String(current.id)
    onOpened: shownId = current !== null ? String(current.id) : ""

    background: Rectangle {
        color: "black"
        opacity: 1 - Math.min(0.6, Math.abs(viewer.drop) / Math.max(1, viewer.height))
    }

    // Created at once, as its ids require; a template with no style has no default to skip.
    contentItem: FocusScope { // qmllint disable deferred-property-id
        id: stage
        objectName: "viewerStage"
        focus: true
        clip: true
        Accessible.role: Accessible.Pane
        Accessible.name: qsTr("Viewer")

        Keys.onLeftPressed: viewer.go(-1)
        Keys.onRightPressed: viewer.go(1)
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Back) {
                viewer.close()
                event.accepted = true
            } else if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal) {
                viewer.zoomTo(viewer.currentPage.zoom * 1.5, Qt.point(width / 2, height / 2))
                event.accepted = true
            } else if (event.key === Qt.Key_Minus) {
                viewer.zoomTo(viewer.currentPage.zoom / 1.5, Qt.point(width / 2, height / 2))
                event.accepted = true
            }
        }

        // Three pages, each keeping the creation it shows while the others move past it: the
        // previous, the current and the next one.
        Repeater {
            id: pages
            model: 3
            ViewerPage {
                required property int index
                // A page reads the viewer, which Qt 6.4's qmllint cannot see as its document.
                // qmllint disable unqualified
                // The creation of this slot: the one of current-1, current or current+1 whose
                // position in the list has this slot's remainder.
                readonly property int pageIndex: {
                    const c = viewer.index
                    for (let d = -1; d <= 1; ++d) {
                        if ((((c + d) % 3) + 3) % 3 === index)
                            return c + d
                    }
                    return -1
                }
                readonly property bool inRange: pageIndex >= 0 && pageIndex < viewer.count
                objectName: "viewerPage" + (pageIndex === viewer.index ? "" : pageIndex < viewer.index ? "Previous" : "Next")
                visible: inRange
                width: stage.width
                height: stage.height
                x: (pageIndex - viewer.index) * stage.width + viewer.slide
                y: pageIndex === viewer.index ? viewer.drop : 0
                creation: inRange && viewer.visible && (pageIndex === viewer.index || (viewer.currentReady && viewer.neighboursAllowed))
                          ? viewer.creationAt(pageIndex) : null
                fileUrl: creation !== null ? GalleryStore.fileURL(creation) : ""
                imageSize: creation !== null ? GalleryStore.pictureSize(creation) : Qt.size(0, 0)
                // qmllint enable unqualified
            }
        }

        NumberAnimation {
            id: slideTo
            property int step: 0
            target: viewer
            property: "slide"
            duration: 220
            easing.type: Easing.OutCubic
            onFinished: {
                if (step !== 0) {
                    const page = viewer.pageFor(viewer.index)
                    if (page)
                        page.resetZoom()
                    viewer.slide = 0
                    viewer.index += step
                    step = 0
                }
            }
        }
        ParallelAnimation {
            id: settle
            NumberAnimation { target: viewer; property: "slide"; to: 0; duration: 200; easing.type: Easing.OutCubic }
            NumberAnimation { target: viewer; property: "drop"; to: 0; duration: 200; easing.type: Easing.OutCubic }
        }
        NumberAnimation {
            id: dropAway
            target: viewer
            property: "drop"
            to: stage.height
            duration: 180
            onFinished: viewer.close()
        }
        ParallelAnimation {
            id: zoomAnimation
            property point toOffset
            property real toZoom
            NumberAnimation { target: viewer.currentPage; property: "zoom"; to: zoomAnimation.toZoom; duration: 220; easing.type: Easing.OutCubic }
            PropertyAnimation { target: viewer.currentPage; property: "offset"; to: zoomAnimation.toOffset; duration: 220; easing.type: Easing.OutCubic }
        }

        // Drag: pans while zoomed; otherwise moves the page sideways or down, and on release
        // the rules decide between next, previous, close and settling back.
        DragHandler {
            id: drag
            objectName: "viewerDrag"
            target: null
            enabled: !viewer.comparing
            property point startOffset
            property int axis: 0 // 0 undecided, 1 sideways, 2 down
            onActiveChanged: {
                const p = viewer.currentPage
                if (active) {
                    axis = 0
                    startOffset = p ? p.offset : Qt.point(0, 0)
                    slideTo.stop()
                    settle.stop()
                    return
                }
                if (!p || viewer.zoomed)
                    return
                const outcome = p.rules.swipeOutcome(Qt.point(viewer.slide, viewer.drop),
                                                     Qt.point(centroid.velocity.x, centroid.velocity.y), false,
                                                     viewer.index > 0, viewer.index < viewer.count - 1)
                if (outcome === ViewerModel.Next)
                    viewer.go(1)
                else if (outcome === ViewerModel.Previous)
                    viewer.go(-1)
                else if (outcome === ViewerModel.Close)
                    dropAway.start()
                else
                    settle.start()
            }
            onTranslationChanged: {
                const p = viewer.currentPage
                if (!p)
                    return
                if (viewer.zoomed) {
                    p.offset = p.rules.clampOffset(p.zoom, Qt.point(startOffset.x + translation.x, startOffset.y + translation.y))
                    return
                }
                if (axis === 0 && Math.abs(translation.x) + Math.abs(translation.y) > 8)
                    axis = Math.abs(translation.x) >= Math.abs(translation.y) ? 1 : 2
                if (axis === 1)
                    viewer.slide = translation.x
                else if (axis === 2)
                    viewer.drop = Math.max(0, translation.y)
            }
        }
        PinchHandler {
            id: pinch
            target: null
            enabled: !viewer.comparing
            property real startZoom: 1
            property point startOffset
            onActiveChanged: {
                if (active && viewer.currentPage) {
                    startZoom = viewer.currentPage.zoom
                    startOffset = viewer.currentPage.offset
                }
            }
            onUpdated: {
                const p = viewer.currentPage
                if (!p || !active)
                    return
                const target = p.rules.clampScale(startZoom * activeScale)
                p.offset = p.rules.zoomOffset(startZoom, startOffset, target, centroid.position)
                p.zoom = target
            }
        }
        WheelHandler {
            objectName: "viewerWheel"
            enabled: !viewer.comparing
            target: null
            onWheel: event => viewer.zoomTo(viewer.currentPage.zoom * Math.pow(1.0015, event.angleDelta.y),
                                            Qt.point(event.x, event.y))
        }
        TapHandler {
            objectName: "viewerTap"
            enabled: !viewer.comparing
            onDoubleTapped: eventPoint => {
                const p = viewer.currentPage
                if (!p)
                    return
                const target = p.rules.doubleTapScale(p.zoom)
                zoomAnimation.toZoom = target
                zoomAnimation.toOffset = p.rules.zoomOffset(p.zoom, p.offset, target, eventPoint.position)
                zoomAnimation.restart()
            }
        }

        // Before/after for a creation made from one photo.
        BeforeAfterView {
            id: comparison
            objectName: "viewerComparison"
            visible: viewer.comparing
            readonly property var page: viewer.currentPage
            x: page ? page.offset.x : 0
            y: page ? page.offset.y : 0
            width: page ? page.imageSize.width * page.rules.fitScale : 0
            height: page ? page.imageSize.height * page.rules.fitScale : 0
            afterUrl: viewer.comparing && page ? page.fileUrl : ""
            beforeUrl: viewer.comparing ? viewer.sourceUrl : ""
            shown: viewer.comparing
            radius: 0
        }

        Row {
            objectName: "viewerTopBar"
            anchors.top: parent.top
            anchors.topMargin: 12
            anchors.left: parent.left
            anchors.leftMargin: 12
            spacing: 10
            opacity: 1 - Math.min(1, viewer.drop / 120)
            ViewerButton {
                objectName: "viewerClose"
                symbol: "xmark"
                title: qsTr("Close")
                onClicked: viewer.close()
            }
        }
        Row {
            anchors.top: parent.top
            anchors.topMargin: 12
            anchors.right: parent.right
            anchors.rightMargin: 12
            spacing: 10
            opacity: 1 - Math.min(1, viewer.drop / 120)
            ViewerButton {
                objectName: "viewerCompare"
                visible: viewer.sourceUrl != ""
                symbol: "circle.lefthalf.filled"
                title: qsTr("Compare with the original")
                checked: viewer.comparing
                onClicked: {
                    if (viewer.currentPage)
                        viewer.currentPage.resetZoom()
                    viewer.comparing = !viewer.comparing
                }
            }
            ViewerButton {
                objectName: "viewerInfo"
                symbol: "info.circle"
                title: qsTr("How it was made")
                onClicked: info.show(viewer.current)
            }
            ViewerButton {
                objectName: "viewerDetails"
                symbol: "ellipsis.circle"
                title: qsTr("More")
                onClicked: {
                    const creation = viewer.current
                    viewer.close()
                    viewer.detailsRequested(creation)
                }
            }
        }

        AppText {
            objectName: "viewerPosition"
            visible: viewer.count > 1
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            anchors.horizontalCenter: parent.horizontalCenter
            text: (viewer.index + 1) + " / " + viewer.count
            textStyle: "footnote"
            color: Theme.secondary
            opacity: 1 - Math.min(1, viewer.drop / 120)
        }
    }

    RecipeSheet {
        id: info
        objectName: "viewerInfoSheet"
    }
}
