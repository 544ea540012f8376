import QtQuick
import QtQuick.Controls.Basic
import Lumora

// A text field on a surface card that grows with its text from `minLines` to `maxLines` lines
// and scrolls beyond that. Bind `text` to the screen's value and store it in `onTextEdited`.
Rectangle {
    id: field
    property string text
    property string placeholder // shown verbatim
    // What assistive technology reads (already translated); the placeholder when empty.
    property string accessibleName
    property int minLines: 2
    property int maxLines: 4
    readonly property alias editor: area
    signal textEdited(string text)

    readonly property real lineHeight: Math.ceil(metrics.height)
    implicitHeight: Math.min(Math.max(area.contentHeight, minLines * lineHeight), maxLines * lineHeight) + 28
    radius: 14
    color: Theme.surface

    FontMetrics {
        id: metrics
        font: area.font
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 14
        clip: true
        contentWidth: width
        contentHeight: area.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick

        TextArea.flickable: TextArea {
            id: area
            objectName: "promptEditor"
            padding: 0
            leftPadding: 0
            rightPadding: 0
            topPadding: 0
            bottomPadding: 0
            background: null
            wrapMode: TextEdit.Wrap
            color: "white"
            selectionColor: Theme.accent
            selectedTextColor: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize("body")
            placeholderText: field.placeholder
            Accessible.name: field.accessibleName !== "" ? field.accessibleName : field.placeholder
            // Tab leaves the field (a prompt has no use for tab characters), so the keyboard
            // never gets stuck in it.
            Keys.onTabPressed: event => area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: event => area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            placeholderTextColor: Qt.rgba(235 / 255, 235 / 255, 245 / 255, 0.3)
            text: field.text
            onTextChanged: if (text !== field.text) field.textEdited(text)
        }
    }
}
