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
        message = Theme.tr("Support ID copied.")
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
        title: Theme.tr("Settings")
        titleShown: scroller.contentY > largeTitle.height
        z: 1
        trailing: BarButton {
            objectName: "doneButton"
            text: Theme.tr("Done")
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
            text: Theme.tr("Settings")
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
                title: QT_TRANSLATE_NOOP("Lumora", "Your pictures")
                CardRow {
                    objectName: "interestsRow"
                    title: QT_TRANSLATE_NOOP("Lumora", "Interests")
                    icon: "sparkles"
                    action: function() { interestsEditor.present() }
                    Chevron {}
                }
                CardRow {
                    objectName: "includePromptRow"
                    title: QT_TRANSLATE_NOOP("Lumora", "Include the prompt in saved pictures")
                    icon: "text.bubble"
                    isLast: true
                    ToggleSwitch {
                        id: includePrompt
                        objectName: "includePromptSwitch"
                        title: QT_TRANSLATE_NOOP("Lumora", "Include the prompt in saved pictures")
                        checked: includePromptPreference.value
                        onToggled: on => includePromptPreference.value = on
                    }
                }
            }

            CardSection {
                width: parent.width
                title: QT_TRANSLATE_NOOP("Lumora", "Legal")
                CardRow {
                    objectName: "termsRow"
                    title: QT_TRANSLATE_NOOP("Lumora", "Terms of Use")
                    icon: "doc.text"
                    action: function() { view.openPage(settings.termsOfUseURL) }
                    Chevron {}
                }
                CardRow {
                    objectName: "privacyRow"
                    title: QT_TRANSLATE_NOOP("Lumora", "Privacy Policy")
                    icon: "hand.raised"
                    action: function() { view.openPage(settings.privacyPolicyURL) }
                    Chevron {}
                }
                CardRow {
                    objectName: "eulaRow"
                    title: QT_TRANSLATE_NOOP("Lumora", "EULA")
                    icon: "checkmark.seal"
                    isLast: true
                    action: function() { view.openPage(settings.eulaURL) }
                    Chevron {}
                }
            }

            CardSection {
                width: parent.width
                title: QT_TRANSLATE_NOOP("Lumora", "Support")
                CardRow {
                    objectName: "supportRow"
                    title: QT_TRANSLATE_NOOP("Lumora", "Support ID")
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
                    title: QT_TRANSLATE_NOOP("Lumora", "Version")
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
                title: QT_TRANSLATE_NOOP("Lumora", "OK")
                role: DialogAction.Cancel
            }
        ]
    }
}
