import QtQuick
import QtQuick.Layouts

// A page of the root tab view: its screen (`source`) is built when the tab is first selected
// and kept from then on, so each tab keeps its own navigation and scroll state.
Loader {
    readonly property bool current: StackLayout.isCurrentItem

    active: false
    onCurrentChanged: if (current) active = true
    Component.onCompleted: if (current) active = true
}
