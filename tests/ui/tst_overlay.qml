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
}
