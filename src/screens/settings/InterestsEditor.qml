import QtQuick
import QtQuick.Templates as T
import Lumora

// The onboarding's interests page, opened from Settings: starts from the stored interests;
// "Save" stores the choice and the home screen re-orders its categories at once; "Cancel"
// leaves them as they were.
Cover {
    id: editor
    signal saved()

    function present() {
        onboarding.loadStoredInterests()
        open()
    }

    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    background: Rectangle { color: Theme.background }

    OnboardingModel {
        id: onboarding
        objectName: "interestsModel"
    }

    // Created at once, as its ids require; a template with no style has no default to skip.
    contentItem: Item { // qmllint disable deferred-property-id
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("Interests")

        Item {
            id: bar
            width: parent.width
            height: 52
            BarButton {
                objectName: "interestsCancel"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Cancel")
                activeFocusOnTab: true
                Accessible.onPressAction: editor.close()
                Keys.onReturnPressed: editor.close()
                Keys.onSpacePressed: editor.close()
                onClicked: editor.close()
            }
            AppText {
                anchors.centerIn: parent
                text: qsTr("Interests")
                textStyle: "headline"
            }
            BarButton {
                id: save
                objectName: "interestsSave"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Save")
                activeFocusOnTab: true
                function run() {
                    onboarding.saveInterests()
                    editor.saved()
                    editor.close()
                }
                Accessible.onPressAction: run()
                Keys.onReturnPressed: run()
                Keys.onSpacePressed: run()
                onClicked: run()
            }
        }
        Flickable {
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentWidth: width
            contentHeight: page.childrenRect.height + 32
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            InterestsPage {
                id: page
                objectName: "interestsPage"
                width: parent.width
                height: childrenRect.height
                model: onboarding
            }
        }
    }
}
