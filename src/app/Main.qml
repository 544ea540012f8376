import QtQuick
import QtQuick.Window
import Lumora

// The app's only window, at phone size and resizable; its content is the root gate.
Window {
    id: window
    width: 390
    height: 844
    minimumWidth: 360
    minimumHeight: 600
    visible: true
    title: "Lumora"
    color: Theme.background

    // A right-to-left language mirrors everything in the window, the dialogs and sheets of the
    // overlay included: rows, anchors, lists and tab order run from the right.
    Component.onCompleted: {
        contentItem.LayoutMirroring.childrenInherit = true
        contentItem.LayoutMirroring.enabled = Qt.locale(Qt.uiLanguage).textDirection === Qt.RightToLeft
    }

    // Beneath a dialog, sheet or the camera, the content is out of reach of input and of
    // assistive technology.
    Beneath {
        anchors.fill: parent
        covered: Covers.depth > 0
        RootView {
            anchors.fill: parent
        }
    }

    NotificationBanner {
        id: banner
        width: Math.min(parent.width - 16, 500)
        anchors.horizontalCenter: parent.horizontalCenter
        onTapped: userInfo => LumoraApp.openNotification(userInfo)
    }

    Connections {
        target: LumoraApp
        function onBannerRequested(title, body, userInfo) {
            banner.show(title, body, userInfo)
        }
    }
}
