pragma Singleton
import QtQuick

// The covers shown over the window's content (dialogs, sheets, the camera), newest last. What
// lies beneath the newest one is hidden from input and from assistive technology.
QtObject {
    property var stack: []
    readonly property int depth: stack.length

    function show(cover) {
        if (stack.indexOf(cover) < 0)
            stack = stack.concat([cover])
    }
    function hide(cover) {
        if (stack.indexOf(cover) >= 0)
            stack = stack.filter(c => c !== cover)
    }
    // Whether another cover lies over `cover` (which may be shown or not).
    function isCovered(cover) {
        const index = stack.indexOf(cover)
        return index >= 0 ? index < stack.length - 1 : stack.length > 0
    }
}
