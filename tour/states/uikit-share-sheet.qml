import QtQuick
import Lumora
import LumoraTour

// The desktop share sheet open over a result picture.
Rectangle {
    id: page
    color: Theme.background
    property var tourSteps: ["open"]
    function tourStep(name) {
        sheet.open()
    }

    RemoteImage {
        x: 16
        y: 60
        width: parent.width - 32
        height: width * 1.25
        radius: 20
        url: Tour.picture("coffee.png")
    }
    ShareSheet {
        id: sheet
        items: [Tour.pictureFile("coffee.png")]
    }
}
