import QtQuick
import QtTest
import Lumora
import LumoraTest

// Links opened inside the in-app browser modifier: web pages go to the browser, everything else
// to the system. (A headless platform has no web view: the browser tries to read the page itself,
// and a page that does not answer goes on to the system browser, which the sheet then says.)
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
            // Port 9 refuses at once: the page cannot be read, so the system browser takes it.
            { tag: "http", url: "http://127.0.0.1:9/terms", browser: true },
            { tag: "http upper case", url: "HTTP://127.0.0.1:9/privacy", browser: true },
            { tag: "mail", url: "mailto:help@lumora.example", browser: false },
            { tag: "settings", url: "app-settings:", browser: false }
        ]
    }
    function test_links(data) {
        OpenURL.open(inside, data.url)
        compare(opened.count, data.browser ? 1 : 0)
        tryVerify(() => SystemLinks.opened.length === 1)
        const sheet = findChild(browser, "handedToSystem")
        if (data.browser) {
            verify(InAppBrowser.webViewAvailable() === false)
            compare(String(browser.url).toLowerCase(), data.url.toLowerCase())
            tryVerify(() => sheet.visible)
            // Its own close control closes it and clears the page.
            const close = findChild(browser, "browserClose")
            close.Accessible.pressAction()
            tryVerify(() => String(browser.url) === "")
        } else {
            compare(String(browser.url), "")
        }
    }

    function test_sites_data() {
        return [
            { tag: "same page", page: "https://a.example/legal/eula", site: "https://a.example/legal/terms", same: true },
            { tag: "host case and default port", page: "HTTPS://A.example:443/x", site: "https://a.example/", same: true },
            { tag: "other host", page: "https://b.example/x", site: "https://a.example/", same: false },
            { tag: "look-alike host", page: "https://a.example.evil/x", site: "https://a.example/", same: false },
            { tag: "other port", page: "http://127.0.0.1:9/x", site: "http://127.0.0.1:8790/legal/terms", same: false },
            { tag: "other scheme", page: "http://a.example/x", site: "https://a.example/", same: false },
            { tag: "not a web page", page: "mailto:help@a.example", site: "https://a.example/", same: false }
        ]
    }
    function test_sites(data) {
        compare(InAppBrowser.isSameSite(data.page, data.site), data.same)
    }

    function test_readablePage_data() {
        return [
            { tag: "legal page", html: "<!DOCTYPE html><html><head><title>Terms &amp; more</title><style>p{color:red}</style>"
                  + "</head><body><h1>Terms</h1><p>Use it <a href=\"/legal/eula\">well</a>.</p></body></html>",
              title: "Terms & more", body: "<h1>Terms</h1><p>Use it <a href=\"/legal/eula\">well</a>.</p>" },
            { tag: "scripts and forms dropped", html: "<html><BODY class=x><p>a</p><script>alert(1)</script><form action=x>"
                  + "<input></form><p>b</p></BODY></html>", title: "", body: "<p>a</p><p>b</p>" },
            { tag: "no body", html: "<html><head><title>x</title></head></html>", title: "x", body: "" },
            { tag: "not html", html: "{\"a\": 1}", title: "", body: "" }
        ]
    }
    function test_readablePage(data) {
        const page = InAppBrowser.readablePage(data.html)
        compare(page.title, data.title)
        compare(page.body, data.body)
    }

    function test_resolvedLinks() {
        compare(String(InAppBrowser.resolved("http://127.0.0.1:8790/legal/terms?lang=de", "/legal/eula")),
                "http://127.0.0.1:8790/legal/eula")
        compare(String(InAppBrowser.resolved("http://127.0.0.1:8790/legal/terms", "privacy")),
                "http://127.0.0.1:8790/legal/privacy")
        compare(String(InAppBrowser.resolved("http://127.0.0.1:8790/legal/terms", "https://b.example/x")),
                "https://b.example/x")
    }

    function test_language() {
        compare(String(InAppBrowser.withLanguage("http://127.0.0.1:8790/legal/terms", "de")),
                "http://127.0.0.1:8790/legal/terms?lang=de")
        compare(String(InAppBrowser.withLanguage("https://a.example/p?lang=en&x=1", "de")), "https://a.example/p?x=1&lang=de")
        compare(String(InAppBrowser.withLanguage("mailto:a@b.example", "de")), "mailto:a@b.example")
    }

    function test_linksOutsideTheModifierGoToTheSystem() {
        OpenURL.open(outside, "https://lumora.example/eula")
        compare(opened.count, 0)
        compare(SystemLinks.opened, ["https://lumora.example/eula"])
    }
}
