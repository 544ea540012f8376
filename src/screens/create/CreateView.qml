import QtQuick
import Lumora

// Placeholder until the screen itself lands.
Rectangle {
    color: Theme.background
    AppText {
        anchors.centerIn: parent
        text: Theme.tr("Create")
        textStyle: "title2"
        weight: Font.Bold
    }
}
