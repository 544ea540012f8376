import QtQuick
import Lumora

// Placeholder until the onboarding lands. The root gate handles `finish`.
Rectangle {
    id: view
    signal finish()

    color: Theme.background
    PrimaryButton {
        objectName: "onboardingFinish"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        text: "Let's go"
        onClicked: view.finish()
    }
}
