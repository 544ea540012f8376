import QtQuick
import QtQuick.Window
import QtTest
import Lumora

// The app dialog's state machine: entrance, closing by a button with the deferred action,
// backdrop taps with and without a cancel action, and the caller clearing its flag.
TestCase {
    id: test
    name: "AppDialog"
    when: windowShown
    visible: true
    width: 390
    height: 844

    property bool flag: false
    property var ran: []

    AppDialog {
        id: confirm
        title: "Delete this image?"
        message: "It will be removed from your gallery."
        icon: "trash.fill"
        isPresented: test.flag
        onDismissRequested: test.flag = false
        actions: [
            DialogAction { title: "Delete"; role: DialogAction.Destructive; onTriggered: test.ran.push("delete") },
            DialogAction { title: "Cancel"; role: DialogAction.Cancel; action: function() { test.ran.push("cancel") } }
        ]
    }

    property bool noticeFlag: false
    AppDialog {
        id: notice
        title: "Support ID copied."
        message: ""
        isPresented: test.noticeFlag
        onDismissRequested: test.noticeFlag = false
        actions: [ DialogAction { title: "OK"; action: function() { test.ran.push("ok") } } ]
    }

    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    function button(title) {
        return findButton(test.Window.window.contentItem, title)
    }
    function findButton(root, title) {
        for (const b of buttons(root)) {
            if (b.text === title && b.visible)
                return b
        }
        return null
    }
    function buttons(item) {
        let list = []
        if (item.role !== undefined && item.symbol !== undefined && item.clicked !== undefined)
            list.push(item)
        for (let i = 0; i < item.children.length; ++i)
            list = list.concat(buttons(item.children[i]))
        return list
    }
    function present(dialog, setFlag) {
        setFlag()
        compare(dialog.phase, "appearing")
        tryCompare(dialog, "phase", "shown")
        compare(dialog.amount, 1)
    }

    function init() {
        flag = false
        noticeFlag = false
        ran = []
        tryCompare(confirm, "phase", "hidden")
        tryCompare(notice, "phase", "hidden")
    }

    function test_hiddenUntilTheFlagIsSet() {
        compare(confirm.presented, false)
        compare(confirm.amount, 0)
        present(confirm, () => flag = true)
        verify(button("Delete") !== null)
    }

    function test_buttonClosesFirstAndRunsItsActionLater() {
        present(confirm, () => flag = true)
        mouseClick(button("Delete"))
        compare(confirm.phase, "leaving")
        compare(flag, true)
        tryCompare(confirm, "phase", "hidden", 1000)
        // Closed: the caller's flag is cleared, the action has not run yet.
        compare(flag, false)
        compare(ran, [])
        wait(200)
        compare(ran, [])
        tryCompare(test, "ran", ["delete"], 1000)
    }

    function test_cancelButtonRunsItsOwnAction() {
        present(confirm, () => flag = true)
        mouseClick(button("Cancel"))
        tryCompare(test, "ran", ["cancel"], 2000)
        compare(confirm.phase, "hidden")
    }

    function test_backdropTapClosesOnlyWithACancelAction() {
        present(confirm, () => flag = true)
        mouseClick(test, 10, 10) // outside the card
        compare(confirm.phase, "leaving")
        tryCompare(confirm, "phase", "hidden", 1000)
        compare(flag, false)
        wait(600)
        compare(ran, []) // not even the cancel action runs

        present(notice, () => noticeFlag = true)
        mouseClick(test, 10, 10)
        wait(400)
        compare(notice.phase, "shown")
        compare(noticeFlag, true)
    }

    function test_tapOnTheCardItselfDoesNotClose() {
        present(confirm, () => flag = true)
        mouseClick(test, test.width / 2, test.height / 2 - 60)
        wait(300)
        compare(confirm.phase, "shown")
    }

    function test_callerClearingTheFlagHidesAtOnce_data() {
        return [ { tag: "while appearing", waitForShown: false }, { tag: "while shown", waitForShown: true } ]
    }
    function test_callerClearingTheFlagHidesAtOnce(data) {
        flag = true
        if (data.waitForShown)
            tryCompare(confirm, "phase", "shown")
        flag = false
        compare(confirm.phase, "hidden")
        compare(confirm.amount, 0)
        wait(600)
        compare(ran, [])
    }

    function test_eachPresentationStartsANewCard() {
        present(confirm, () => flag = true)
        flag = false
        flag = true
        compare(confirm.phase, "appearing")
        verify(confirm.amount < 1)
        tryCompare(confirm, "phase", "shown")
    }

    function test_emptyMessageShowsNoMessageLine() {
        present(notice, () => noticeFlag = true)
        const root = test.Window.window.contentItem
        const texts = []
        const collect = (item) => {
            if (item.text !== undefined && item.textStyle === "subheadline" && item.visible)
                texts.push(item.text)
            for (let i = 0; i < item.children.length; ++i)
                collect(item.children[i])
        }
        collect(root)
        compare(texts, [])
        mouseClick(button("OK"))
        tryCompare(test, "ran", ["ok"], 2000)
    }

    function test_actionThatPresentsAnotherDialogFindsTheFirstGone() {
        let phaseSeen = ""
        const presentNext = function() {
            phaseSeen = confirm.phase
            noticeFlag = true
        }
        confirm.actions[0].triggered.connect(presentNext)
        try {
            present(confirm, () => flag = true)
            mouseClick(button("Delete"))
            tryCompare(notice, "phase", "shown", 2000)
            compare(phaseSeen, "hidden")
            compare(confirm.presented, false)
        } finally {
            confirm.actions[0].triggered.disconnect(presentNext)
        }
    }

    function test_dialogWithoutAHandlerClosesItself() {
        const dialog = createTemporaryQmlObject(
            'import Lumora; AppDialog { title: "Hi"; isPresented: true; actions: [ DialogAction { title: "OK" } ] }', test)
        tryCompare(dialog, "phase", "shown")
        mouseClick(button("OK"))
        tryCompare(dialog, "phase", "hidden", 1000)
        compare(dialog.isPresented, false)
    }

    // A screen built with its flag already set, in a window that is shown afterwards.
    Component {
        id: earlyWindow
        Window {
            width: 390
            height: 844
            property alias dialog: early
            AppDialog { id: early; title: "Early"; isPresented: true; actions: [ DialogAction { title: "Got it" } ] }
        }
    }

    function test_flagAlreadySetBeforeTheWindowIsShown() {
        const window = createTemporaryObject(earlyWindow, test)
        const dialog = window.dialog
        window.visible = true
        tryVerify(() => findButton(window.contentItem, "Got it") !== null)
        tryCompare(dialog, "phase", "shown")
    }
}
