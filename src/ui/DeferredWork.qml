pragma Singleton
import QtQuick

// Main-thread work that runs after a delay and outlives the item that scheduled it (a dialog's
// action still runs when its screen went away in the meantime).
QtObject {
    id: deferred
    readonly property int dialogActionDelay: 350

    property Component timerComponent: Component {
        Timer {
            property var work
            repeat: false
            onTriggered: {
                const w = work
                work = null
                destroy()
                w()
            }
        }
    }

    function after(milliseconds, work) {
        const timer = timerComponent.createObject(deferred, { interval: milliseconds, work: work }) as Timer
        timer.start()
    }
}
