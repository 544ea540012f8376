import QtQuick
import Lumora

// The home screen's promotional events: one page per event, swiped sideways, with page dots
// when there are two or more. Each page is a banner button that hands its event to `select`.
Item {
    id: carousel
    property var events: []
    signal select(var event)
    readonly property alias currentIndex: pages.currentIndex

    implicitHeight: 190

    ListView {
        id: pages
        objectName: "eventPages"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 250
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: carousel.events
        delegate: Item {
            id: page
            required property var modelData
            required property int index
            objectName: "eventPage_" + index
            width: ListView.view.width
            height: ListView.view.height

            Item {
                id: banner
                objectName: "eventBanner"
                x: 16
                width: parent.width - 32
                height: parent.height
                opacity: tap.pressed ? 0.8 : 1

                GradientRect {
                    anchors.fill: parent
                    radius: 22
                    colors: Theme.accentColors
                }
                RemoteImage {
                    anchors.fill: parent
                    radius: 22
                    url: page.modelData.bannerUrl
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 22
                    gradient: Gradient {
                        GradientStop { position: 0.5; color: "transparent" }
                        GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.7) }
                    }
                }
                Column {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 16
                    spacing: 4

                    AppText {
                        width: parent.width
                        text: page.modelData.localizedTitle
                        textStyle: "title3"
                        weight: Font.Bold
                    }
                    AppText {
                        width: parent.width
                        visible: text !== ""
                        text: page.modelData.localizedSubtitle
                        textStyle: "subheadline"
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Item {
                        // The call to action, only for events that lead to a template.
                        objectName: "eventButton"
                        visible: page.modelData.hasTemplate
                        width: capsule.width
                        height: capsule.height + 4
                        Rectangle {
                            id: capsule
                            y: 4
                            width: label.implicitWidth + 24
                            height: label.implicitHeight + 12
                            radius: height / 2
                            color: "white"
                            AppText {
                                id: label
                                objectName: "eventButtonLabel"
                                anchors.centerIn: parent
                                // The event's own title is looked up too: the string table may translate it.
                                text: page.modelData.localizedCtaTitle !== ""
                                               ? qsTr(page.modelData.localizedCtaTitle)
                                               : qsTr("Try it now")
                                textStyle: "caption"
                                weight: Font.Bold
                                color: "black"
                                wrapMode: Text.NoWrap
                            }
                        }
                    }
                }

                // A page hands its event to the carousel, which Qt 6.4's qmllint cannot see as its
                // document.
                // qmllint disable unqualified
                TapHandler {
                    id: tap
                    onTapped: carousel.select(page.modelData)
                }
                Pressable {
                    name: page.modelData.localizedTitle
                    description: page.modelData.localizedSubtitle
                    onActivated: carousel.select(page.modelData)
                }
                // qmllint enable unqualified
            }
        }
    }

    Row {
        objectName: "pageDots"
        visible: carousel.events.length >= 2
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        spacing: 8
        Repeater {
            model: carousel.events.length
            Rectangle {
                required property int index
                width: 7
                height: 7
                radius: 3.5
                color: "white"
                // A dot reads the carousel, which Qt 6.4's qmllint cannot see as its document.
                opacity: index === carousel.currentIndex ? 1 : 0.35 // qmllint disable unqualified
            }
        }
    }
}
