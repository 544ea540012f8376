import QtQuick
import Lumora

// One cell of the gallery grid: a square on the surface colour with the creation's thumbnail
// scaled to fill it, and a pink heart at the top-trailing corner for a favourite.
Rectangle {
    id: cell
    property url fileUrl
    property bool isFavorite: false
    readonly property bool loaded: picture.loaded

    implicitWidth: 120
    implicitHeight: width
    color: Theme.surface
    clip: true

    ThumbnailImage {
        id: picture
        objectName: "thumbnailImage"
        anchors.fill: parent
        source: cell.fileUrl
    }

    Symbol {
        objectName: "favoriteMark"
        visible: cell.isFavorite
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 6
        name: "heart.fill"
        size: Theme.fontSize("caption")
        color: "#FF375F"
    }
}
