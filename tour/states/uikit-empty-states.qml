import QtQuick
import Lumora

// The two empty states of the gallery, one above the other.
Rectangle {
    color: Theme.background

    Column {
        anchors.fill: parent
        EmptyStateView {
            width: parent.width
            height: parent.height / 2
            title: "Nothing here yet"
            icon: "photo.stack"
            message: "Your creations are saved here on your device."
        }
        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.07) }
        EmptyStateView {
            width: parent.width
            height: parent.height / 2 - 1
            title: "No favorites yet"
            icon: "heart"
            message: "Tap the heart on an image to keep it here."
        }
    }
}
