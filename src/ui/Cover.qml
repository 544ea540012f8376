import QtQuick
import QtQuick.Templates as T
import Lumora

// A popup that covers the screen: a sheet, the viewer, the in-app browser. From the moment it
// starts to show until it has gone, what lies beneath it takes no input and is hidden from
// assistive technology (see Covers and Beneath); a newer cover over it does the same to its own
// content.
//
// Being modal is not enough: Qt Quick hands a press that the cover has taken on to the pointer
// handlers of every item beneath it as well, and a TapHandler there then fires on the release, so
// the tap lands on both. Only content that is hidden or disabled is left out of that.
T.Popup {
    id: cover
    // A newer cover lies over this one.
    readonly property bool covered: Covers.isCovered(cover)

    parent: T.Overlay.overlay
    modal: true
    focus: true

    onAboutToShow: Covers.show(cover)
    onClosed: Covers.hide(cover)
    Component.onDestruction: Covers.hide(cover)

    property Binding contentBeneath: Binding {
        when: cover.contentItem !== null
        target: cover.contentItem
        property: "enabled"
        value: !cover.covered
    }
}
