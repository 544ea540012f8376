import QtQuick
import Lumora

// A titled group of rows on one rounded surface, with an optional footer. Rows go inside as children.
Column {
    id: section
    property string title
    property string footer
    default property alias content: rows.data

    spacing: 8

    AppText {
        visible: section.title !== ""
        leftPadding: 6
        text: section.title.toUpperCase()
        textStyle: "caption"
        weight: Font.Bold
        color: Qt.rgba(1, 1, 1, 0.5)
    }
    Rectangle {
        width: section.width
        height: rows.implicitHeight
        radius: 18
        color: Theme.surface

        Column {
            id: rows
            width: parent.width
            spacing: 0
        }
    }
    AppText {
        visible: section.footer !== ""
        width: section.width
        leftPadding: 6
        rightPadding: 6
        text: section.footer
        textStyle: "footnote"
        color: Qt.rgba(1, 1, 1, 0.5)
    }
}
