import QtQuick
import QtTest
import Lumora
import LumoraTest

// What a screen-reader user reaches and does: controls found by role and name in the
// accessibility tree, their "Press" action doing what a tap does, the keyboard doing the same,
// and covers hiding what lies beneath them.
TestCase {
    id: testCase
    name: "Accessibility"
    width: 390
    height: 844
    visible: true
    when: windowShown

    Component {
        id: primaryButton
        PrimaryButton {
            property int taps: 0
            function done() { return taps === 1 }
            width: 300
            text: "Create"
            onClicked: taps += 1
        }
    }
    Component {
        id: disabledButton
        PrimaryButton {
            property int taps: 0
            function done() { return taps === 0 }
            width: 300
            text: "Create"
            isEnabled: false
            enabled: false
            onClicked: taps += 1
        }
    }
    Component {
        id: dialogButton
        DialogButton {
            property int taps: 0
            function done() { return taps === 1 }
            width: 300
            text: "Delete"
            role: DialogAction.Destructive
            onClicked: taps += 1
        }
    }
    Component {
        id: chips
        ChipPicker {
            function done() { return selection === "Cool" }
            width: 300
            options: ["Warm", "Cool"]
            selection: "Warm"
        }
    }
    Component {
        id: segments
        SegmentedControl {
            function done() { return selection === "Two" }
            width: 300
            options: ["One", "Two"]
            selection: "One"
        }
    }
    Component {
        id: cardRow
        CardSection {
            id: section
            property int taps: 0
            function done() { return taps === 1 }
            width: 300
            CardRow {
                title: "Copy"
                action: function() { section.taps += 1 }
            }
        }
    }
    Component {
        id: photoSlot
        PhotoSlot {
            function done() { return showSourceDialog }
            width: 160
            label: "Your photo"
        }
    }

    function test_pressDoesWhatATapDoes_data() {
        return [
            { tag: "primary button", component: primaryButton, role: "button", name: "Create" },
            { tag: "disabled primary button does nothing", component: disabledButton, role: "button", name: "Create" },
            { tag: "dialog button", component: dialogButton, role: "button", name: "Delete" },
            { tag: "chip", component: chips, role: "radio", name: "Cool" },
            { tag: "segment", component: segments, role: "radio", name: "Two" },
            { tag: "card row", component: cardRow, role: "button", name: "Copy" },
            { tag: "photo slot", component: photoSlot, role: "button", name: "Your photo" },
        ]
    }
    function test_pressDoesWhatATapDoes(data) {
        const control = createTemporaryObject(data.component, testCase)
        waitForRendering(control)
        const found = Accessibility.find(control, data.role, data.name)
        verify(found, data.name + " among " + Accessibility.names(control, data.role))
        verify(Accessibility.act(found, "Press"))
        tryVerify(() => control.done())
        wait(50)
        verify(control.done(), "pressed once")
    }

    function test_keyboardReachesAndActivates_data() {
        return [
            { tag: "primary button, Enter", component: primaryButton, key: Qt.Key_Return },
            { tag: "primary button, Space", component: primaryButton, key: Qt.Key_Space },
            { tag: "chip, Space", component: chips, key: Qt.Key_Space, tabs: 2 },
            { tag: "segment, Enter", component: segments, key: Qt.Key_Enter, tabs: 2 },
            { tag: "card row, Enter", component: cardRow, key: Qt.Key_Return },
            { tag: "photo slot, Space", component: photoSlot, key: Qt.Key_Space },
        ]
    }
    function test_keyboardReachesAndActivates(data) {
        const control = createTemporaryObject(data.component, testCase)
        waitForRendering(control)
        testCase.forceActiveFocus()
        const tabs = data.tabs === undefined ? 1 : data.tabs
        for (let i = 0; i < tabs; ++i)
            keyClick(Qt.Key_Tab)
        verify(!control.done())
        keyClick(data.key)
        verify(control.done())
    }

    Component {
        id: coveredScreen
        Item {
            anchors.fill: parent
            property alias dialog: dialog
            Beneath {
                anchors.fill: parent
                covered: Covers.depth > 0
                PrimaryButton {
                    width: 300
                    text: "Beneath"
                }
            }
            AppDialog {
                id: dialog
                title: "Delete this image?"
                actions: [cancel]
                onDismissRequested: isPresented = false
            }
            DialogAction {
                id: cancel
                title: "Cancel"
                role: DialogAction.Cancel
            }
        }
    }

    function test_aDialogHidesWhatLiesBeneath() {
        const screen = createTemporaryObject(coveredScreen, testCase)
        waitForRendering(screen)
        verify(Accessibility.find(screen, "button", "Beneath"))

        screen.dialog.isPresented = true
        tryCompare(screen.dialog, "phase", "shown")
        compare(Accessibility.find(screen, "button", "Beneath"), null)
        verify(Accessibility.find(screen, "dialog", "Delete this image?"))
        const cancel = Accessibility.find(screen, "button", "Cancel")
        verify(cancel)
        verify(Accessibility.act(cancel, "Press"))
        tryCompare(screen.dialog, "presented", false)
        verify(Accessibility.find(screen, "button", "Beneath"))
    }

    Component {
        id: comparison
        BeforeAfterView {
            width: 300
            height: 300
            shown: false
            after: "ob_restored"
        }
    }

    function test_beforeAfterIsASlider() {
        const view = createTemporaryObject(comparison, testCase)
        waitForRendering(view)
        const slider = Accessibility.find(view, "slider", "Before and after")
        verify(slider)
        compare(Accessibility.value(slider), 50)
        verify(Accessibility.act(slider, "Increase"))
        fuzzyCompare(view.position, 0.6, 1e-9)
        compare(Accessibility.value(slider), 60)
        for (let i = 0; i < 8; ++i)
            Accessibility.act(slider, "Decrease")
        fuzzyCompare(view.position, 0, 1e-9)
        slider.forceActiveFocus()
        keyClick(Qt.Key_Right)
        fuzzyCompare(view.position, 0.1, 1e-9)
    }

    // The app's photo picker: pictures offered by file name, a press fills the slot.
    readonly property string fixtures: Qt.resolvedUrl("../fixtures").toString().replace("file://", "")
    Component {
        id: pickerSlot
        PhotoSlot {
            property var chosen: null
            width: 160
            label: "Your photo"
            onImageChosen: image => chosen = image
        }
    }

    function test_pickerOffersPicturesByName() {
        const slot = createTemporaryObject(pickerSlot, testCase, { pictureFolders: [testCase.fixtures] })
        waitForRendering(slot)
        slot.showLibrary = true
        const picker = findChild(slot, "photoPicker")
        tryCompare(picker, "opened", true)
        tryVerify(() => Accessibility.find(slot, "button", "coffee.png") !== null, 5000)
        const offered = Accessibility.names(slot, "button")
        verify(offered.indexOf("chelsea.png") >= 0 && offered.indexOf("astronaut.png") >= 0, offered)
        verify(offered.indexOf("SOURCES.md") < 0, "a text file is no picture")
        verify(Accessibility.act(Accessibility.find(slot, "button", "coffee.png"), "Press"))
        tryVerify(() => slot.chosen !== null, 5000)
        tryCompare(slot, "showLibrary", false)
    }

    function test_pickerWithoutPicturesOffersBrowse() {
        const slot = createTemporaryObject(pickerSlot, testCase, { pictureFolders: [testCase.fixtures + "/../ui"] })
        waitForRendering(slot)
        slot.showLibrary = true
        tryCompare(findChild(slot, "photoPicker"), "opened", true)
        tryVerify(() => findChild(slot, "pickerEmpty").visible, 5000)
        compare(Accessibility.names(slot, "button").filter(n => n === "Browse…").length, 2)
        compare(findChild(slot, "pickerGrid").visible, false)
    }

    function test_aFileThatIsNoPictureIsRefusedWithASentence() {
        const slot = createTemporaryObject(pickerSlot, testCase)
        waitForRendering(slot)
        slot.filePicked("file://" + testCase.fixtures + "/SOURCES.md")
        const dialog = findChild(slot, "problemDialog")
        tryCompare(dialog, "presented", true, 5000)
        compare(dialog.message, "That file is not a picture Lumora can open. Pick a JPEG, PNG or another picture file.")
        compare(slot.chosen, null)
        tryVerify(() => Accessibility.find(slot, "button", "OK") !== null)
    }
}
