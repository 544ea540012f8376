import QtQuick
import Lumora

// A template's artwork: its colour gradient with its symbol, covered by its remote cover picture
// once that has loaded. Takes a catalog `Template` or the loose values; fills what it is given.
Item {
    id: cover
    property var template: null
    property string icon: template ? template.icon : ""
    property url coverUrl: template ? template.coverUrl : ""
    // Hexadecimal colour texts; ignored when `template` is set (its own gradient is used).
    property var colors: []
    // Corner radius of the whole cover (the stack itself is square-cornered when 0).
    property real radius: 0
    readonly property bool pictureShown: picture.loaded

    GradientRect {
        anchors.fill: parent
        radius: cover.radius
        colors: cover.template ? cover.template.gradient : TemplateArt.gradient(cover.colors || [])
        start: Qt.point(0, 0)
        end: Qt.point(1, 1)
    }
    Symbol {
        anchors.centerIn: parent
        name: cover.icon !== "" ? cover.icon : "sparkles"
        size: 34
        color: Qt.rgba(1, 1, 1, 0.9)
    }
    RemoteImage {
        id: picture
        anchors.fill: parent
        radius: cover.radius
        url: cover.coverUrl
    }
}
