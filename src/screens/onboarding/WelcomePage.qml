import QtQuick
import Lumora

// The first page: a tilted collage of example pictures above the promise of the app.
Item {
    id: page
    property var columns: []

    Column {
        anchors.fill: parent
        anchors.bottomMargin: 24
        spacing: 24

        CoverCollage {
            objectName: "coverCollage"
            width: parent.width
            height: parent.height - texts.height - parent.spacing
            columns: page.columns
        }

        Column {
            id: texts
            x: 24
            width: parent.width - 48
            spacing: 10
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Turn your photos into viral art")
                textStyle: "largeTitle"
                weight: Font.Bold
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("New trends every week, ready in seconds.")
                textStyle: "title3"
                color: Theme.secondary
            }
        }
    }
}
