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
    Row {
        id: badgeRow
        objectName: "badges"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        spacing: 4

        // On a narrow card the badges share the row: the narrower ones keep their full width,
        // the rest split what is left equally, so the row never leaves the card.
        readonly property var widths: {
            const room = card.width - 16 - spacing * Math.max(0, repeater.count - 1)
            const natural = []
            for (let i = 0; i < repeater.count; ++i) {
                const item = repeater.itemAt(i)
                natural.push(item ? item.implicitWidth : 0)
            }
            const order = natural.map((w, i) => i).sort((a, b) => natural[a] - natural[b])
            const result = natural.slice()
            let left = room
            order.forEach((index, n) => {
                const share = left / (order.length - n)
                result[index] = Math.min(natural[index], Math.max(0, share))
                left -= result[index]
            })
            return result
        }

        Repeater {
            id: repeater
            model: card.badges
            delegate: Badge {
                required property var modelData
                required property int index
                text: modelData.text
                color: modelData.color
                // The row's share for this badge. Qt 6.4's qmllint cannot mark a delegate as bound
                // to its document.
                maximumWidth: badgeRow.widths[index] !== undefined ? badgeRow.widths[index] : Infinity // qmllint disable unqualified
            }
        }
    }
}
