import QtQuick
import QtTest
import Lumora
import LumoraTest

// Links opened inside the in-app browser modifier: web pages go to the browser, everything else
// to the system. (This build has no embedded web engine, so the browser hands the page on.)
TestCase {
    id: test
    name: "InAppBrowser"
    when: windowShown

    InAppBrowserModifier {
        id: browser
        width: 100
        height: 100
        Item { id: inside }
    }
    Item { id: outside }

    SignalSpy { id: opened; target: browser; signalName: "browserOpened" }

    function init() {
        SystemLinks.clear()
        opened.clear()
    }

    function test_links_data() {
        return [
            { tag: "https", url: "https://lumora.example/terms", browser: true },
            { tag: "http upper case", url: "HTTP://lumora.example/privacy", browser: true },
            { tag: "mail", url: "mailto:help@lumora.example", browser: false },
            { tag: "settings", url: "app-settings:", browser: false }
        ]
    }
    function test_links(data) {
        OpenURL.open(inside, data.url)
        compare(opened.count, data.browser ? 1 : 0)
        compare(SystemLinks.opened.length, 1)
        // The sheet is closed again, so the state is clear for the next link.
        compare(String(browser.url), "")
    }

    function test_linksOutsideTheModifierGoToTheSystem() {
        OpenURL.open(outside, "https://lumora.example/eula")
        compare(opened.count, 0)
        compare(SystemLinks.opened, ["https://lumora.example/eula"])
    }
}
