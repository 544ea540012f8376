import QtQuick

// Content that a cover can lie over. While `covered`, the content is hidden from input and from
// assistive technology (a screen reader must not reach the screen behind a dialog), and a live
// picture of it stands in its place, so the look does not change.
Item {
    id: beneath
    property bool covered: false
    default property alias content: holder.data

    Item {
        id: holder
        objectName: "beneathContent"
        anchors.fill: parent
        visible: !beneath.covered
    }
    ShaderEffectSource {
        anchors.fill: parent
        visible: beneath.covered
        sourceItem: beneath.covered ? holder : null
        live: true
    }
}
