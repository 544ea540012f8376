import QtCore
import QtQuick
import QtQuick.Dialogs

// The desktop's own dialog for saving a picture. Loaded only when asked for, so that a machine
// without the dialog module still runs the rest of the app.
FileDialog {
    fileMode: FileDialog.SaveFile
    currentFolder: StandardPaths.writableLocation(StandardPaths.PicturesLocation)
}
