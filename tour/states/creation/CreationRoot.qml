import QtQuick
import QtQuick.Controls
import Lumora

// The app's window content for a creation state: the real root gate over the shared stores
// (prepared by tour/CreationSetup.cpp), with helpers to reach the screens on the tabs' stacks.
Item {
    id: page
    readonly property alias root: root
    property int tourSettleMs: 1200

    // The first item below `from` with this objectName.
    function find(name, from) {
        const start = from === undefined ? root : from
        const kids = start.children || []
        for (let i = 0; i < kids.length; ++i) {
            if (kids[i].objectName === name)
                return kids[i]
            const found = find(name, kids[i])
            if (found)
                return found
        }
        if (start.contentItem && start.contentItem !== start) {
            if (start.contentItem.objectName === name)
                return start.contentItem
            return find(name, start.contentItem)
        }
        return null
    }
    function tabPage(name) {
        const loader = find(name)
        return loader ? loader.item : null
    }
    // Opens a template's detail screen on the home tab, as a tap on its card does.
    function openTemplate(template) {
        const home = tabPage("homePage")
        home.stack.push(Qt.createComponent("qrc:/Lumora/screens/template/TemplateDetailView.qml"),
                        { initial: template }, StackView.Immediate)
        return home.stack.currentItem
    }
    // Opens a creation's result screen on the gallery tab, as a tap on its thumbnail does.
    function openResult(creation) {
        const gallery = tabPage("galleryPage")
        gallery.stack.push(Qt.createComponent("qrc:/Lumora/screens/result/ResultView.qml"),
                           { creation: creation }, StackView.Immediate)
        return gallery.stack.currentItem
    }
    // Scrolls a screen's flickable to its end once the screen has been laid out.
    function scrollToEnd(screen, name) {
        scroller.flick = find(name, screen)
        scroller.restart()
    }
    Timer {
        id: scroller
        property var flick
        interval: 300
        onTriggered: flick.contentY = Math.max(0, flick.contentHeight - flick.height)
    }

    RootView {
        id: root
        anchors.fill: parent
    }
}
