import QtQuick
import Lumora

// One button of the app dialog. Its work runs after the dialog has closed: either `action`
// (a function) or a handler of `triggered`.
QtObject {
    enum Role { Primary, Destructive, Cancel }

    property string title
    // Symbol name shown before the title; empty = title only.
    property string icon
    property int role: DialogAction.Primary
    property var action: null

    signal triggered()
}
