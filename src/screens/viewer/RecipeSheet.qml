import QtQuick
import QtQuick.Templates as T
import Lumora

// What made a creation: the recipe its picture carries (shown as plain text, never
// interpreted), with the picture's size and date. A creation without a readable recipe shows
// only those two and a line saying so.
Cover {
    id: sheet
    property var creation: null
    property var recipe: ({})
    property size pictureSize
    readonly property bool hasRecipe: Object.keys(recipe).length > 0
    readonly property var rows: {
        const r = recipe
        const list = []
        const add = (key, value) => { if (value !== undefined && value !== null && String(value).trim() !== "") list.push({ key: key, value: String(value) }) }
        add(QT_TR_NOOP("Title"), r.title)
        add(QT_TR_NOOP("Made with"), sheet.modeTitle(r.mode))
        add(QT_TR_NOOP("Template"), sheet.templateTitle(r))
        add(QT_TR_NOOP("Option"), r.option)
        add(QT_TR_NOOP("Text"), r.text)
        add(QT_TR_NOOP("Prompt"), r.prompt)
        add(QT_TR_NOOP("Aspect ratio"), r.aspectRatio)
        add(QT_TR_NOOP("Request"), r.requestId)
        if (pictureSize.width > 0)
            add(QT_TR_NOOP("Size"), pictureSize.width + " × " + pictureSize.height)
        if (creation)
            add(QT_TR_NOOP("Date"), creation.date.toLocaleString(Qt.locale(), Locale.ShortFormat))
        add(QT_TR_NOOP("Software"), r.software)
        return list
    }

    // The template as the user knows it: its title from the catalog, else the one the creation was
    // filed under; the id only when neither is known.
    function templateTitle(r) {
        if (!r.templateId)
            return undefined
        const t = CatalogStore.findTemplate(r.templateId)
        if (t !== undefined && t !== null && t.localizedTitle)
            return t.localizedTitle
        return r.mode === "template" && r.title ? r.title : r.templateId
    }
    function modeTitle(mode) {
        switch (mode) {
        case "template": return qsTr("Template")
        case "text": return qsTr("Text to Image")
        case "restyle": return qsTr("Restyle")
        case "faceSwap": return qsTr("Face Swap")
        case "upscale": return qsTr("Enhance")
        default: return mode
        }
    }
    function show(c) {
        creation = c
        recipe = c ? GalleryStore.recipe(c) : ({})
        pictureSize = c ? GalleryStore.pictureSize(c) : Qt.size(0, 0)
        open()
    }

    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    x: 0
    y: parent ? parent.height - height : 0
    width: parent ? parent.width : 0
    height: parent ? Math.min(parent.height * 0.8, implicitHeight) : implicitHeight
    implicitHeight: list.contentHeight + header.height + 48
    padding: 0
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }

    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; duration: 260; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: sheet.parent ? sheet.parent.height : 0; duration: 200; easing.type: Easing.InCubic }
    }

    background: Rectangle {
        color: Theme.background
        radius: 22
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    // Created at once, as its ids require; a template with no style has no default to skip.
    contentItem: Item { // qmllint disable deferred-property-id
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("How it was made")

        Item {
            id: header
            width: parent.width
            height: 64
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 36
                height: 5
                radius: 2.5
                color: Qt.rgba(1, 1, 1, 0.25)
            }
            AppText {
                x: 20
                y: 24
                text: qsTr("How it was made")
                textStyle: "headline"
            }
            ViewerButton {
                objectName: "infoClose"
                anchors.right: parent.right
                anchors.rightMargin: 12
                y: 14
                symbol: "xmark"
                title: qsTr("Close")
                onClicked: sheet.close()
            }
        }

        ListView {
            id: list
            objectName: "recipeRows"
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            x: 16
            width: parent.width - 32
            clip: true
            interactive: contentHeight > height
            model: sheet.rows
            header: AppText {
                // Qt 6.4's qmllint cannot mark a header as bound to its document.
                visible: !sheet.hasRecipe // qmllint disable unqualified
                width: ListView.view.width
                height: visible ? implicitHeight + 12 : 0
                text: qsTr("No details were saved with this picture.")
                color: Theme.secondary
                textStyle: "subheadline"
            }
            delegate: Column {
                required property var modelData
                objectName: "recipeRow_" + modelData.key
                width: ListView.view.width
                topPadding: 8
                bottomPadding: 8
                spacing: 2
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr(modelData.key) + ": " + modelData.value
                AppText {
                    text: qsTr(parent.modelData.key)
                    textStyle: "footnote"
                    color: Theme.secondary
                    textFormat: Text.PlainText
                }
                AppText {
                    objectName: "recipeValue"
                    width: parent.width
                    text: parent.modelData.value
                    textFormat: Text.PlainText
                    textStyle: "body"
                    wrapMode: Text.WrapAnywhere
                }
            }
        }
    }
}
