import QtQuick
import Lumora

// The card of a template in the catalog lists: cover, darkening gradient, title and subtitle at
// the bottom, and up to three badges in the top-trailing corner. It has no action of its own.
Item {
    id: card
    property var template: null
    property string title: template ? template.localizedTitle : ""
    property string subtitle: template ? template.localizedSubtitle : ""
    property string icon: template ? template.icon : ""
    property url coverUrl: template ? template.coverUrl : ""
    property var colors: []
    property bool isNew: template ? template.isNew : false
    property bool isHot: template ? template.isTrending : false
    property int photoCount: template ? template.inputs.length : 1

    readonly property var badges: {
        const list = []
        if (isNew)
            list.push({ text: qsTr("New"), color: Theme.green })
        if (isHot)
            list.push({ text: qsTr("🔥 Hot"), color: Theme.orange })
        if (photoCount >= 2)
            list.push({ text: qsTr("%n photos", "", photoCount), color: Theme.blue })
        return list
    }

    implicitWidth: 160
    implicitHeight: 200

    TemplateCover {
        anchors.fill: parent
        template: card.template
        icon: card.icon
        coverUrl: card.coverUrl
        colors: card.colors
        radius: 18
    }
    Rectangle {
        anchors.fill: parent
        radius: 18
        gradient: Gradient {
            GradientStop { position: 0.5; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.75) }
        }
    }
    Column {
        x: 10
        width: card.width - 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        spacing: 2
        AppText {
            width: parent.width
            text: card.title
            textStyle: "subheadline"
            weight: Font.Bold
        }
        AppText {
            width: parent.width
            visible: text !== ""
            text: card.subtitle
            textStyle: "caption"
            color: Qt.rgba(1, 1, 1, 0.75)
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    // The badges' natural widths, measured off screen: a badge is never cut short.
    Repeater {
        id: measure
        model: card.badges
        delegate: Badge {
            required property var modelData
            visible: false
            text: modelData.text
        }
    }
    Column {
        id: badgeRow
        objectName: "badges"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        spacing: 4

        // In their order, as many to a line as the card has room for; the rest go to the next
        // line, each line against the trailing edge.
        readonly property var lines: {
            const room = card.width - 16
            const measured = measure.count // read again once the measuring badges exist
            const result = []
            let line = []
            let used = 0
            for (let i = 0; i < card.badges.length; ++i) {
                const item = measure.itemAt(i)
                const w = item ? item.implicitWidth : 0
                const needed = line.length > 0 ? used + 4 + w : w
                if (line.length > 0 && needed > room) {
                    result.push(line)
                    line = []
                    used = 0
                }
                used = line.length > 0 ? used + 4 + w : w
                line.push(card.badges[i])
            }
            if (line.length > 0)
                result.push(line)
            return result
        }

        Repeater {
            model: badgeRow.lines
            delegate: Row {
                required property var modelData
                anchors.right: parent ? parent.right : undefined
                spacing: 4
                Repeater {
                    model: parent.modelData
                    delegate: Badge {
                        required property var modelData
                        text: modelData.text
                        color: modelData.color
                    }
                }
            }
        }
    }
}
