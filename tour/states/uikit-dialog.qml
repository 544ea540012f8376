import QtQuick
import Lumora

// The app dialog over a screen, once per kind of dialog.
Rectangle {
    id: page
    color: Theme.background
    property var tourSteps: ["primary", "destructive", "error", "button-icons"]
    property string kind: ""

    function tourStep(name) {
        kind = ""
        kind = name
    }

    // Something underneath, to show the dimming.
    Column {
        x: 16
        y: 60
        width: parent.width - 32
        spacing: 16
        AppText { text: "Gallery"; textStyle: "largeTitle"; weight: Font.Bold }
        Grid {
            columns: 3
            spacing: 4
            Repeater {
                model: 9
                TemplateCard {
                    width: (page.width - 32 - 8) / 3
                    height: width * 1.3
                    title: ["Pixar", "Anime", "Chibi", "Doll", "Yearbook", "Hero", "Figure", "Oil", "Clay"][index]
                    colors: [["#FF6B6B", "#FFD93D"], ["#6A82FB", "#FC5C7D"], ["#11998E", "#38EF7D"]][index % 3]
                }
            }
        }
    }

    AppDialog {
        isPresented: page.kind === "primary"
        title: "Turn on notifications?"
        message: "We'll let you know the moment your picture is ready."
        icon: "bell.badge.fill"
        actions: [
            DialogAction { title: "Allow"; role: DialogAction.Primary },
            DialogAction { title: "Not now"; role: DialogAction.Cancel }
        ]
        onDismissRequested: page.kind = ""
    }
    AppDialog {
        isPresented: page.kind === "destructive"
        title: "Delete this image?"
        message: "It will be removed from your gallery. Copies saved to Photos stay."
        icon: "trash.fill"
        actions: [
            DialogAction { title: "Delete"; role: DialogAction.Destructive },
            DialogAction { title: "Cancel"; role: DialogAction.Cancel }
        ]
        onDismissRequested: page.kind = ""
    }
    AppDialog {
        isPresented: page.kind === "error"
        title: "Couldn't create image"
        message: "The service is busy right now. Please try again in a minute."
        icon: "exclamationmark.triangle.fill"
        actions: [ DialogAction { title: "OK"; role: DialogAction.Cancel } ]
        onDismissRequested: page.kind = ""
    }
    AppDialog {
        isPresented: page.kind === "button-icons"
        title: "Support ID copied."
        actions: [
            DialogAction { title: "Share"; icon: "square.and.arrow.up"; role: DialogAction.Primary },
            DialogAction { title: "Delete"; icon: "trash"; role: DialogAction.Destructive },
            DialogAction { title: "Done"; icon: "checkmark"; role: DialogAction.Cancel }
        ]
        onDismissRequested: page.kind = ""
    }
}
