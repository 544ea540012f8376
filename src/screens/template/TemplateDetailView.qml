import QtQuick
import QtQuick.Controls
import Lumora

// The screen on which the user runs one catalog template: its cover and texts, a photo slot per
// photo it asks for, its options as chips, a text field when its prompt takes the user's text,
// and the Create button. Pushed onto a tab's StackView with `initial` (a catalog Template).
Item {
    id: page
    property var initial
    readonly property alias model: detail
    // The first slot still without a photo, or -1.
    readonly property int emptySlot: {
        const photos = detail.photos
        for (let i = 0; i < detail.slotCount; ++i) {
            if (photos[i] === null || photos[i] === undefined)
                return i
        }
        return -1
    }

    TemplateDetailModel {
        id: detail
        objectName: "templateDetailModel"
        initial: page.initial
        catalog: CatalogStore
        generator: Generator
        events: EventLog
        onResultChanged: if (result !== null) page.showResult(result)
    }

    // "template_open" each time the screen comes into view: pushed, back on top, or its tab shown.
    onVisibleChanged: if (visible) detail.logOpen()
    Component.onCompleted: if (visible) detail.logOpen()

    function showResult(creation) {
        const stack = StackView.view
        if (!stack)
            return
        stack.push(resultComponent, { creation: creation })
    }
    Component {
        id: resultComponent
        ResultView {}
    }
    // Back on top: the result screen is gone.
    StackView.onActivated: detail.clearResult()

    Beneath {
        // Hidden from input and assistive technology while the overlay is up.
        anchors.fill: parent
        covered: overlay.visible

        Rectangle {
            anchors.fill: parent
            color: Theme.background
        }

        Flickable {
            id: scroller
            objectName: "templateScroll"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: bar.height
            anchors.bottom: parent.bottom
            contentWidth: width
            contentHeight: content.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Column {
                id: content
                x: 16
                y: 16
                width: scroller.width - 32
                spacing: 20

                TemplateCover {
                    objectName: "templateCover"
                    width: parent.width
                    height: 220
                    radius: 22
                    template: detail.currentTemplate
                }

                Column {
                    width: parent.width
                    spacing: 4
                    AppText {
                        objectName: "templateTitle"
                        width: parent.width
                        text: detail.title
                        textStyle: "title2"
                        weight: Font.Bold
                    }
                    AppText {
                        objectName: "templateSubtitle"
                        width: parent.width
                        text: detail.subtitle
                        color: Theme.secondary
                    }
                }

                // One slot per input, at most two to a row; a single slot is at most 220 wide, centred.
                Grid {
                    id: photoGrid
                    objectName: "photoGrid"
                    readonly property int count: detail.slotCount
                    readonly property real slotWidth: count === 1 ? Math.min(220, parent.width)
                                                                 : (parent.width - (columns - 1) * columnSpacing) / Math.max(columns, 1)
                    visible: count > 0
                    x: (parent.width - width) / 2
                    columns: Math.max(1, Math.min(count, 2))
                    columnSpacing: 12
                    rowSpacing: 12

                    Repeater {
                        id: photoSlots
                        model: detail.slotCount
                        PhotoSlot {
                            required property int index
                            objectName: "photoSlot" + index
                            // A slot reads and fills the screen's model, which Qt 6.4's qmllint
                            // cannot see as its document.
                            // qmllint disable unqualified
                            width: photoGrid.slotWidth
                            label: detail.slotLabels[index] || ""
                            image: detail.photos[index]
                            onImageChosen: picture => detail.setPhoto(index, picture)
                            // qmllint enable unqualified
                        }
                    }
                }

                Column {
                    objectName: "optionsSection"
                    visible: detail.hasOptions
                    width: parent.width
                    spacing: 8
                    AppText {
                        text: qsTr("Style")
                        textStyle: "headline"
                    }
                    ChipPicker {
                        objectName: "optionChips"
                        width: parent.width
                        options: detail.options
                        labels: detail.optionLabels
                        selection: detail.option
                        onActivated: value => detail.option = value
                    }
                }

                Column {
                    objectName: "textSection"
                    visible: detail.showsTextField
                    width: parent.width
                    spacing: 8
                    AppText {
                        objectName: "textHeader"
                        text: detail.textHeader
                        textStyle: "headline"
                    }
                    PromptField {
                        objectName: "textField"
                        width: parent.width
                        minLines: 2
                        maxLines: 4
                        text: detail.text
                        placeholder: detail.textPlaceholder
                        onTextEdited: value => detail.text = value
                    }
                }

                // "Add a photo" does what it says: it opens the first empty slot's source dialog.
                PrimaryButton {
                    objectName: "createButton"
                    readonly property bool addsPhoto: !detail.canCreate && page.emptySlot >= 0
                    width: parent.width
                    symbol: addsPhoto ? "photo.badge.plus" : "sparkles"
                    text: detail.buttonTitle
                    isEnabled: detail.canCreate || addsPhoto
                    enabled: isEnabled
                    onClicked: {
                        if (addsPhoto)
                            photoSlots.itemAt(page.emptySlot).showSourceDialog = true
                        else
                            detail.create()
                    }
                }
            }
        }
    }

    GeneratingOverlay {
        id: overlay
        objectName: "generatingOverlay"
        visible: Generator.isRunning
        stage: Generator.stage
        progress: Generator.progress
        readsPhoto: Generator.readsPhoto
        cancellable: true
        onCancelRequested: Generator.cancel()
    }

    // Over the overlay, which lies behind the bars: Back stays usable during a run, and the run
    // goes on (and is filed) when the user leaves.
    ScreenBar {
        id: bar
        objectName: "templateBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: ""
        showsBack: page.StackView.view !== null && page.StackView.index > 0
        onBack: page.StackView.view.pop()
    }

    AppDialog {
        objectName: "failureDialog"
        title: qsTr("Couldn't create image")
        message: detail.errorMessage !== null ? detail.errorMessage : ""
        icon: "exclamationmark.triangle.fill"
        isPresented: Presence.isPresent(detail.errorMessage)
        onDismissRequested: detail.clearErrorMessage()
        // Try Again only where it can help: not for a template gone, a daily limit or maintenance.
        actions: detail.canTryAgain ? [tryAgainAction, okAction] : [okAction]
    }
    DialogAction {
        id: tryAgainAction
        title: qsTr("Try Again")
        icon: "arrow.clockwise"
        role: DialogAction.Primary
        action: function() { detail.tryAgain() }
    }
    DialogAction {
        id: okAction
        title: qsTr("OK")
        role: DialogAction.Cancel
    }
}
