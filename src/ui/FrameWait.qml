import QtQuick

// Waits for a window to put its next frame on screen, for work that would take the processor from
// that frame: `start()`, then `shown()` once the frame is up, or at once when there is no window.
// With `patience` above 0, `shown()` also comes after that many milliseconds, for a window that
// draws nothing (hidden).
QtObject {
    id: wait
    // The QQuickWindow (an item's `Window.window`); null when there is none.
    property var window: null
    property int patience: 0
    // Between `start()` and `shown()`.
    property bool armed: false
    signal shown()

    function start() {
        if (!window) {
            shown()
            return
        }
        armed = true
        if (patience > 0)
            patienceTimer.restart()
    }
    function end() {
        if (!armed)
            return
        armed = false
        patienceTimer.stop()
        shown()
    }

    property Connections frames: Connections {
        target: wait.armed ? wait.window : null
        function onFrameSwapped() { wait.end() }
    }
    property Timer patienceTimer: Timer {
        interval: wait.patience
        onTriggered: wait.end()
    }
}
