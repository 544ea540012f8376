import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import BrowseTest

// The browsing screens inside the real root gate, with the app's stores and a lumora-server.
TestCase {
    id: testCase
    name: "BrowseScreens"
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
    Component {
        id: resultScreen
        ResultView {}
    }
    SignalSpy {
        id: refreshed
        target: CatalogStore
        signalName: "refreshFinished"
    }

    function init() {
        Rig.reset()
    }

    function makeRoot(onboarded) {
        if (onboarded)
            Rig.setOnboarded()
        const root = createTemporaryObject(rootComponent, testCase)
        verify(root)
        waitForRendering(root)
        return root
    }
    // Items of lazily built views (grids, pages) may take a frame to appear.
    function child(parent, name) {
        tryVerify(() => findChild(parent, name) !== null, 2000, name)
        return findChild(parent, name)
    }
    function tapItem(item) {
        verify(item)
        wait(20) // positioners place their children before the next frame
        const p = item.mapToItem(testCase, item.width / 2, item.height / 2)
        mouseClick(testCase, p.x, p.y)
    }
    function tapNamed(parent, name) {
        tapItem(child(parent, name))
    }
    // The first visible item under `parent` whose `text` is `text`.
    function itemWithText(parent, text) {
        const kids = parent.children || []
        for (let i = 0; i < kids.length; ++i) {
            if (kids[i].visible && kids[i].text === text)
                return kids[i]
            const found = itemWithText(kids[i], text)
            if (found)
                return found
        }
        return null
    }
    function refreshCatalog() {
        refreshed.clear()
        CatalogStore.startRefresh()
        refreshed.wait(20000)
    }
    function page(root, name) {
        const loader = child(root, name)
        tryVerify(() => loader.item !== null)
        return loader.item
    }
    // The dialog's button with `title` (the dialog lives in the window's overlay).
    function dialogButton(dialog, title) {
        const card = child(dialog, "dialogCard")
        tryVerify(() => dialog.phase === "shown")
        const button = itemWithText(card, title)
        verify(button, title)
        return button
    }

    // ---- first run

    function test_firstRunOnboardingStoresInterestsAndOrdersTheHome() {
        const root = makeRoot(false)
        const cover = child(root, "onboardingCover")
        verify(cover.visible)
        const onboarding = cover.item
        const pager = child(onboarding, "pager")
        const button = child(onboarding, "onboardingButton")
        const model = onboarding.model

        const settle = step => tryVerify(() => !pager.contentItem.moving && pager.currentIndex === step
                                          && Math.abs(pager.contentItem.contentX - pager.contentItem.originX
                                                      - step * pager.width) < 1)
        compare(button.text, "Let's go")
        tapItem(button)
        settle(1)
        for (let step = 1; step <= 6; ++step) {
            compare(button.text, "Continue")
            compare(child(onboarding, "capsule_" + step).filled, true)
            compare(child(onboarding, "capsule_" + (step + 1)).filled, false)
            tapItem(button)
            settle(step + 1)
        }
        compare(model.step, model.interestsPage)
        compare(button.text, "Skip")
        tapNamed(onboarding, "interest_Portraits")
        tapNamed(onboarding, "interest_Art Styles")
        compare(button.text, "Continue")
        compare(Rig.storedInterests(), undefined) // nothing stored before the button
        tapItem(button)
        compare(Rig.storedInterests(), "Art Styles|Portraits")
        compare(Rig.onboardingReports().slice(-1), [2])
        settle(model.notificationsPage)
        compare(button.text, "Turn on notifications")

        // The home under the cover already follows the stored interests.
        const home = page(root, "homePage")
        compare(home.sections[0].category, "Art Styles")
        compare(home.sections[1].category, "Portraits")
        const artStyles = child(home, "section_Art Styles")
        const portraits = child(home, "section_Portraits")
        const fun = child(home, "section_Fun")
        verify(artStyles.y < portraits.y && portraits.y < fun.y)

        // Asking for permission (refused or granted, the desktop has no prompt) ends the flow.
        tapItem(button)
        tryCompare(cover, "visible", false, 5000)
        verify(child(root, "tabBar").visible)
        tapNamed(root, "tab_tools")
        compare(Router.tab, Router.Tools)
        const tools = page(root, "toolsPage")
        verify(child(root, "toolsPage").visible)
        verify(child(tools, "tool_enhance").visible)
    }

    function test_skippingInterestsStoresTheEmptyString() {
        const root = makeRoot(false)
        const onboarding = child(root, "onboardingCover").item
        onboarding.model.step = onboarding.model.interestsPage
        tryVerify(() => !child(onboarding, "pager").contentItem.moving)
        const button = child(onboarding, "onboardingButton")
        compare(button.text, "Skip")
        const reports = Rig.onboardingReports().length
        tapItem(button)
        compare(Rig.storedInterests(), "")
        compare(Rig.onboardingReports().length, reports + 1)
        compare(Rig.onboardingReports().slice(-1), [0])
        compare(onboarding.model.step, onboarding.model.notificationsPage)
    }

    // Swiping and the button move the same pages.
    function test_swipeAndButtonAgree() {
        const root = makeRoot(false)
        const onboarding = child(root, "onboardingCover").item
        const pager = child(onboarding, "pager")
        mouseDrag(pager, pager.width * 0.8, 120, -pager.width * 0.6, 0, Qt.LeftButton, Qt.NoModifier, 20)
        tryCompare(onboarding.model, "step", 1)
        tryVerify(() => !pager.contentItem.moving)
        tapItem(child(onboarding, "onboardingButton"))
        compare(onboarding.model.step, 2)
        tryCompare(pager, "currentIndex", 2)
    }

    // ---- notices

    function test_noticesAfterARefresh_data() {
        const build = Rig.buildNumber()
        return [
            { tag: "maintenance", maintenance: true, minimum: 0, title: "We'll be right back" },
            { tag: "update required", maintenance: false, minimum: build + 1, title: "Update available" },
            { tag: "both: maintenance wins", maintenance: true, minimum: build + 1, title: "We'll be right back" },
        ]
    }
    function test_noticesAfterARefresh(data) {
        const root = makeRoot(true)
        const notice = child(root, "blockingNotice")
        verify(!notice.visible)
        verify(Rig.setServerSwitches(data.maintenance, data.minimum))
        verify(!notice.visible) // nothing changes until the catalog is refreshed
        refreshCatalog()
        verify(notice.visible)
        compare(child(notice, "noticeTitle").text, data.title)

        verify(Rig.setServerSwitches(false, 0))
        refreshCatalog()
        verify(!notice.visible)
    }

    // ---- home

    // A link for a template the catalog does not have yet waits; the refresh that brings the
    // template opens it, replacing what was pushed on the home tab.
    function test_linkWaitsForTheCatalog() {
        const root = makeRoot(true)
        const id = Rig.serverOnlyTemplateId()
        verify(id !== "")
        const home = page(root, "homePage")
        const stack = child(home, "homeStack")
        // Something else open on the home tab, then the gallery tab in front.
        tapItem(itemWithText(child(home, "trendingList"), CatalogStore.trending[0].localizedTitle))
        tryCompare(stack, "depth", 2)
        tryVerify(() => !stack.busy)
        Router.tab = Router.Gallery

        LumoraApp.openURL("lumora://template/" + id)
        compare(Router.tab, Router.Home)
        compare(Router.pendingTemplateID, id)
        compare(stack.depth, 2)
        compare(stack.currentItem.initial.id, CatalogStore.trending[0].id)

        refreshCatalog()
        tryCompare(Router, "pendingTemplateID", "")
        tryVerify(() => !stack.busy)
        compare(stack.depth, 2)
        compare(stack.currentItem.initial.id, id)
    }

    function test_unknownPendingTemplateStaysPending() {
        const root = makeRoot(true)
        const home = page(root, "homePage")
        Router.handleURL("lumora://template/no-such-template")
        refreshCatalog()
        compare(Router.pendingTemplateID, "no-such-template")
        compare(child(home, "homeStack").depth, 1)
    }

    function test_eventCarousel_data() {
        const withTemplate = { id: "e1", title: "Collectibles", templateId: "action-figure", ctaTitle: "Make mine" }
        const plain = { id: "e2", title: "Fresh styles" }
        const translated = { id: "e3", title: "Summer", templateId: "action-figure", ctaTitle: "Join in" }
        return [
            { tag: "button title looked up", events: [translated], dots: false, button: "Mach mit", opens: "action-figure" },
            { tag: "one event: no dots", events: [withTemplate], dots: false, button: "Make mine", opens: "action-figure" },
            { tag: "two events: dots", events: [withTemplate, plain], dots: true, button: "Make mine", opens: "action-figure" },
            { tag: "no template: no button, no action", events: [plain], dots: false, button: "", opens: "" },
        ]
    }
    function test_eventCarousel(data) {
        const root = makeRoot(true)
        const home = page(root, "homePage")
        Rig.setEvents(data.events)
        const carousel = child(home, "eventCarousel")
        verify(carousel.visible)
        compare(child(carousel, "pageDots").visible, data.dots)
        const first = child(carousel, "eventPage_0")
        const button = child(first, "eventButton")
        compare(button.visible, data.button !== "")
        if (data.button !== "")
            compare(child(first, "eventButtonLabel").text, data.button)
        tapNamed(first, "eventBanner")
        const stack = child(home, "homeStack")
        if (data.opens === "") {
            wait(100)
            compare(stack.depth, 1)
        } else {
            tryCompare(stack, "depth", 2)
            compare(stack.currentItem.initial.id, data.opens)
        }
    }

    Component {
        id: homeComponent
        HomeView {
            width: testCase.width
            height: testCase.height
        }
    }
    Component {
        id: toolsComponent
        ToolsView {
            width: testCase.width
            height: testCase.height
        }
    }

    // A catalog without any template (the resource catalog missing, nothing refreshed yet).
    function test_emptyCatalogShowsOnlyTheBar() {
        const empty = Rig.emptyCatalogStore()
        const home = createTemporaryObject(homeComponent, testCase, { catalog: empty })
        waitForRendering(home)
        compare(child(home, "eventCarousel").visible, false)
        compare(child(home, "trendingRow").visible, false)
        compare(home.sections.length, 0)
        verify(child(home, "settingsButton").visible)
        const tools = createTemporaryObject(toolsComponent, testCase, { catalog: empty })
        compare(child(tools, "toolsGrid").children.length, 1) // the repeater alone
    }

    // Cards below the first screen are built after the first frame; every row ends up with all its
    // cards, in the catalog's order.
    function test_everyCategoryRowGetsItsCards() {
        const root = makeRoot(true)
        const home = page(root, "homePage")
        verify(home.sections.length > home.sectionsOnFirstScreen)
        for (const section of home.sections) {
            const grid = child(home, "section_" + section.category).children[1]
            const cards = () => Array.from(grid.children).filter(item => item.template !== undefined)
            tryVerify(() => cards().length === section.templates.length, 2000, section.category)
            compare(cards().map(card => card.template.id), section.templates.map(t => t.id))
            if (section.templates.length > 2) // two to a line, once the grid has laid them out
                tryVerify(() => cards()[2].y > cards()[0].y && cards()[1].x > cards()[0].x, 2000, section.category)
        }
    }

    function test_toolTileOpensItsTemplate() {
        const root = makeRoot(true)
        tapNamed(root, "tab_tools")
        const tools = page(root, "toolsPage")
        const tile = child(tools, "tool_colorize")
        compare(child(tile, "toolSymbol").name, "drop.fill")
        // A one-line subtitle still reserves two lines.
        const subtitle = child(tile, "toolSubtitle")
        verify(subtitle.parent.height >= 2 * subtitle.font.pixelSize)
        compare(tile.height, child(tools, "tool_enhance").height)
        tapItem(tile)
        const stack = child(tools, "toolsStack")
        tryCompare(stack, "depth", 2)
        compare(stack.currentItem.initial.id, "colorize")
        // The selected tab, tapped again, returns to its first screen; another tab keeps its own.
        tapNamed(root, "tab_tools")
        tryCompare(stack, "depth", 1)
        compare(Router.tab, Router.Tools)
    }

    // ---- gallery

    function test_readyNotificationSelectsTheGallery() {
        const root = makeRoot(true)
        compare(Router.tab, Router.Home)
        Rig.generateWhileAway("a lighthouse at dusk")
        tryVerify(() => Rig.notificationCount() > 0, 60000)
        // The ready notice, not a failure's (which names the failure).
        verify(Rig.notificationUserInfo(0).route === "gallery", Rig.notificationText(0))
        Rig.comeBack()
        Rig.tapNotification(0)
        compare(Router.tab, Router.Gallery)
        const gallery = page(root, "galleryPage")
        verify(child(root, "galleryPage").visible)
        compare(gallery.model.count, 1)
        const cell = child(gallery, "cell_0")
        tryVerify(() => child(cell, "thumbnail").loaded, 10000)
    }

    function test_emptyGalleryAndFavorites() {
        const root = makeRoot(true)
        Router.tab = Router.Gallery
        const gallery = page(root, "galleryPage")
        compare(child(gallery, "emptyState").title, "Nothing here yet")
        verify(!child(gallery, "selectButton").visible)
        tapNamed(gallery, "favoritesButton")
        compare(child(gallery, "emptyState").title, "No favorites yet")
        compare(child(gallery, "favoritesButton").symbol, "heart.fill")

        const ids = Rig.addCreations(3)
        compare(child(gallery, "emptyState").visible, true) // none is a favourite
        Rig.toggleFavorite(ids[1])
        compare(gallery.model.count, 1)
        const cell = child(gallery, "cell_0")
        verify(child(cell, "favoriteMark").visible)
        tapNamed(gallery, "favoritesButton")
        compare(gallery.model.count, 3)
        verify(child(gallery, "selectButton").visible)
        verify(!child(child(gallery, "cell_0"), "favoriteMark").visible)
        verify(child(child(gallery, "cell_1"), "favoriteMark").visible)
    }

    function test_selectAndDeleteThree() {
        const ids = Rig.addCreations(5)
        const root = makeRoot(true)
        Router.tab = Router.Gallery
        const gallery = page(root, "galleryPage")
        const model = gallery.model
        compare(model.count, 5)
        tryVerify(() => child(child(gallery, "cell_4"), "thumbnail").loaded, 10000)
        // Three columns, 4 points apart and from the edges.
        const cells = [0, 1, 2, 3].map(row => child(gallery, "cell_" + row))
        compare(cells[2].y, cells[0].y)
        verify(cells[3].y > cells[0].y)
        const square = child(cells[0], "thumbnail")
        const left = square.mapToItem(gallery, 0, 0).x
        const right = child(cells[2], "thumbnail").mapToItem(gallery, square.width, 0).x
        verify(Math.abs(left - 4) <= 1 && Math.abs(gallery.width - right - 4) <= 1.5)

        tapNamed(gallery, "selectButton")
        verify(model.isSelecting)
        const deleteButton = child(gallery, "deleteButton")
        verify(!deleteButton.isEnabled)
        // Counted texts take the plural form the number asks for.
        tapNamed(gallery, "cell_0")
        compare(child(gallery, "deleteDialog").title, "Delete 1 image?")
        for (const row of [2, 4])
            tapNamed(gallery, "cell_" + row)
        compare(model.selectedCount, 3)
        compare(deleteButton.text, "Delete (3)")
        verify(child(child(gallery, "cell_2"), "selectionMark").name === "checkmark.circle.fill")
        compare(child(child(gallery, "cell_2"), "thumbnail").opacity, 0.75)

        tapItem(deleteButton)
        const dialog = child(gallery, "deleteDialog")
        tryVerify(() => dialog.isPresented)
        compare(dialog.title, "Delete 3 images?")
        tapItem(dialogButton(dialog, "Delete"))
        tryCompare(model, "count", 2, 3000)
        const kept = [ids[1], ids[3]]
        compare(Rig.creationIds(), kept)
        compare(Rig.indexIds(), kept)
        for (const row of [0, 2, 4])
            verify(!Rig.fileExists(ids[row]))
        verify(!model.isSelecting)
        compare(model.selectedCount, 0)
        verify(child(gallery, "selectButton").visible)
    }

    function test_cancelClearsTheSelection() {
        Rig.addCreations(2)
        const root = makeRoot(true)
        Router.tab = Router.Gallery
        const gallery = page(root, "galleryPage")
        tapNamed(gallery, "selectButton")
        tapNamed(gallery, "cell_0")
        tapNamed(gallery, "cell_1")
        compare(child(gallery, "deleteButton").text, "Delete (2)")
        tapNamed(gallery, "cancelButton")
        verify(!gallery.model.isSelecting)
        tapNamed(gallery, "selectButton")
        compare(gallery.model.selectedCount, 0)
        verify(!child(gallery, "deleteButton").isEnabled)
        // A cancelled delete keeps everything.
        tapNamed(gallery, "cell_1")
        tapNamed(gallery, "deleteButton")
        const dialog = child(gallery, "deleteDialog")
        tapItem(dialogButton(dialog, "Cancel"))
        tryVerify(() => !dialog.isPresented)
        wait(500)
        compare(gallery.model.count, 2)
        verify(gallery.model.isSelecting)
    }

    // ---- onboarding comparison

    Component {
        id: comparisonComponent
        BeforeAfterView {
            width: 320
            height: 420
            before: ["ob_woman"]
            after: "ob_anime"
            shown: false
        }
    }

    // Mirrored (a right-to-left language) the before picture covers from the right: the divider
    // still follows the finger, and `position` is the before picture's share from that side.
    function test_comparisonDragIsClamped_data() {
        return [
            { tag: "inside", mirrored: false, to: 80, position: 0.25 },
            { tag: "past the leading edge", mirrored: false, to: -60, position: 0 },
            { tag: "past the trailing edge", mirrored: false, to: 400, position: 1 },
            { tag: "mirrored, inside", mirrored: true, to: 80, position: 0.75 },
            { tag: "mirrored, past the leading edge", mirrored: true, to: 400, position: 0 },
            { tag: "mirrored, past the trailing edge", mirrored: true, to: -60, position: 1 },
        ]
    }
    function test_comparisonDragIsClamped(data) {
        const comparison = createTemporaryObject(comparisonComponent, testCase)
        comparison.LayoutMirroring.enabled = data.mirrored
        waitForRendering(comparison)
        compare(child(comparison, "pictures").overlayFromRight, data.mirrored)
        mousePress(comparison, 160, 200)
        compare(comparison.position, 0.5)
        mouseMove(comparison, data.to, 210)
        compare(comparison.position, data.position)
        const dividerAt = Math.max(0, Math.min(comparison.width, data.to))
        compare(child(comparison, "divider").x, dividerAt - 1.5)
        mouseRelease(comparison, data.to, 210)
    }

    // The arrow key that points to the before side gives it more room.
    function test_comparisonKeys_data() {
        return [
            { tag: "left to right", mirrored: false, key: Qt.Key_Right, position: 0.6 },
            { tag: "left to right, back", mirrored: false, key: Qt.Key_Left, position: 0.4 },
            { tag: "mirrored", mirrored: true, key: Qt.Key_Left, position: 0.6 },
            { tag: "mirrored, back", mirrored: true, key: Qt.Key_Right, position: 0.4 },
        ]
    }
    function test_comparisonKeys(data) {
        const comparison = createTemporaryObject(comparisonComponent, testCase)
        comparison.LayoutMirroring.enabled = data.mirrored
        waitForRendering(comparison)
        const slider = child(comparison, "comparisonSlider")
        slider.forceActiveFocus()
        verify(slider.activeFocus)
        keyClick(data.key)
        compare(comparison.position, data.position)
    }

    // The demonstration plays the first time the view is shown, and only then.
    function test_comparisonDemonstratesOnce() {
        const comparison = createTemporaryObject(comparisonComponent, testCase)
        wait(700)
        compare(comparison.position, 0.5) // not shown yet: nothing plays
        comparison.shown = true
        verify(comparison.didAnimate)
        tryVerify(() => comparison.position < 0.2, 2500)
        tryVerify(() => !comparison.demonstrating, 4000)
        compare(comparison.position, 0.5)
        comparison.shown = false
        comparison.shown = true
        wait(900)
        verify(!comparison.demonstrating)
        compare(comparison.position, 0.5)
    }

    // A finger on the divider takes over from the animation in flight.
    function test_dragDuringTheDemonstration() {
        const comparison = createTemporaryObject(comparisonComponent, testCase)
        waitForRendering(comparison)
        comparison.shown = true
        tryVerify(() => comparison.position < 0.45, 2500)
        mousePress(comparison, 288, 200)
        compare(comparison.position, 0.9)
        mouseMove(comparison, 256, 200)
        wait(100)
        compare(comparison.position, 0.8)
        mouseRelease(comparison, 256, 200)
    }

    // ---- pull to refresh, result screen

    function test_pullToRefresh() {
        const root = makeRoot(true)
        const home = page(root, "homePage")
        const id = Rig.serverOnlyTemplateId()
        compare(CatalogStore.findTemplate(id), undefined)
        const scroll = child(home, "homeScroll")
        refreshed.clear()
        mouseDrag(scroll, scroll.width / 2, 40, 0, 260, Qt.LeftButton, Qt.NoModifier, 30)
        tryVerify(() => home.refreshing || refreshed.count > 0)
        refreshed.wait(20000)
        tryVerify(() => !home.refreshing)
        verify(CatalogStore.findTemplate(id) !== undefined)
    }

    // A cell pushes its creation's result screen; the picture there opens full screen, paging
    // through the grid's order; "More" on another creation pushes that one's result screen.
    function test_cellPushesItsResultThenTheViewer() {
        const ids = Rig.addCreations(2)
        const root = makeRoot(true)
        Router.tab = Router.Gallery
        const gallery = page(root, "galleryPage")
        tapNamed(gallery, "cell_1")
        const stack = child(gallery, "galleryStack")
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        const result = stack.currentItem
        compare(result.creation.id, ids[1])
        compare(gallery.viewer.opened, false)
        const picture = child(result, "resultPicture")
        tryVerify(() => picture.hasImage, 5000)
        picture.Accessible.pressAction()
        const viewer = result.viewer
        tryCompare(viewer, "opened", true)
        compare(viewer.index, 1)
        compare(viewer.count, gallery.model.count)
        keyClick(Qt.Key_Left)
        tryCompare(viewer, "index", 0)
        const more = findChild(viewer.contentItem, "viewerDetails")
        compare(more.Accessible.name, "More")
        more.Accessible.pressAction()
        tryCompare(viewer, "visible", false)
        tryCompare(stack, "depth", 3)
        compare(stack.currentItem.creation.id, ids[0])
    }

    // A creation deleted anywhere closes wherever it is shown: its result screens in every tab
    // and the viewer; the others stay.
    function test_deletedCreationClosesEverywhere() {
        const ids = Rig.addCreations(2)
        const root = makeRoot(true)
        Router.tab = Router.Gallery
        const gallery = page(root, "galleryPage")
        tapNamed(gallery, "cell_0")
        const stack = child(gallery, "galleryStack")
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        const doomed = stack.currentItem
        // The same creation open in another tab, and another one in a third, whose viewer pages
        // to the doomed one.
        Router.tab = Router.Create
        const create = page(root, "createPage")
        create.stack.push(resultScreen, { creation: gallery.model.creationAt(0) })
        tryCompare(create.stack, "depth", 2)
        Router.tab = Router.Tools
        const tools = page(root, "toolsPage")
        tools.stack.push(resultScreen, { creation: gallery.model.creationAt(1) })
        tryCompare(tools.stack, "depth", 2)
        tryCompare(tools.stack, "busy", false)
        const other = tools.stack.currentItem
        tryVerify(() => child(other, "resultPicture").hasImage, 5000)
        child(other, "resultPicture").Accessible.pressAction()
        tryCompare(other.viewer, "opened", true)
        compare(other.viewer.index, 1)
        keyClick(Qt.Key_Left)
        tryCompare(other.viewer, "index", 0)

        create.stack.currentItem.model.deleteCurrent()
        tryCompare(create.stack, "depth", 1)
        tryCompare(stack, "depth", 1)
        tryCompare(other.viewer, "opened", false)
        compare(tools.stack.depth, 2)
        compare(gallery.model.count, 1)
    }

    // The interests row opens the onboarding's page with the stored choice; saving re-orders the
    // home screen at once. The prompt switch is on until turned off, and stays so.
    function test_settingsInterestsAndPromptSwitch() {
        const root = makeRoot(true)
        const home = page(root, "homePage")
        tapNamed(home, "settingsButton")
        const sheet = child(home, "settingsSheet")
        tryVerify(() => sheet.opened)
        const settings = sheet.contentItem.item

        const toggle = child(settings, "includePromptSwitch")
        verify(toggle.checked)
        compare(toggle.Accessible.name, "Include the prompt in saved pictures")
        toggle.Accessible.pressAction()
        verify(!toggle.checked)
        toggle.Accessible.pressAction()
        verify(toggle.checked)

        tapNamed(settings, "interestsRow")
        const editor = settings.interestsEditor
        tryCompare(editor, "opened", true)
        const model = findChild(editor.contentItem, "interestsPage").model
        // The two tiles of a row are equally tall, whatever their titles' lengths.
        const options0 = model.interestOptions
        for (let i = 0; i + 1 < options0.length; i += 2) {
            const a = child(editor.contentItem, "interest_" + options0[i].category)
            const b = child(editor.contentItem, "interest_" + options0[i + 1].category)
            compare(a.height, b.height, options0[i].title + " / " + options0[i + 1].title)
        }
        // Only the interest now listed last: after saving it comes first on the home screen.
        const options = model.interestOptions.map(o => o.category)
        let last = ""
        for (let i = 0; i < home.sections.length; ++i) {
            if (options.indexOf(home.sections[i].category) >= 0)
                last = home.sections[i].category
        }
        verify(home.sections[0].category !== last)
        while (model.interests.length > 0)
            model.toggleInterest(model.interests[0])
        tapNamed(findChild(editor.contentItem, "interestsPage"), "interest_" + last)
        compare(model.interests, [last])
        const reports = Rig.onboardingReports().length
        findChild(editor.contentItem, "interestsSave").Accessible.pressAction()
        tryCompare(editor, "visible", false)
        compare(Rig.storedInterests(), last)
        tryCompare(home.sections[0], "category", last)
        compare(Rig.onboardingReports().length, reports) // not an onboarding
    }

    // ---- settings

    function test_settingsCopyNotice() {
        const root = makeRoot(true)
        const home = page(root, "homePage")
        tapNamed(home, "settingsButton")
        const sheet = child(home, "settingsSheet")
        tryVerify(() => sheet.opened)
        const settings = sheet.contentItem.item
        verify(settings)
        const full = Rig.supportIdentifier()
        compare(child(settings, "supportValue").text, full.substring(0, 8) + "\u2026")
        compare(child(settings, "versionValue").text, settings.model.version)
        verify(settings.model.version !== "")

        const dialog = child(settings, "noticeDialog")
        for (let round = 0; round < 2; ++round) {
            Rig.setClipboardText("")
            tapNamed(settings, "supportRow")
            compare(Rig.clipboardText(), full)
            tryVerify(() => dialog.phase === "shown")
            compare(dialog.title, "Support ID copied.")
            tapItem(dialogButton(dialog, "OK"))
            tryVerify(() => !dialog.isPresented)
            compare(settings.message, undefined)
        }
        // The version row is no button.
        tapNamed(settings, "versionRow")
        wait(100)
        verify(!dialog.isPresented)

        tapNamed(settings, "doneButton")
        tryVerify(() => !sheet.visible)
        verify(!home.showSettings)
    }
}
