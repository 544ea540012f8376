import QtQuick
import Lumora

// One photo the user feeds into a generation: a square tile showing a placeholder with a caption,
// or the chosen photo. A tap opens the source dialog (library, camera, remove). The picture
// belongs to the screen: bind `image` to it and store what `imageChosen` hands over (null when
// the slot is emptied). Pictures arrive upright and no larger than the upload size.
Item {
    id: slot
    // Caption of the empty tile and title of the source dialog (translated text).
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

    property bool showBrowse: false
    // What went wrong with a picture the user asked for by name, or with a missing service; shown
    // in the app's dialog while set.
    property string problem: ""
    // The folders the picker reads; empty means the user's standard picture folders.
    property var pictureFolders: []

    // The library picked a file (also what tests call in place of the system picker).
    function libraryPicked(url) {
        pickerItem = url
    }
    // A file the user chose by name (browsed to, dropped): refused with a message when it is
    // no picture.
    function filePicked(url) {
        explicitLoader.loadFile(url)
    }
    // Ctrl+V: a picture, or a picture file, on the clipboard.
    function paste() {
        if (!explicitLoader.loadClipboard())
            problem = qsTr("There is no picture on the clipboard.")
    }

    implicitWidth: 160
    implicitHeight: width
    height: width


    Keys.onPressed: event => {
        if (event.matches(StandardKey.Paste)) {
            event.accepted = true
            slot.paste()
        }
    }

    // A picture file dropped on the slot fills it.
    DropArea {
        id: drop
        objectName: "photoSlotDrop"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: dropEvent => {
            if (dropEvent.hasUrls && dropEvent.urls.length > 0) {
                dropEvent.acceptProposedAction()
                slot.filePicked(dropEvent.urls[0])
            }
        }
    }

    PhotoSlotPicture {
        id: face
        objectName: "photoSlotFace"
        anchors.fill: parent
        image: slot.image
        radius: 18
        fillColor: Theme.surface
        borderOpacity: slot.hasImage ? 0 : 0.25
        opacity: drop.containsDrag ? 0.6 : 1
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
            text: slot.label
            textStyle: "footnote"
            weight: Font.DemiBold
        }
    }

    Spinner {
        anchors.centerIn: parent
        visible: loader.pending > 0 || explicitLoader.pending > 0
        color: "white"
    }

    MouseArea {
        objectName: "photoSlotTile"
        anchors.fill: parent
        onClicked: slot.showSourceDialog = true
    }
    Pressable {
        id: slotFace
        name: slot.label
        description: slot.hasImage ? qsTr("Photo chosen") : qsTr("No photo")
        radius: 18
        onActivated: slot.showSourceDialog = true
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
        title: qsTr("Photo Library")
        icon: "photo.on.rectangle"
        role: DialogAction.Primary
        onTriggered: slot.showLibrary = true
    }
    DialogAction {
        id: cameraAction
        title: qsTr("Camera")
        icon: "camera"
        role: DialogAction.Cancel
        onTriggered: permission.check()
    }
    DialogAction {
        id: removeAction
        title: qsTr("Remove")
        icon: "trash"
        role: DialogAction.Destructive
        onTriggered: slot.imageChosen(null)
    }
    DialogAction {
        id: cancelAction
        title: qsTr("Cancel")
        role: DialogAction.Cancel
    }

    AppDialog {
        objectName: "cameraDeniedDialog"
        title: qsTr("Camera access is off")
        message: qsTr("Allow camera access in Settings to take a photo, or pick one from your library.")
        icon: "camera.fill"
        isPresented: slot.showCameraDenied
        onDismissRequested: slot.showCameraDenied = false
        actions: [settingsAction, notNowAction]
    }
    DialogAction {
        id: settingsAction
        title: qsTr("Open Settings")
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
        title: qsTr("Not now")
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

    PhotoSlotLoader {
        id: explicitLoader
        onLoaded: picture => slot.imageChosen(picture)
        onFailed: slot.problem = qsTr("That file is not a picture Lumora can open. Pick a JPEG, PNG or another picture file.")
    }

    // The library: the app's own picker sheet.
    onShowLibraryChanged: showLibrary ? library.open() : library.close()
    PhotoPickerSheet {
        id: library
        objectName: "photoPicker"
        title: slot.label
        folders: slot.pictureFolders
        onPicked: fileUrl => slot.libraryPicked(fileUrl)
        onBrowseRequested: slot.showBrowse = true
        onClosed: slot.showLibrary = false
    }

    // Any other folder: the desktop's file dialog, loaded when first asked for. A machine without
    // it gets a sentence instead (its fallback used to take the whole app down).
    onShowBrowseChanged: {
        if (!showBrowse)
            return
        if (!QmlModules.fileDialogUsable()) {
            showBrowse = false
            problem = qsTr("The file browser is not available on this device.")
            return
        }
        browser.active = true
        if (browser.status === Loader.Ready)
            browser.dialog.open()
    }
    Loader {
        id: browser
        objectName: "browseDialog"
        // Loaded by URL: what it is becomes known at run time.
        readonly property var dialog: item
        active: false
        source: Qt.resolvedUrl("BrowseDialog.qml")
        onStatusChanged: {
            if (status === Loader.Ready && slot.showBrowse) {
                dialog.open()
            } else if (status === Loader.Error) {
                active = false
                slot.showBrowse = false
                slot.problem = qsTr("The file browser is not available on this device.")
            }
        }
    }
    Binding {
        target: browser.item
        when: browser.item !== null
        property: "startFolder"
        value: library.library.browseFolder
    }
    Binding {
        target: browser.item
        when: browser.item !== null
        property: "title"
        value: slot.label
    }
    Binding {
        target: browser.item
        when: browser.item !== null
        property: "nameFilters"
        value: loader.nameFilters
    }
    Connections {
        target: browser.item
        ignoreUnknownSignals: true
        function onAccepted() {
            slot.showBrowse = false
            slot.filePicked(browser.dialog.selectedFile)
        }
        function onRejected() {
            slot.showBrowse = false
        }
    }

    // The camera, loaded when opened; without the camera module the slot says so.
    Loader {
        id: camera
        objectName: "cameraPresentation"
        active: slot.showCamera
        source: Qt.resolvedUrl("CameraPicker.qml")
        onStatusChanged: {
            if (status === Loader.Error) {
                slot.showCamera = false
                slot.problem = qsTr("The camera is not available on this device.")
            }
        }
    }
    Connections {
        target: camera.item
        ignoreUnknownSignals: true
        function onPicked(frame) { loader.loadImage(frame) }
        function onDismiss() { slot.showCamera = false }
    }

    AppDialog {
        objectName: "problemDialog"
        title: qsTr("Couldn't add the photo")
        message: slot.problem
        icon: "exclamationmark.triangle.fill"
        isPresented: slot.problem !== ""
        onDismissRequested: slot.problem = ""
        actions: [problemOkAction]
    }
    DialogAction {
        id: problemOkAction
        title: qsTr("OK")
        role: DialogAction.Cancel
    }
}
