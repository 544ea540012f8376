import QtQuick
import QtQuick.Dialogs
import Lumora

// The desktop's own file dialog for a picture in any folder. Loaded only when asked for, so that
// a machine without the dialog module still runs the rest of the app. Where the desktop has no
// dialog of its own, Qt's drawn one shows inside the window: a cover like the app's sheets.
FileDialog {
    id: dialog
    property url startFolder
    fileMode: FileDialog.OpenFile
    currentFolder: startFolder

    onVisibleChanged: visible ? Covers.show(dialog) : Covers.hide(dialog)
    Component.onDestruction: Covers.hide(dialog)
}
