import QtQuick
import Lumora
import LumoraTour

// Template cards made from the resource catalog's own records: a trending row of 170-point cards
// above a two-column grid, as the home screen lays them out.
Rectangle {
    id: page
    color: Theme.background
    readonly property var templates: Tour.resourceTemplates()

    Column {
        y: 56
        width: parent.width
        spacing: 12

        AppText { x: 16; text: "🔥 Trending now"; textStyle: "title3"; weight: Font.Bold }
        Flickable {
            width: parent.width
            height: 220
            contentWidth: trending.width + 32
            Row {
                id: trending
                x: 16
                spacing: 12
                Repeater {
                    model: page.templates.slice(0, 4)
                    TemplateCard { required property var modelData; template: modelData; width: 170; height: 220 }
                }
            }
        }
        AppText { x: 16; text: "Art Styles"; textStyle: "title3"; weight: Font.Bold }
        Grid {
            x: 16
            columns: 2
            spacing: 12
            Repeater {
                model: page.templates.slice(4, 8)
                TemplateCard { required property var modelData; template: modelData; width: (page.width - 44) / 2; height: 200 }
            }
        }
    }
}
