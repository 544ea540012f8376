import QtQuick
import Lumora

// Segmented controls, chips, badges and the primary button in their states.
Rectangle {
    color: Theme.background

    Column {
        x: 16
        y: 56
        width: parent.width - 32
        spacing: 14

        AppText { text: "Segmented control"; textStyle: "headline" }
        SegmentedControl {
            width: parent.width
            options: ["text", "restyle", "faceSwap"]
            title: function(option) { return { text: "Text to Image", restyle: "Restyle", faceSwap: "Face Swap" }[option] }
            selection: "restyle"
        }
        SegmentedControl {
            width: parent.width
            options: ["all", "favorites"]
            title: function(option) { return option === "all" ? "All" : "Favorites" }
            selection: "none of them"
        }

        AppText { text: "Chips"; textStyle: "headline" }
        ChipPicker {
            width: parent.width
            options: ["Superhero", "Astronaut", "Explorer", "Pirate", "Wizard"]
            selection: "Astronaut"
        }
        ChipPicker {
            width: parent.width
            options: ["1:1", "3:4", "4:3", "9:16", "16:9"]
            labels: ({ "1:1": "Square", "9:16": "Story" })
            selection: ""
        }

        AppText { text: "Badges"; textStyle: "headline" }
        Row {
            spacing: 4
            Badge { text: "New"; color: Theme.green }
            Badge { text: "🔥 Hot"; color: Theme.orange }
            Badge { text: "3 photos"; color: Theme.blue }
        }

        AppText { text: "Primary button"; textStyle: "headline" }
        PrimaryButton { width: parent.width; text: "Create"; symbol: "sparkles" }
        PrimaryButton { width: parent.width; text: "Add your photo"; symbol: "sparkles"; isEnabled: false; enabled: false }
        PrimaryButton { width: parent.width; text: "Pressed"; down: true }
    }
}
