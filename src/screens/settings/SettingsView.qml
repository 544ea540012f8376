import QtQuick
import QtQuick.Controls
import Lumora

// The settings sheet: the legal pages, opened in the in-app browser, and the support
// details (the support identifier, copied whole on tap, and the version of this build).
InAppBrowserModifier {
    id: view
    // An optional notice shown in the dialog while set.
    property var message: undefined
    readonly property alias model: settings
    readonly property alias interestsEditor: interestsEditor

    // "Done": the presenter closes the sheet.
    signal done()

    SettingsModel {
        id: settings
        backend: LumoraApp.backend
    }
    PreferenceValue {
        id: includePromptPreference
        key: "include_prompt_in_saved"
        defaultValue: true
    }

    function openPage(url) {
        if (url.toString() !== "")
            OpenURL.open(view, url)
    }
    function copySupportIdentifier() {
        settings.copySupportIdentifier()
        message = qsTr("Support ID copied.")
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    NavigationBar {
        id: bar
        objectName: "settingsBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: qsTr("Settings")
        titleShown: scroller.contentY > largeTitle.height
        z: 1
        trailing: BarButton {
            objectName: "doneButton"
            text: qsTr("Done")
            onClicked: view.done()
        }
    }

    Flickable {
        id: scroller
        objectName: "settingsScroll"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: content.y + content.height + 16
        boundsBehavior: Flickable.DragOverBounds

        AppText {
            id: largeTitle
            x: 16
            width: scroller.width - 32
            text: qsTr("Settings")
            textStyle: "largeTitle"
            weight: Font.Bold
        }

        Column {
            id: content
            x: 16
            y: largeTitle.height + 16
            width: scroller.width - 32
            spacing: 24

            CardSection {
                width: parent.width
                title: qsTr("Legal")
                CardRow {
                    objectName: "termsRow"
                    title: qsTr("Terms of Use")
                    icon: "doc.text"
                    action: function() { view.openPage(settings.termsOfUseURL) }
                    Chevron {}
                }
                CardRow {
                    objectName: "privacyRow"
                    title: qsTr("Privacy Policy")
                    icon: "hand.raised"
                    action: function() { view.openPage(settings.privacyPolicyURL) }
                    Chevron {}
                }
                CardRow {
                    objectName: "eulaRow"
                    title: qsTr("EULA")
                    icon: "checkmark.seal"
                    isLast: true
                    action: function() { view.openPage(settings.eulaURL) }
                    Chevron {}
                }
            }

            CardSection {
                width: parent.width
                title: qsTr("Support")
                CardRow {
                    objectName: "supportRow"
                    title: qsTr("Support ID")
                    icon: "person.text.rectangle"
                    action: function() { view.copySupportIdentifier() }
                    AppText {
                        objectName: "supportValue"
                        text: settings.shownSupportIdentifier
                        color: Qt.rgba(1, 1, 1, 0.6)
                        wrapMode: Text.NoWrap
                    }
                }
                CardRow {
                    objectName: "versionRow"
                    title: qsTr("Version")
                    icon: "info.circle"
                    isLast: true
                    AppText {
                        objectName: "versionValue"
                        text: settings.version
                        color: Qt.rgba(1, 1, 1, 0.6)
                        wrapMode: Text.NoWrap
                    }
                }
            }

            CardSection {
                width: parent.width
                title: qsTr("Your pictures")
                CardRow {
                    objectName: "interestsRow"
                    title: qsTr("Interests")
                    icon: "sparkles"
                    action: function() { interestsEditor.present() }
                    Chevron {}
                }
                CardRow {
                    objectName: "includePromptRow"
                    title: qsTr("Include the prompt in saved pictures")
                    icon: "text.bubble"
                    isLast: true
                    ToggleSwitch {
                        id: includePrompt
                        objectName: "includePromptSwitch"
                        title: qsTr("Include the prompt in saved pictures")
                        checked: includePromptPreference.value
                        onToggled: on => includePromptPreference.value = on
                    }
                }
            }
        }
    }

    InterestsEditor {
        id: interestsEditor
        objectName: "interestsEditor"
    }

    AppDialog {
        objectName: "noticeDialog"
        title: view.message !== undefined && view.message !== null ? view.message : ""
        isPresented: Presence.isPresent(view.message)
        onDismissRequested: view.message = undefined
        actions: [
            DialogAction {
                title: qsTr("OK")
                role: DialogAction.Cancel
            }
        ]
    }
}
