import QtQuick
import QtTest
import Lumora
import LumoraTest

TestCase {
    id: testCase
    name: "RootGate"
    width: 390
    height: 844
    visible: true // children get mouse events only in a visible test case
    when: windowShown

    Component {
        id: rootComponent
        RootView {
            width: testCase.width
            height: testCase.height
        }
    }

    function init() {
        Gate.reset()
    }

    function makeRoot(onboarded) {
        if (onboarded)
            Gate.setStoredDidOnboard(true)
        const root = createTemporaryObject(rootComponent, testCase)
        verify(root)
        waitForRendering(root) // lets the tab bar lay out its items
        return root
    }

    function centreOf(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item.mapToItem(root, item.width / 2, item.height / 2)
    }

    function test_firstLaunchShowsOnboardingUntilItFinishes() {
        const root = makeRoot(false)
        const cover = findChild(root, "onboardingCover")
        verify(cover.visible)
        verify(cover.item)
        compare(Gate.storedDidOnboard(), false)

        cover.item.finish()
        compare(Gate.storedDidOnboard(), true)
        tryCompare(cover, "visible", false)

        // A later launch starts on the tabs.
        const again = makeRoot(false)
        compare(findChild(again, "onboardingCover").visible, false)
    }

    function test_removedPreferencesBringTheOnboardingBack() {
        const root = makeRoot(true)
        const cover = findChild(root, "onboardingCover")
        compare(cover.visible, false)
        Gate.reset()
        tryCompare(cover, "visible", true)
        tryCompare(cover, "y", 0)
    }

    function test_notices_data() {
        const build = Gate.buildNumber()
        const maintenance = {
            shown: true, icon: "wrench.and.screwdriver", title: "We'll be right back",
            message: "Lumora is getting an upgrade. Please check back in a little while."
        }
        const update = {
            shown: true, icon: "arrow.down.app", title: "Update available",
            message: "Please update Lumora from the App Store to keep creating."
        }
        return [
            { tag: "no switch", maintenance: false, minimum: 0, expected: { shown: false } },
            { tag: "maintenance", maintenance: true, minimum: 0, expected: maintenance },
            { tag: "build below the minimum", maintenance: false, minimum: build + 1, expected: update },
            { tag: "build equal to the minimum", maintenance: false, minimum: build, expected: { shown: false } },
            { tag: "both: maintenance wins", maintenance: true, minimum: build + 1, expected: maintenance },
        ]
    }

    function test_notices(data) {
        const root = makeRoot(true)
        Gate.setSwitches(data.maintenance, data.minimum)
        const notice = findChild(root, "blockingNotice")
        compare(notice.visible, data.expected.shown)
        if (!data.expected.shown)
            return
        compare(notice.icon, data.expected.icon)
        compare(notice.title, data.expected.title)
        compare(notice.message, data.expected.message)
        compare(findChild(notice, "noticeTitle").text, data.expected.title)
        compare(findChild(notice, "noticeMessage").text, data.expected.message)
        // It covers the whole tab view, tab bar included.
        compare(notice.width, root.width)
        compare(notice.height, root.height)
    }

    function test_noticeGoesAwayWhenTheSwitchClears() {
        const root = makeRoot(true)
        const notice = findChild(root, "blockingNotice")
        Gate.setSwitches(true, 0)
        verify(notice.visible)
        Gate.setSwitches(false, 0)
        verify(!notice.visible)
    }

    function test_tabBarSelectsThroughTheRouter() {
        const root = makeRoot(true)
        const pages = ["homePage", "toolsPage", "createPage", "galleryPage"]
        const tabs = ["tab_home", "tab_tools", "tab_create", "tab_gallery"]
        const values = [Router.Home, Router.Tools, Router.Create, Router.Gallery]
        compare(findChild(root, "homePage").item !== null, true)
        compare(findChild(root, "galleryPage").item, null) // built on first visit
        for (let i = tabs.length - 1; i >= 0; --i) {
            const p = centreOf(root, tabs[i])
            mouseClick(root, p.x, p.y)
            compare(Router.tab, values[i])
            const page = findChild(root, pages[i])
            verify(page.visible)
            verify(page.item)
        }
        // Routed requests move the bar too.
        Router.handleNotification({ route: "gallery" })
        verify(findChild(root, "galleryPage").visible)
        verify(findChild(root, "tab_gallery").selected)
        verify(!findChild(root, "tab_home").selected)
    }

    function test_noticeTakesTheTouchesButRoutingStillSelects() {
        const root = makeRoot(true)
        Gate.setSwitches(true, 0)
        const p = centreOf(root, "tab_gallery")
        mouseClick(root, p.x, p.y)
        compare(Router.tab, Router.Home)
        verify(!findChild(root, "tabView").enabled)

        Router.handleURL("lumora://gallery")
        compare(Router.tab, Router.Gallery)
        verify(findChild(root, "galleryPage").current)
        verify(findChild(root, "blockingNotice").visible)
        // The opaque notice hides the tabs from assistive technology as well.
        verify(!findChild(root, "tabView").visible)
        Gate.setSwitches(false, 0)
        verify(findChild(root, "tabView").visible)
        verify(findChild(root, "galleryPage").visible)
    }

    function test_firstLaunchDuringMaintenance() {
        Gate.setSwitches(true, 0)
        const root = makeRoot(false)
        const cover = findChild(root, "onboardingCover")
        const notice = findChild(root, "blockingNotice")
        verify(cover.visible)
        // The cover is above the notice.
        const p = cover.mapToItem(root, cover.width / 2, cover.height / 2)
        compare(root.childAt(p.x, p.y), cover)

        cover.item.finish()
        tryCompare(cover, "visible", false)
        verify(notice.visible)
    }
}
