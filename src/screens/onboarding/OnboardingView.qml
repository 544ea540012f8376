import QtQuick
import QtQuick.Controls
import Lumora

// The first-run flow: a welcome page, six showcases with a before/after comparison, the
// interests page and the notifications page, with progress capsules along the top and one
// large button at the bottom. `finish` tells the root gate that the flow is done.
Rectangle {
    id: view
    signal finish()
    readonly property alias model: onboarding
    readonly property alias pager: pager

    color: Theme.background

    OnboardingModel {
        id: onboarding
        objectName: "onboardingModel"
        events: EventLog
        onFinished: view.finish()
    }

    Column {
        anchors.fill: parent
        spacing: 0

        Row {
            id: progress
            objectName: "progress"
            x: 24
            topPadding: 8
            width: parent.width - 48
            height: 12
            spacing: 4
            Repeater {
                model: onboarding.pageCount
                Rectangle {
                    required property int index
                    objectName: "capsule_" + index
                    // A capsule reads the flow's model, which Qt 6.4's qmllint cannot see as its
                    // document.
                    // qmllint disable unqualified
                    readonly property bool filled: index <= onboarding.step
                    width: (progress.width - progress.spacing * (onboarding.pageCount - 1)) / onboarding.pageCount
                    // qmllint enable unqualified
                    height: 4
                    radius: 2
                    color: filled ? Theme.accent : Qt.rgba(1, 1, 1, 0.15)
                    gradient: filled ? Theme.accentGradient : null
                }
            }
        }

        SwipeView {
            id: pager
            objectName: "pager"
            width: parent.width
            height: parent.height - progress.height - button.height - 12
            clip: true
            currentIndex: onboarding.step
            onCurrentIndexChanged: onboarding.step = currentIndex

            WelcomePage {
                columns: onboarding.collageColumns
            }
            Repeater {
                model: onboarding.showcases
                ShowcasePage {
                    required property var modelData
                    required property int index
                    objectName: "showcase_" + index
                    title: modelData.title
                    subtitle: modelData.subtitle
                    before: modelData.before
                    after: modelData.after
                }
            }
            InterestsPage {
                model: onboarding
            }
            NotificationsPage {}
        }

        Item {
            width: parent.width
            height: button.height + 12
            PrimaryButton {
                id: button
                objectName: "onboardingButton"
                x: 24
                width: parent.width - 48
                text: onboarding.buttonTitle
                enabled: !onboarding.isFinishing
                onClicked: onboarding.advance()
            }
        }
    }
}
