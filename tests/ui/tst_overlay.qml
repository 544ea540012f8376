import QtQuick
import QtTest
import Lumora

// The generating overlay's status line: first message when shown, one step per 4-second tick,
// wrapping after the fourth; taps never reach the content beneath.
TestCase {
    id: test
    name: "GeneratingOverlay"
    when: windowShown
    visible: true
    width: 390
    height: 844

    property int contentTaps: 0
    MouseArea {
        anchors.fill: parent
        onClicked: test.contentTaps += 1
    }

    Component {
        id: overlayComponent
        GeneratingOverlay {}
    }

    function ticker(overlay) {
        for (let i = 0; i < overlay.resources.length; ++i) {
            const r = overlay.resources[i]
            if (r.interval !== undefined && r.repeat !== undefined)
                return r
        }
        return null
    }

    function test_messagesCycleOnEachTick() {
        const overlay = createTemporaryObject(overlayComponent, test)
        compare(overlay.phase, 0)
        compare(overlay.currentMessage, "Reading your photo…")
        const timer = ticker(overlay)
        compare(timer.interval, 4000)
        compare(timer.repeat, true)
        compare(timer.running, true)
        const expected = ["Mixing the magic…", "Painting the details…", "Almost there…", "Reading your photo…", "Mixing the magic…"]
        for (const message of expected) {
            timer.triggered()
            compare(overlay.currentMessage, message)
        }
        compare(overlay.phase, 5)
    }

    function test_firstTickAfterFourSeconds() {
        const overlay = createTemporaryObject(overlayComponent, test)
        wait(3000)
        compare(overlay.currentMessage, "Reading your photo…")
        tryCompare(overlay, "currentMessage", "Mixing the magic…", 3000)
    }

    function test_shownAgainStartsFromTheFirstMessage() {
        const overlay = createTemporaryObject(overlayComponent, test)
        ticker(overlay).triggered()
        ticker(overlay).triggered()
        overlay.visible = false
        compare(ticker(overlay).running, false)
        overlay.visible = true
        compare(overlay.currentMessage, "Reading your photo…")
    }

    function test_blocksTheContentBeneath() {
        createTemporaryObject(overlayComponent, test)
        mouseClick(test, 100, 100)
        compare(contentTaps, 0)
    }

    // With the backend's progress the line names the real stage over a bar; an unknown stage
    // falls back to the rotating lines.
    function test_stageAndProgress_data() {
        return [
            { tag: "reading", stage: "reading", progress: 0.05, message: "Reading your photo…", bar: true },
            { tag: "painting", stage: "painting", progress: 0.5, message: "Painting the details…", bar: true },
            { tag: "finishing", stage: "finishing", progress: 0.95, message: "Almost there…", bar: true },
            { tag: "no progress sent", stage: "", progress: -1, message: "Reading your photo…", bar: false },
            { tag: "unknown stage", stage: "uploading", progress: 0.3, message: "Reading your photo…", bar: false },
            // A text-to-image run has no photo to read.
            { tag: "reading, no photo", stage: "reading", progress: 0.05, message: "Reading your prompt…", bar: true, noPhoto: true },
            { tag: "no progress, no photo", stage: "", progress: -1, message: "Reading your prompt…", bar: false, noPhoto: true },
            { tag: "painting, no photo", stage: "painting", progress: 0.5, message: "Painting the details…", bar: true, noPhoto: true },
        ]
    }
    function test_stageAndProgress(data) {
        const overlay = createTemporaryObject(overlayComponent, test,
                                              { stage: data.stage, progress: data.progress, readsPhoto: !data.noPhoto })
        compare(overlay.currentMessage, data.message)
        compare(ticker(overlay).running, !data.bar)
        const bar = findChild(overlay, "progressBar")
        compare(bar.visible, data.bar)
        if (data.bar) {
            tryCompare(bar.children[0], "width", bar.width * data.progress)
            compare(bar.Accessible.role, Accessible.ProgressBar)
        }
    }

    // The texts lie on a plate darker than the 0.7 cover, which itself stays as it is.
    function test_textsHaveTheirOwnBackdrop() {
        const overlay = createTemporaryObject(overlayComponent, test, { cancellable: true })
        fuzzyCompare(overlay.color.a, 0.7, 0.01)
        const plate = findChild(overlay, "overlayPlate")
        verify(plate.color.a >= 0.85)
        const button = findChild(overlay, "cancelGenerationButton")
        const top = button.mapToItem(plate, 0, 0)
        verify(top.y >= 0 && top.y + button.height <= plate.height, "Cancel lies on the plate")
    }

    function test_cancelButton() {
        let cancels = 0
        const overlay = createTemporaryObject(overlayComponent, test)
        const button = findChild(overlay, "cancelGenerationButton")
        verify(!button.visible)
        overlay.cancellable = true
        overlay.cancelRequested.connect(() => cancels += 1)
        verify(button.visible)
        compare(button.Accessible.role, Accessible.Button)
        compare(button.Accessible.name, "Cancel")
        button.Accessible.pressAction()
        compare(cancels, 1)
        mouseClick(button)
        compare(cancels, 2)
        button.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(cancels, 3)
        compare(contentTaps, 0)
    }
}
