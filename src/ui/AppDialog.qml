import QtQuick
import Lumora
import QtQuick.Templates as T

// The app's own modal dialog, shown over the whole window while `isPresented` is true.
// Bind `isPresented` to your flag and clear the flag in `onDismissRequested`; the dialog closes
// itself when nobody does. A button first plays the exit animation, closes the dialog, and runs
// its action 0.35 s later, so whatever the action presents finds the dialog gone. A backdrop tap
// closes the dialog only when some action has the cancel role, and then runs no action.
Item {
    id: dialog
    property string title
    property string message
    property string icon
    property bool isPresented: false
    // The buttons, top to bottom.
    property list<DialogAction> actions

    // Closing by a button or the backdrop: the caller clears its flag here.
    signal dismissRequested()

    // hidden → appearing → shown → leaving → hidden; clearing the flag goes straight to hidden.
    property string phase: "hidden"
    readonly property bool presented: phase !== "hidden"
    // 0 = card gone, 1 = card fully in; drives the backdrop, the card's scale and its fade.
    property real amount: 0
    readonly property bool hasCancelAction: {
        for (let i = 0; i < actions.length; ++i) {
            if (actions[i].role === DialogAction.Cancel)
                return true
        }
        return false
    }
    property var pendingAction: null

    function choose(action) {
        if (phase === "hidden" || phase === "leaving")
            return
        pendingAction = action
        leave()
    }
    function backdropTapped() {
        if (!hasCancelAction || phase === "hidden" || phase === "leaving")
            return
        pendingAction = null
        leave()
    }

    function sync() {
        if (isPresented && phase === "hidden") {
            amount = 0 // a new presentation starts a new card
            phase = "appearing"
            enterAnimation.restart()
        } else if (!isPresented && phase !== "hidden") {
            enterAnimation.stop()
            exitAnimation.stop()
            amount = 0
            phase = "hidden"
            schedulePendingAction()
        }
    }
    function leave() {
        enterAnimation.stop()
        phase = "leaving"
        exitAnimation.from = amount
        exitAnimation.restart()
    }
    function close() {
        dismissRequested()
        if (phase !== "hidden")
            isPresented = false // nobody cleared the flag: close anyway
        sync()
    }
    function schedulePendingAction() {
        const action = pendingAction
        pendingAction = null
        if (!action)
            return
        const work = action.action
        DeferredWork.after(DeferredWork.dialogActionDelay, function() {
            // The action runs even when its screen went away meanwhile; then only `work` is left of it.
            try {
                action.triggered()
            } catch (gone) {
            }
            if (typeof work === "function")
                work()
        })
    }

    onIsPresentedChanged: sync()
    Component.onCompleted: sync()
    // While shown, the window's content lies hidden beneath it (see Beneath).
    onPresentedChanged: presented ? Covers.show(dialog) : Covers.hide(dialog)
    Component.onDestruction: Covers.hide(dialog)

    NumberAnimation {
        id: enterAnimation
        target: dialog
        property: "amount"
        from: 0
        to: 1
        duration: Theme.springDuration(0.28)
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Theme.springCurve
        onFinished: if (dialog.phase === "appearing") dialog.phase = "shown"
    }
    NumberAnimation {
        id: exitAnimation
        target: dialog
        property: "amount"
        to: 0
        duration: 160
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Theme.easeInCurve
        onFinished: if (dialog.phase === "leaving") dialog.close()
    }

    T.Popup {
        id: cover
        // The whole window; popups draw above everything else whatever their parent.
        parent: dialog.Window.contentItem
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        z: 1000
        padding: 0
        modal: true
        dim: false
        closePolicy: T.Popup.NoAutoClose
        // Keyboard input goes to the dialog: Tab moves through its buttons, Escape is a backdrop tap.
        focus: true
        // A popup can only open once the dialog is in a window (a flag already set at creation waits for it).
        visible: dialog.presented && parent !== null
        background: null

        // Created at once, as its ids require; a template with no style has no default to skip.
        contentItem: Item { // qmllint disable deferred-property-id
            focus: true
            Keys.onEscapePressed: dialog.backdropTapped()

            Rectangle {
                id: backdrop
                objectName: "dialogBackdrop"
                anchors.fill: parent
                color: "black"
                opacity: 0.6 * dialog.amount
                TapHandler {
                    onTapped: dialog.backdropTapped()
                }
            }

            Rectangle {
                id: card
                objectName: "dialogCard"
                visible: dialog.amount > 0
                anchors.centerIn: parent
                width: Math.min(340, parent.width - 56)
                height: column.implicitHeight + 44
                radius: 26
                color: Theme.surface
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.08)
                opacity: dialog.amount
                scale: 0.92 + 0.08 * dialog.amount
                Accessible.role: Accessible.Dialog
                Accessible.name: dialog.title
                Accessible.description: dialog.message

                // The card swallows taps so that they never reach the backdrop.
                MouseArea {
                    anchors.fill: parent
                }

                Column {
                    id: column
                    x: 22
                    y: 22
                    width: card.width - 44
                    spacing: 18

                    Symbol {
                        visible: dialog.icon !== ""
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: dialog.icon
                        size: 30
                        gradient: Theme.accentColors
                    }
                    Column {
                        width: parent.width
                        spacing: 8
                        AppText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: dialog.title
                            textStyle: "title3"
                            weight: Font.Bold
                        }
                        AppText {
                            visible: dialog.message !== ""
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: dialog.message
                            textStyle: "subheadline"
                            color: Qt.rgba(1, 1, 1, 0.65)
                        }
                    }
                    Column {
                        width: parent.width
                        spacing: 10
                        Repeater {
                            model: dialog.actions
                            delegate: DialogButton {
                                required property var modelData
                                width: parent.width
                                text: modelData.title
                                symbol: modelData.icon
                                role: modelData.role
                                // Qt 6.4's qmllint cannot mark a delegate as bound to its document.
                                onClicked: dialog.choose(modelData) // qmllint disable unqualified
                            }
                        }
                    }
                }
            }
        }
    }
}
