import QtQuick
import Lumora

// Card sections with rows: with and without symbols, trailing values and chevrons, a footer,
// a tappable row shown pressed-free, and the last-row rule (no separator).
Rectangle {
    color: Theme.background

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 80
        Column {
            id: column
            x: 16
            y: 60
            width: parent.width - 32
            spacing: 28

            CardSection {
                width: parent.width
                title: "Legal"
                CardRow {
                    title: "Terms of Use"; icon: "doc.text"; action: function() {}
                    Symbol { name: "chevron.right"; size: Theme.fontSize("footnote"); color: Qt.rgba(1, 1, 1, 0.35) }
                }
                CardRow {
                    title: "Privacy Policy"; icon: "hand.raised"; action: function() {}
                    Symbol { name: "chevron.right"; size: Theme.fontSize("footnote"); color: Qt.rgba(1, 1, 1, 0.35) }
                }
                CardRow {
                    title: "EULA"; icon: "checkmark.seal"; isLast: true; action: function() {}
                    Symbol { name: "chevron.right"; size: Theme.fontSize("footnote"); color: Qt.rgba(1, 1, 1, 0.35) }
                }
            }
            CardSection {
                width: parent.width
                title: "Support"
                footer: "Share the support ID when you write to us."
                CardRow {
                    title: "Support ID"; icon: "person.text.rectangle"
                    AppText { text: "3F2A9C1E-…"; color: Qt.rgba(1, 1, 1, 0.6) }
                }
                CardRow {
                    title: "Version"; icon: "info.circle"; isLast: true
                    AppText { text: "1.0 (100)"; color: Qt.rgba(1, 1, 1, 0.6) }
                }
            }
            CardSection {
                width: parent.width
                title: "Rows without symbols"
                CardRow {
                    title: "Aspect ratio"
                    AppText { text: "3:4"; color: Qt.rgba(1, 1, 1, 0.6) }
                }
                CardRow { title: "A row with no trailing view" }
                CardRow {
                    title: "Last row"; isLast: true
                    Symbol { name: "chevron.right"; size: Theme.fontSize("footnote"); color: Qt.rgba(1, 1, 1, 0.35) }
                }
            }
            CardSection {
                width: parent.width
                CardRow { title: "Section without a title"; icon: "sparkles"; isLast: true }
            }
        }
    }
}
