import QtQuick
import Lumora

// A notification shown inside the app while it is in front: slides down from the top, stays
// a few seconds, and routes like a system notification when tapped. Swiping it up dismisses it.
Item {
    id: banner
    signal tapped(var userInfo)

    property string title
    property string body
    property var userInfo: ({})
    property bool shown: false

    function show(title, body, userInfo) {
        banner.title = title
        banner.body = body
        banner.userInfo = userInfo || {}
        shown = true
        hideTimer.restart()
    }
    function hide() {
        shown = false
        hideTimer.stop()
    }

    height: card.height
    y: shown ? 8 : -height - 20
    visible: y > -height - 20
    z: 1000
    Behavior on y {
        NumberAnimation {
            duration: 350
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Theme.springCurve
        }
    }

    Timer {
        id: hideTimer
        interval: 5000
        onTriggered: banner.hide()
    }

    Rectangle {
        id: card
        width: parent.width
        height: content.implicitHeight + 24
        radius: 20
        color: "#EE2A2A32"
        border.color: Qt.rgba(1, 1, 1, 0.08)

        Row {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 12

            Rectangle {
                width: 38
                height: 38
                radius: 9
                gradient: Theme.accentGradient
                anchors.verticalCenter: parent.verticalCenter
                Symbol {
                    anchors.centerIn: parent
                    name: "sparkles"
                    size: 18
                }
            }
            Column {
                width: parent.width - 38 - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                AppText {
                    width: parent.width
                    text: banner.title
                    textStyle: "subheadline"
                    weight: Font.DemiBold
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                AppText {
                    width: parent.width
                    visible: text !== ""
                    text: banner.body
                    textStyle: "subheadline"
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            property real pressY: 0
            onPressed: mouse => { pressY = mouse.y; hideTimer.stop() }
            onReleased: mouse => {
                if (mouse.y - pressY < -20) {
                    banner.hide()
                } else {
                    hideTimer.restart()
                }
            }
            onClicked: mouse => {
                if (Math.abs(mouse.y - pressY) > 20)
                    return
                banner.hide()
                banner.tapped(banner.userInfo)
            }
        }
        Pressable {
            name: banner.title
            description: banner.body
            radius: card.radius
            onActivated: {
                banner.hide()
                banner.tapped(banner.userInfo)
            }
        }
    }
}
