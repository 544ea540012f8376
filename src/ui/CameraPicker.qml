import QtQuick
import QtQuick.Templates as T
import QtMultimedia
import Lumora

// The camera, full screen over everything, on the front camera when the device has one. A shot
// hands its picture to `picked` (null when the capture brought none) and closes; "Cancel" closes
// and leaves the slot as it was. The owner removes the picker on `dismiss`.
Cover {
    id: picker
    signal picked(var image)
    signal dismiss()

    // The selfie camera when one reports itself as such, else the default input.
    function shoot() {
        if (pipeline.capture)
            pipeline.capture.shoot()
    }
    function chooseDevice() {
        const inputs = devices.videoInputs
        for (let i = 0; i < inputs.length; ++i) {
            if (inputs[i].position === CameraDevice.FrontFace)
                return inputs[i]
        }
        return devices.defaultVideoInput
    }
    property bool finished: false
    function finish() {
        if (finished)
            return
        finished = true
        close()
    }

    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: false
    closePolicy: T.Popup.CloseOnEscape
    background: Rectangle { color: "black" }
    Component.onCompleted: open()
    onClosed: dismiss()
    focus: true

    MediaDevices { id: devices }

    // Created at once, as its ids require; a template with no style has no default to skip.
    contentItem: Item { // qmllint disable deferred-property-id
        // The capture pipeline exists only while there is a camera to feed it: without one the
        // multimedia backend has nothing to open, and creating it anyway is fragile.
        Loader {
            id: pipeline
            readonly property var capture: item
            objectName: "cameraPipeline"
            anchors.fill: parent
            active: devices.videoInputs.length > 0
            sourceComponent: Item {
                readonly property bool ready: capture.readyForCapture
                function shoot() { capture.capture() }

                // The session reads and calls the picker, which Qt 6.4's qmllint cannot see as the
                // component's document.
                // qmllint disable unqualified
                CaptureSession {
                    camera: Camera {
                        id: camera
                        cameraDevice: picker.chooseDevice()
                        active: picker.visible && !picker.finished
                    }
                    imageCapture: ImageCapture {
                        id: capture
                        onImageCaptured: (requestId, preview) => {
                            picker.picked(preview)
                            picker.finish()
                        }
                        onErrorOccurred: (requestId, error, message) => picker.finish()
                    }
                    // qmllint enable unqualified
                    videoOutput: viewfinder
                }
                VideoOutput {
                    id: viewfinder
                    anchors.fill: parent
                    fillMode: VideoOutput.PreserveAspectCrop
                    // A selfie preview reads like a mirror.
                    transform: Scale {
                        origin.x: viewfinder.width / 2
                        // QtMultimedia 6.4 exports CameraDevice as a value type, and the linter
                        // of 6.4 does not look up its enums.
                        xScale: camera.cameraDevice.position === CameraDevice.FrontFace ? -1 : 1 // qmllint disable unqualified
                    }
                }
                AppText {
                    anchors.centerIn: parent
                    width: parent.width - 64
                    horizontalAlignment: Text.AlignHCenter
                    visible: camera.error !== Camera.NoError
                    text: camera.errorString
                    color: Theme.secondary
                }
            }
        }

        AppText {
            anchors.centerIn: parent
            visible: !pipeline.active
            text: qsTr("No camera found")
            color: Theme.secondary
        }

        Rectangle {
            id: controls
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 140
            color: Qt.rgba(0, 0, 0, 0.5)

            AppText {
                objectName: "cameraCancel"
                anchors.left: parent.left
                anchors.leftMargin: 24
                anchors.verticalCenter: shutter.verticalCenter
                text: qsTr("Cancel")
                textStyle: "body"
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -12
                    onClicked: picker.finish()
                }
                Pressable {
                    anchors.margins: -6
                    name: qsTr("Cancel")
                    radius: 8
                    onActivated: picker.finish()
                }
            }

            // The shutter: a white disc in a white ring.
            Rectangle {
                id: shutter
                objectName: "cameraShutter"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 28
                width: 72
                height: 72
                radius: 36
                color: "transparent"
                border.color: "white"
                border.width: 4
                readonly property bool ready: pipeline.capture !== null && pipeline.capture.ready
                opacity: ready ? 1 : 0.4
                Rectangle {
                    anchors.centerIn: parent
                    width: 58
                    height: 58
                    radius: 29
                    color: "white"
                    scale: shutterArea.pressed ? 0.9 : 1
                }
                MouseArea {
                    id: shutterArea
                    anchors.fill: parent
                    enabled: shutter.ready
                    onClicked: picker.shoot()
                }
                Pressable {
                    enabled: shutter.ready
                    name: qsTr("Take Photo")
                    radius: 36
                    onActivated: picker.shoot()
                }
            }
        }
    }
}
