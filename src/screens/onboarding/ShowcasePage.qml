import QtQuick
import QtQuick.Controls
import Lumora

// One showcase: a before/after comparison of one kind of creation, with its title and subtitle.
Item {
    id: page
    property string title // translated texts
    property string subtitle
    property var before: []
    property string after

    Column {
        anchors.fill: parent
        anchors.bottomMargin: 24
        topPadding: 20
        spacing: 20

        BeforeAfterView {
            objectName: "comparison"
            x: 24
            width: parent.width - 48
            height: parent.height - parent.topPadding - parent.spacing - texts.height
            before: page.before
            after: page.after
            // The demonstration waits until the page is the one shown.
            shown: page.SwipeView.isCurrentItem
        }
        Column {
            id: texts
            x: 32
            width: parent.width - 64
            spacing: 8
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: page.title
                textStyle: "title"
                weight: Font.Bold
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: page.subtitle
                color: Theme.secondary
            }
        }
    }
}
