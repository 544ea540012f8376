import QtQuick
import QtQuick.Controls
import Lumora

// The root of the create tab, with its own navigation stack: three free-form modes (text to
// image, restyle, face swap while the remote switch allows it), their inputs, and Create. The
// inputs live as long as the tab and are shared by the modes.
Item {
    id: view
    readonly property alias model: create
    readonly property alias stack: stack

    CreateModel {
        id: create
        objectName: "createModel"
        catalog: CatalogStore
        generator: Generator
        onResultChanged: if (result !== null) stack.push(resultComponent, { creation: result })
    }
    Component {
        id: resultComponent
        ResultView {
            // Going back clears the result. A pushed page reaching this document's model, which
            // Qt 6.4's qmllint cannot see as bound to its document.
            StackView.onRemoved: create.clearResult() // qmllint disable unqualified
        }
    }

    StackView {
        id: stack
        objectName: "createStack"
        anchors.fill: parent
        initialItem: rootPage
    }

    // The first page: an item of this document rather than a component, so that its bindings
    // share the document's ids.
    Item {
        id: rootPage
        Item {
            id: page
            anchors.fill: parent
            objectName: "createPage"

            Beneath {
                // Hidden from input and assistive technology while the overlay is up.
                anchors.fill: parent
                covered: overlay.visible

                Rectangle {
                    anchors.fill: parent
                    color: Theme.background
                }

                // "Create" as a large title that moves into the bar once scrolled away.
                ScreenBar {
                    id: bar
                    objectName: "createBar"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    title: qsTr("Create")
                    titleShown: scroller.contentY > largeTitle.height
                }

                Flickable {
                    id: scroller
                    objectName: "createScroll"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: bar.bottom
                    anchors.bottom: parent.bottom
                    contentWidth: width
                    contentHeight: content.implicitHeight + 32
                    clip: true
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                    // Scrolling puts the keyboard away.
                    onMovementStarted: scroller.forceActiveFocus()

                    Column {
                        id: content
                        x: 16
                        width: scroller.width - 32
                        spacing: 20

                        AppText {
                            id: largeTitle
                            objectName: "largeTitle"
                            text: qsTr("Create")
                            textStyle: "largeTitle"
                            weight: Font.Bold
                        }

                        SegmentedControl {
                            objectName: "modePicker"
                            width: parent.width
                            options: create.offeredModes
                            title: function(mode) { return create.modeTitle(mode) }
                            selection: create.mode
                            onActivated: mode => create.mode = mode
                        }

                        Column {
                            objectName: "textInputs"
                            visible: create.mode === CreateModel.Text
                            width: parent.width
                            spacing: 16
                            PromptField {
                                objectName: "textPrompt"
                                width: parent.width
                                minLines: 3
                                maxLines: 6
                                text: create.prompt
                                placeholder: create.promptPlaceholder
                                onTextEdited: value => create.prompt = value
                            }
                            AppText { text: qsTr("Style"); textStyle: "headline" }
                            ChipPicker {
                                objectName: "textStyles"
                                width: parent.width
                                options: create.styleNames
                                labels: create.styleTitles
                                selection: create.style
                                onActivated: value => create.style = value
                            }
                            AppText { text: qsTr("Aspect ratio"); textStyle: "headline" }
                            ChipPicker {
                                objectName: "ratios"
                                width: parent.width
                                options: create.aspectRatios
                                selection: create.ratio
                                onActivated: value => create.ratio = value
                            }
                        }

                        Column {
                            objectName: "restyleInputs"
                            visible: create.mode === CreateModel.Restyle
                            width: parent.width
                            spacing: 16
                            PhotoSlot {
                                objectName: "restylePhoto"
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: Math.min(220, parent.width)
                                label: qsTr("Your photo")
                                image: create.photo
                                onImageChosen: picture => create.photo = picture
                            }
                            PromptField {
                                objectName: "restylePrompt"
                                width: parent.width
                                minLines: 3
                                maxLines: 6
                                text: create.prompt
                                placeholder: create.promptPlaceholder
                                onTextEdited: value => create.prompt = value
                            }
                            AppText { text: qsTr("Style"); textStyle: "headline" }
                            ChipPicker {
                                objectName: "restyleStyles"
                                width: parent.width
                                options: create.styleNames
                                labels: create.styleTitles
                                selection: create.style
                                onActivated: value => create.style = value
                            }
                        }

                        Row {
                            id: faceRow
                            objectName: "faceSwapInputs"
                            visible: create.mode === CreateModel.FaceSwap
                            width: parent.width
                            spacing: 12
                            readonly property real slotWidth: (width - arrow.width - 2 * spacing) / 2
                            PhotoSlot {
                                objectName: "targetPhoto"
                                anchors.verticalCenter: parent.verticalCenter
                                width: faceRow.slotWidth
                                label: qsTr("Target photo")
                                image: create.target
                                onImageChosen: picture => create.target = picture
                            }
                            Symbol {
                                id: arrow
                                anchors.verticalCenter: parent.verticalCenter
                                // From your face towards the target photo.
                                name: LayoutMirroring.enabled ? "arrow.right" : "arrow.left"
                                size: Theme.fontSize("title2")
                                color: Theme.secondary
                            }
                            PhotoSlot {
                                objectName: "facePhoto"
                                anchors.verticalCenter: parent.verticalCenter
                                width: faceRow.slotWidth
                                label: qsTr("Your face")
                                image: create.face
                                onImageChosen: picture => create.face = picture
                            }
                        }

                        PrimaryButton {
                            objectName: "createButton"
                            width: parent.width
                            symbol: "sparkles"
                            text: qsTr("Create")
                            isEnabled: create.canCreate
                            enabled: create.canCreate
                            onClicked: create.create()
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
        }
    }

    AppDialog {
        objectName: "failureDialog"
        title: qsTr("Couldn't create image")
        message: create.errorMessage !== null ? create.errorMessage : ""
        icon: "exclamationmark.triangle.fill"
        isPresented: Presence.isPresent(create.errorMessage)
        onDismissRequested: create.clearErrorMessage()
        // Try Again only where it can help: not for a template gone, a daily limit or maintenance.
        actions: create.canTryAgain ? [tryAgainAction, okAction] : [okAction]
    }
    DialogAction {
        id: tryAgainAction
        title: qsTr("Try Again")
        icon: "arrow.clockwise"
        role: DialogAction.Primary
        action: function() { create.tryAgain() }
    }
    DialogAction {
        id: okAction
        title: qsTr("OK")
        role: DialogAction.Cancel
    }
}
