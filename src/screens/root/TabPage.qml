import QtQuick
import QtQuick.Layouts

// A page of the root tab view: its screen is built when the tab is first selected and kept
// from then on, so each tab keeps its own navigation and scroll state.
Loader {
    property Component component
    readonly property bool current: StackLayout.isCurrentItem

    active: false
    sourceComponent: component
    onCurrentChanged: if (current) active = true
    Component.onCompleted: if (current) active = true
}
