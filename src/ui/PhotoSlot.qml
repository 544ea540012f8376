import QtCore
import QtQuick
import QtQuick.Dialogs
import Lumora

// One photo the user feeds into a generation: a square tile showing a placeholder with a caption,
// or the chosen photo. A tap opens the source dialog (library, camera, remove). The picture
// belongs to the screen: bind `image` to it and store what `imageChosen` hands over (null when
// the slot is emptied). Pictures arrive upright and no larger than the upload size.
Item {
    id: slot
    // Caption of the empty tile and title of the source dialog (a text key).
    property string label
    // A picture (QImage) or null.
    property var image: null
    readonly property bool hasImage: image !== null && image !== undefined

    signal imageChosen(var image)

    // Own state: the library file being loaded, and what is presented.
    property var pickerItem: null
    property bool showCamera: false
    property bool showLibrary: false
    property bool showSourceDialog: false
    property bool showCameraDenied: false
    // Whether "Camera" is offered; looked at again each time the source dialog opens.
    property bool cameraAvailable: false

    // The library picked a file (also what tests call in place of the system picker).
    function libraryPicked(url) {
        pickerItem = url
    }

    implicitWidth: 160
    implicitHeight: width
    height: width

    Accessible.role: Accessible.Button
    Accessible.name: Theme.tr(label)
    Accessible.onPressAction: slot.showSourceDialog = true

    PhotoSlotPicture {
        id: face
        objectName: "photoSlotFace"
        anchors.fill: parent
        image: slot.image
        radius: 18
        fillColor: Theme.surface
        borderOpacity: slot.hasImage ? 0 : 0.25
    }

    Column {
        objectName: "photoSlotPlaceholder"
        visible: !slot.hasImage
        anchors.centerIn: parent
        width: parent.width - 16
        spacing: 8
        opacity: 0.7
        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "plus.viewfinder"
            size: Theme.fontSize("title")
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Theme.tr(slot.label)
            textStyle: "footnote"
            weight: Font.DemiBold
        }
    }

    Spinner {
        anchors.centerIn: parent
        visible: loader.pending > 0
        color: "white"
    }

    MouseArea {
        objectName: "photoSlotTile"
        anchors.fill: parent
        onClicked: slot.showSourceDialog = true
    }

    onShowSourceDialogChanged: if (showSourceDialog) cameraAvailable = permission.hasCamera()

    AppDialog {
        objectName: "sourceDialog"
        title: slot.label
        icon: "photo.badge.plus"
        isPresented: slot.showSourceDialog
        onDismissRequested: slot.showSourceDialog = false
        // Rebuilt whenever the slot's state changes, so "Camera" and "Remove" match the moment.
        actions: {
            const list = [libraryAction]
            if (slot.cameraAvailable)
                list.push(cameraAction)
            if (slot.hasImage)
                list.push(removeAction)
            list.push(cancelAction)
            return list
        }
    }
    DialogAction {
        id: libraryAction
        title: "Photo Library"
        icon: "photo.on.rectangle"
        role: DialogAction.Primary
        onTriggered: slot.showLibrary = true
    }
    DialogAction {
        id: cameraAction
        title: "Camera"
        icon: "camera"
        role: DialogAction.Cancel
        onTriggered: permission.check()
    }
    DialogAction {
        id: removeAction
        title: "Remove"
        icon: "trash"
        role: DialogAction.Destructive
        onTriggered: slot.imageChosen(null)
    }
    DialogAction {
        id: cancelAction
        title: "Cancel"
        role: DialogAction.Cancel
    }

    AppDialog {
        objectName: "cameraDeniedDialog"
        title: "Camera access is off"
        message: "Allow camera access in Settings to take a photo, or pick one from your library."
        icon: "camera.fill"
        isPresented: slot.showCameraDenied
        onDismissRequested: slot.showCameraDenied = false
        actions: [settingsAction, notNowAction]
    }
    DialogAction {
        id: settingsAction
        title: "Open Settings"
        icon: "gearshape"
        role: DialogAction.Primary
        onTriggered: {
            const url = permission.settingsUrl()
            if (url.toString() !== "")
                OpenURL.open(slot, url)
        }
    }
    DialogAction {
        id: notNowAction
        title: "Not now"
        role: DialogAction.Cancel
    }

    CameraPickerPermission {
        id: permission
        onAuthorized: slot.showCamera = true
        onDenied: slot.showCameraDenied = true
    }

    PhotoSlotLoader {
        id: loader
        onLoaded: picture => slot.imageChosen(picture)
        // Every load ends by forgetting the picked item, so picking the same file again loads again.
        onFinished: slot.pickerItem = null
    }
    onPickerItemChanged: if (pickerItem !== null && pickerItem !== undefined) loader.loadFile(pickerItem)

    onShowLibraryChanged: if (showLibrary) library.open()
    FileDialog {
        id: library
        title: Theme.tr(slot.label)
        fileMode: FileDialog.OpenFile
        nameFilters: loader.nameFilters
        currentFolder: StandardPaths.standardLocations(StandardPaths.PicturesLocation)[0]
        onAccepted: {
            slot.showLibrary = false
            slot.libraryPicked(selectedFile)
        }
        onRejected: slot.showLibrary = false
    }

    Loader {
        objectName: "cameraPresentation"
        active: slot.showCamera
        sourceComponent: Component {
            CameraPicker {
                onPicked: frame => loader.loadImage(frame)
                onDismiss: slot.showCamera = false
            }
        }
    }
}
