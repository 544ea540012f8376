import QtQuick
import Lumora

// The generating overlay over a screen, at each of its four status lines.
Rectangle {
    id: page
    color: Theme.background
    property var tourSteps: ["1-reading", "2-mixing", "3-painting", "4-almost"]
    function tourStep(name) {
        overlay.phase = Number(name[0]) - 1
    }

    Column {
        x: 16
        y: 60
        width: parent.width - 32
        spacing: 16
        AppText { text: "Action Figure"; textStyle: "largeTitle"; weight: Font.Bold }
        TemplateCover { width: parent.width; height: 300; icon: "figure.stand"; colors: ["#FF6B6B", "#FFD93D"]; radius: 20 }
        ChipPicker { width: parent.width; options: ["Superhero", "Astronaut", "Explorer"]; selection: "Astronaut" }
        PrimaryButton { width: parent.width; text: "Create"; symbol: "sparkles" }
    }

    GeneratingOverlay {
        id: overlay
    }
}
