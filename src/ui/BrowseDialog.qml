import QtQuick
import QtQuick.Dialogs

// The desktop's own file dialog for a picture in any folder. Loaded only when asked for, so that
// a machine without the dialog module still runs the rest of the app.
FileDialog {
    id: dialog
    property url startFolder
    fileMode: FileDialog.OpenFile
    currentFolder: startFolder
}
