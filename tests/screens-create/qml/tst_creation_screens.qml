import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest

TestCase {
    id: testCase
    name: "CreationScreens"
    width: 390
    height: 844
    visible: true // children get mouse events only in a visible test case
    when: windowShown

    Component {
        id: stackComponent
        StackView {
            width: testCase.width
            height: testCase.height
            initialItem: Item {}
        }
    }
    Component {
        id: detailComponent
        TemplateDetailView {}
    }
    Component {
        id: resultComponent
        ResultView {}
    }
    Component {
        id: createComponent
        CreateView {
            width: testCase.width
            height: testCase.height
        }
    }

    // A dialog's action runs 0.35 s after its exit animation.
    readonly property int actionDelay: 700

    function init() {
        Rig.setFaceSwapEnabled(true)
        Rig.setCamera(true, "authorized", true)
        Rig.setLibrary("authorized", false)
    }

    function openTemplate(id) {
        const stack = createTemporaryObject(stackComponent, testCase)
        stack.push(detailComponent, { initial: typeof id === "string" ? Rig.catalogTemplate(id) : id }, StackView.Immediate)
        waitForRendering(stack)
        return stack
    }
    function openResult(creation) {
        const stack = createTemporaryObject(stackComponent, testCase)
        stack.push(resultComponent, { creation: creation }, StackView.Immediate)
        waitForRendering(stack)
        return stack
    }
    function tap(item) {
        verify(item, "nothing to tap")
        const p = item.mapToItem(testCase, item.width / 2, item.height / 2)
        mouseClick(testCase, p.x, p.y)
    }
    function child(parent, name) {
        const item = findChild(parent, name)
        verify(item, name)
        return item
    }
    // Chooses the dialog's action with this title, as a tap on its button would.
    function choose(dialog, title) {
        tryCompare(dialog, "phase", "shown")
        for (let i = 0; i < dialog.actions.length; ++i) {
            if (dialog.actions[i].title === title) {
                dialog.choose(dialog.actions[i])
                tryCompare(dialog, "presented", false)
                return
            }
        }
        fail("no action " + title + " in " + titles(dialog))
    }
    function titles(dialog) {
        const list = []
        for (let i = 0; i < dialog.actions.length; ++i)
            list.push(dialog.actions[i].title)
        return list
    }
    function isSet(value) {
        return value !== null && value !== undefined
    }

    // --- Template detail ---

    function test_templateRunFromPhotosToResultAndGallery() {
        const opensBefore = Rig.templateOpens("neon-night")
        const stack = openTemplate("neon-night")
        const view = stack.currentItem
        const detail = view.model
        const button = child(view, "createButton")
        compare(button.text, "Add a photo")
        // It says what it does, and does it: the slot's source dialog opens.
        verify(button.enabled)
        tap(button)
        const slot = child(view, "photoSlot0")
        tryCompare(slot, "showSourceDialog", true)
        slot.showSourceDialog = false
        compare(Generator.isRunning, false)
        const opens = Rig.templateOpens("neon-night")
        compare(opens, opensBefore + 1)

        child(view, "photoSlot0").libraryPicked(Rig.fixture("chelsea.png"))
        tryVerify(() => isSet(detail.photos[0]))
        compare(button.text, "Create")
        verify(button.enabled)

        const before = Rig.galleryCount()
        tap(button)
        verify(child(view, "generatingOverlay").visible)
        tryCompare(stack, "depth", 3, 30000)
        tryCompare(stack, "busy", false)
        verify(!Generator.isRunning)
        const result = stack.currentItem
        compare(result.model.title, "Neon Night")
        compare(child(result, "barTitle").text, "Neon Night")
        compare(Rig.galleryCount(), before + 1)
        verify(Rig.galleryHas(result.model.current.id))
        tryVerify(() => child(result, "resultPicture").hasImage, 5000)

        // Back: the inputs are as they were, and the screen reports being shown again.
        tap(child(result, "backButton"))
        tryCompare(stack, "depth", 2)
        tryCompare(detail, "result", null)
        verify(isSet(detail.photos[0]))
        tryVerify(() => Rig.templateOpens("neon-night") === opens + 1, 2000, "template_open each time the screen shows")
    }

    function test_failedRunShowsTheBackendTextAndKeepsTheInputs() {
        const stack = openTemplate(Rig.unknownTemplate())
        const view = stack.currentItem
        const detail = view.model
        detail.setPhoto(0, Rig.photo("chelsea.png"))
        verify(detail.canCreate)
        tap(child(view, "createButton"))
        const dialog = child(view, "failureDialog")
        tryCompare(dialog, "presented", true, 30000)
        compare(dialog.title, "Couldn't create image")
        compare(dialog.message, "This template is no longer available.")
        compare(dialog.icon, "exclamationmark.triangle.fill")
        // The same request again cannot bring the template back: no Try Again.
        compare(titles(dialog), ["OK"])
        compare(stack.depth, 2)
        verify(isSet(detail.photos[0]))
        choose(dialog, "OK")
        compare(detail.errorMessage, null)
    }

    function test_cancelStopsWaitingAndFilesNothing() {
        const stack = openTemplate("neon-night")
        const view = stack.currentItem
        view.model.setPhoto(0, Rig.photo("chelsea.png"))
        const before = Rig.galleryCount()
        tap(child(view, "createButton"))
        const overlay = child(view, "generatingOverlay")
        verify(overlay.visible)
        const cancel = child(overlay, "cancelGenerationButton")
        verify(cancel.visible)
        compare(cancel.Accessible.name, "Cancel")
        cancel.Accessible.pressAction()
        tryCompare(Generator, "isRunning", false, 5000)
        verify(!overlay.visible)
        wait(1500) // whatever the backend still answers is not filed
        compare(stack.depth, 2)
        compare(Rig.galleryCount(), before)
        compare(child(view, "failureDialog").presented, false)
        verify(isSet(view.model.photos[0]))
    }

    function test_againMakesAnotherCreationOfTheSameRequest() {
        const stack = openTemplate("neon-night")
        const view = stack.currentItem
        view.model.setPhoto(0, Rig.photo("chelsea.png"))
        tap(child(view, "createButton"))
        tryCompare(stack, "depth", 3, 30000)
        tryCompare(stack, "busy", false)
        const result = stack.currentItem
        const again = child(result, "againTile")
        tryVerify(() => again.visible)
        // Below the picture and the other actions, never over them.
        const tiles = child(result, "enhanceTile")
        verify(again.mapToItem(result, 0, 0).y >= tiles.mapToItem(result, 0, tiles.height).y)
        const before = Rig.galleryCount()
        tap(again)
        tryCompare(stack, "depth", 4, 30000)
        tryCompare(stack, "busy", false)
        compare(Rig.galleryCount(), before + 1)
        compare(stack.currentItem.model.title, "Neon Night")
        verify(stack.currentItem.model.current.id !== result.model.current.id)
    }

    function test_photoGrid_data() {
        return [
            { tag: "one photo", id: "neon-night", rows: 1, columns: 1, labels: ["Your photo"] },
            { tag: "two photos side by side", id: "polaroid-moment", rows: 1, columns: 2, labels: ["You", "The other person"] },
            { tag: "three photos in two rows", id: "family-cartoon", rows: 2, columns: 2, labels: ["Adult 1", "Adult 2", "Child"] },
        ]
    }
    function test_photoGrid(data) {
        const view = openTemplate(data.id).currentItem
        const grid = child(view, "photoGrid")
        compare(grid.columns, data.columns)
        const slots = data.labels.map((label, i) => child(view, "photoSlot" + i))
        compare(slots.map(s => s.label), data.labels)
        if (data.labels.length === 1) {
            compare(slots[0].width, 220)
            const centre = slots[0].mapToItem(view, slots[0].width / 2, 0).x
            fuzzyCompare(centre, view.width / 2, 1)
        } else {
            compare(slots[0].y, slots[1].y)
            verify(slots[1].x > slots[0].x + slots[0].width)
            fuzzyCompare(slots[0].width + slots[1].width + 12, child(view, "optionsSection").width, 1)
        }
        if (data.rows === 2) {
            verify(slots[2].y > slots[0].y + slots[0].height)
            compare(slots[2].x, slots[0].x)
        }
        compare(child(view, "createButton").text, data.labels.length > 1 ? "Add photos" : "Add a photo")
        // With the first photo chosen, the button asks for the next one.
        if (data.labels.length > 1) {
            view.model.setPhoto(0, Rig.photo("chelsea.png"))
            child(view, "createButton").clicked()
            tryCompare(slots[1], "showSourceDialog", true)
            verify(!slots[0].showSourceDialog)
            slots[1].showSourceDialog = false
        }
    }

    function test_optionsAndTextField_data() {
        return [
            { tag: "options, no text", id: "yearbook-90s", options: true, text: false },
            { tag: "text required", id: "magazine-cover", options: false, text: true, header: "Describe it" },
            { tag: "text with a default", id: "action-figure", options: true, text: true, header: "Customize (optional)" },
        ]
    }
    function test_optionsAndTextField(data) {
        const view = openTemplate(data.id).currentItem
        const detail = view.model
        compare(child(view, "optionsSection").visible, data.options)
        compare(child(view, "textSection").visible, data.text)
        if (data.options) {
            compare(detail.option, detail.options[0])
            compare(child(view, "optionChips").selection, detail.options[0])
        }
        if (!data.text)
            return
        compare(child(view, "textHeader").text, data.header)
        detail.setPhoto(0, Rig.photo("chelsea.png"))
        compare(detail.canCreate, data.header !== "Describe it")
        const editor = child(view, "promptEditor")
        editor.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(detail.text, " ")
        compare(child(view, "createButton").text, data.header === "Describe it" ? "Add a description" : "Create")
        keyClick(Qt.Key_A)
        compare(detail.text, " a")
        verify(detail.canCreate)
    }

    // --- Photo slot ---

    function test_sourceDialog_data() {
        return [
            { tag: "empty, with camera", camera: true, photo: false, expected: ["Photo Library", "Camera", "Cancel"] },
            { tag: "filled, with camera", camera: true, photo: true, expected: ["Photo Library", "Camera", "Remove", "Cancel"] },
            { tag: "empty, no camera", camera: false, photo: false, expected: ["Photo Library", "Cancel"] },
            { tag: "filled, no camera", camera: false, photo: true, expected: ["Photo Library", "Remove", "Cancel"] },
        ]
    }
    function test_sourceDialog(data) {
        Rig.setCamera(data.camera, "authorized", true)
        const view = openTemplate("neon-night").currentItem
        if (data.photo)
            view.model.setPhoto(0, Rig.photo("coffee.png"))
        const slot = child(view, "photoSlot0")
        compare(child(slot, "photoSlotPlaceholder").visible, !data.photo)
        compare(child(slot, "photoSlotFace").borderOpacity, data.photo ? 0 : 0.25)
        tap(slot)
        const dialog = child(slot, "sourceDialog")
        tryCompare(dialog, "presented", true)
        compare(dialog.title, "Your photo")
        compare(dialog.icon, "photo.badge.plus")
        compare(titles(dialog), data.expected)
        choose(dialog, "Cancel")
        compare(isSet(view.model.photos[0]), data.photo)
    }

    function test_removeEmptiesTheSlot() {
        const view = openTemplate("neon-night").currentItem
        view.model.setPhoto(0, Rig.photo("coffee.png"))
        const slot = child(view, "photoSlot0")
        tap(slot)
        const dialog = child(slot, "sourceDialog")
        choose(dialog, "Remove")
        tryVerify(() => !isSet(view.model.photos[0]), actionDelay)
        verify(child(slot, "photoSlotPlaceholder").visible)
    }

    function test_cameraPermission_data() {
        return [
            { tag: "denied", status: "denied", grant: true, camera: false, asked: 0 },
            { tag: "restricted", status: "restricted", grant: true, camera: false, asked: 0 },
            { tag: "first use, refused", status: "notDetermined", grant: false, camera: false, asked: 1 },
            { tag: "first use, granted", status: "notDetermined", grant: true, camera: true, asked: 1 },
            { tag: "authorised", status: "authorized", grant: false, camera: true, asked: 0 },
        ]
    }
    function test_cameraPermission(data) {
        Rig.setCamera(true, data.status, data.grant)
        const asked = Rig.cameraRequests()
        const view = openTemplate("neon-night").currentItem
        const slot = child(view, "photoSlot0")
        tap(slot)
        choose(child(slot, "sourceDialog"), "Camera")
        const denied = child(slot, "cameraDeniedDialog")
        if (data.camera) {
            tryCompare(slot, "showCamera", true, actionDelay + 1000)
            verify(!denied.presented)
            slot.showCamera = false
        } else {
            tryCompare(denied, "presented", true, actionDelay + 1000)
            verify(!slot.showCamera)
            compare(denied.title, "Camera access is off")
            compare(denied.message, "Allow camera access in Settings to take a photo, or pick one from your library.")
            compare(denied.icon, "camera.fill")
            compare(titles(denied), ["Open Settings", "Not now"])
            choose(denied, "Not now")
        }
        compare(Rig.cameraRequests() - asked, data.asked)
    }

    SignalSpy {
        id: chosenSpy
        signalName: "imageChosen"
    }

    function test_libraryLoads() {
        const view = openTemplate("neon-night").currentItem
        const slot = child(view, "photoSlot0")
        chosenSpy.target = slot
        chosenSpy.clear()
        // The same photo twice in a row loads both times.
        slot.libraryPicked(Rig.fixture("coffee.png"))
        tryCompare(chosenSpy, "count", 1)
        tryCompare(slot, "pickerItem", null)
        slot.libraryPicked(Rig.fixture("coffee.png"))
        tryCompare(chosenSpy, "count", 2)
        const picture = view.model.photos[0]
        verify(isSet(picture))
        // A file that is no picture leaves the previous one in place.
        slot.libraryPicked(Rig.notAPicture())
        tryCompare(slot, "pickerItem", null)
        compare(chosenSpy.count, 2)
        verify(isSet(view.model.photos[0]))
    }

    // --- Create screen ---

    function test_faceSwapFollowsTheSwitch() {
        const view = createTemporaryObject(createComponent, testCase)
        waitForRendering(view)
        const create = view.model
        const picker = child(view, "modePicker")
        compare(picker.options.length, 3)
        create.mode = CreateModel.FaceSwap
        create.target = Rig.photo("astronaut.png")
        verify(child(view, "faceSwapInputs").visible)

        Rig.setFaceSwapEnabled(false)
        compare(picker.options.length, 2)
        compare(picker.options.map(m => create.modeTitle(m)), ["Text to Image", "Restyle"])
        compare(create.mode, CreateModel.Text)
        verify(child(view, "textInputs").visible)
        verify(!child(view, "faceSwapInputs").visible)

        Rig.setFaceSwapEnabled(true)
        compare(picker.options.map(m => create.modeTitle(m)), ["Text to Image", "Restyle", "Face Swap"])
        create.mode = CreateModel.FaceSwap
        verify(isSet(create.target))
    }

    function test_faceSwapWithoutAFaceFailsWithTheSafetySentence() {
        const view = createTemporaryObject(createComponent, testCase)
        waitForRendering(view)
        const create = view.model
        create.mode = CreateModel.FaceSwap
        create.target = Rig.photo("astronaut.png")
        verify(!child(view, "createButton").enabled)
        create.face = Rig.photo("coffee.png")
        verify(child(view, "createButton").enabled)
        tap(child(view, "createButton"))
        const dialog = child(view, "failureDialog")
        tryCompare(dialog, "presented", true, 30000)
        compare(dialog.title, "Couldn't create image")
        compare(dialog.message, Rig.safetyText())
        compare(view.stack.depth, 1)
        verify(isSet(create.target))
        verify(isSet(create.face))
        compare(create.mode, CreateModel.FaceSwap)
        choose(dialog, "OK")
    }

    function test_textToImageRun() {
        const view = createTemporaryObject(createComponent, testCase)
        waitForRendering(view)
        const create = view.model
        const button = child(view, "createButton")
        verify(!button.enabled)
        tap(child(child(view, "textStyles"), "chip:3D"))
        compare(create.style, "3D")
        verify(!button.enabled) // a style alone is not enough
        child(view, "textPrompt").editor.forceActiveFocus()
        keyClick(Qt.Key_A)
        verify(button.enabled)
        create.prompt = "a fox"
        tap(child(child(view, "ratios"), "chip:16:9"))
        tap(button)
        tryCompare(view.stack, "depth", 2, 30000)
        compare(view.stack.currentItem.model.title, "a fox, 3D animated movie style render, soft global illumination")
        view.stack.pop(StackView.Immediate)
        tryCompare(create, "result", null)
        // Nothing was cleared by the run; the restyle mode shares the prompt and the style.
        compare(create.prompt, "a fox")
        compare(create.ratio, "16:9")
        create.mode = CreateModel.Restyle
        compare(child(view, "restylePrompt").text, "a fox")
        compare(child(view, "restyleStyles").selection, "3D")
    }

    // --- Result screen ---

    // A one-photo template run: the creation keeps the photo for comparison and carries its
    // recipe; the picture opens full screen, which pages through the gallery and closes on Escape.
    function test_comparisonInfoAndViewer() {
        const stack = openTemplate("neon-night")
        const detail = stack.currentItem
        child(detail, "photoSlot0").libraryPicked(Rig.fixture("chelsea.png"))
        tryVerify(() => isSet(detail.model.photos[0]))
        tap(child(detail, "createButton"))
        tryCompare(stack, "depth", 3, 30000)
        tryCompare(stack, "busy", false)
        const view = stack.currentItem
        // The shape is reserved from the file's header before (and after) the picture decodes.
        const area = child(view, "resultPictureArea")
        verify(area.height > 0)
        const reserved = area.height
        tryVerify(() => child(view, "resultPicture").hasImage, 5000)
        fuzzyCompare(area.height, reserved, 1)

        const compareButton = child(view, "compareButton")
        verify(compareButton.visible)
        compare(compareButton.Accessible.name, "Compare with the original")
        compareButton.Accessible.pressAction()
        verify(view.comparing)
        const comparison = child(view, "resultComparison")
        tryVerify(() => comparison.visible && comparison.ready, 5000)
        compareButton.Accessible.pressAction()
        verify(!view.comparing)

        child(view, "infoButton").Accessible.pressAction()
        const info = view.infoSheet
        tryCompare(info, "opened", true)
        verify(info.hasRecipe)
        const values = {}
        for (let i = 0; i < info.rows.length; ++i)
            values[info.rows[i].key] = info.rows[i].value
        compare(values["Made with"], "Template")
        compare(values["Template"], "Neon Night") // its title, not its id
        compare(values["Title"], "Neon Night")
        verify(/^\d+ × \d+$/.test(values["Size"]))
        info.close()
        tryCompare(info, "visible", false)

        // Full screen, in the gallery's order: the newest creation first.
        child(view, "resultPicture").Accessible.pressAction()
        const viewer = view.viewer
        tryCompare(viewer, "opened", true)
        compare(viewer.index, 0)
        compare(viewer.current.id, view.model.current.id)
        tryVerify(() => viewer.currentPage.ready, 5000)
        verify(!viewer.zoomed)
        keyClick(Qt.Key_Plus)
        verify(viewer.zoomed)
        keyClick(Qt.Key_Minus)
        keyClick(Qt.Key_Minus)
        verify(!viewer.zoomed)
        if (viewer.count > 1) {
            keyClick(Qt.Key_Right)
            tryCompare(viewer, "index", 1)
            keyClick(Qt.Key_Left)
            tryCompare(viewer, "index", 0)
        }
        keyClick(Qt.Key_Escape)
        tryCompare(viewer, "visible", false)
    }

    // A landscape photo made into a 3:4 result: "before" is framed as the result (the service crops
    // the photo to that shape), so what shows of it is the very rectangle the result takes, with no
    // bars, and the two meet under the divider.
    function test_beforeIsFramedAsTheResult() {
        const stack = openTemplate("action-figure")
        const detail = stack.currentItem
        child(detail, "photoSlot0").libraryPicked(Rig.fixture("chelsea.png"))
        tryVerify(() => detail.model.canCreate)
        child(detail, "createButton").clicked() // below the options and the text field
        tryCompare(stack, "depth", 3, 30000)
        tryCompare(stack, "busy", false)
        const view = stack.currentItem
        tryVerify(() => child(view, "resultPicture").hasImage, 5000)
        child(view, "compareButton").Accessible.pressAction()
        const comparison = child(view, "resultComparison")
        tryVerify(() => comparison.visible && comparison.ready, 5000)
        const shown = function(image) {
            const painted = image.mapToItem(comparison, (image.width - image.paintedWidth) / 2,
                                            (image.height - image.paintedHeight) / 2)
            const box = image.mapToItem(comparison, 0, 0)
            const left = Math.max(painted.x, box.x), top = Math.max(painted.y, box.y)
            return Qt.rect(left, top, Math.min(painted.x + image.paintedWidth, box.x + image.width) - left,
                           Math.min(painted.y + image.paintedHeight, box.y + image.height) - top)
        }
        const after = shown(child(comparison, "afterPicture"))
        const before = shown(child(comparison, "beforePicture"))
        verify(after.width > 0 && after.height > after.width, "the result is portrait")
        for (const key of ["x", "y", "width", "height"])
            fuzzyCompare(before[key], after[key], 1.5)
    }

    // A creation without a source photo or recipe: no comparison, an info sheet that says so.
    function test_plainCreationHasNoComparisonAndAnEmptyInfoSheet() {
        const view = openResult(Rig.addToGallery("coffee.png", "Coffee")).currentItem
        verify(!child(view, "compareButton").visible)
        child(view, "infoButton").Accessible.pressAction()
        const info = view.infoSheet
        tryCompare(info, "opened", true)
        verify(!info.hasRecipe)
        const keys = info.rows.map(r => r.key)
        compare(keys, ["Size", "Date"])
        info.close()
    }

    function test_favoriteTile() {
        const creation = Rig.addToGallery("chelsea.png", "A cat")
        const view = openResult(creation).currentItem
        const tile = child(view, "favoriteTile")
        compare(tile.title, "Favorite")
        compare(tile.symbol, "heart")
        tap(tile)
        compare(tile.title, "Saved")
        compare(tile.symbol, "heart.fill")
        compare(child(view, "barTitle").text, "A cat")
        tap(tile)
        compare(tile.title, "Favorite")
        // Not made in this session: there is no request to run again.
        verify(!child(view, "againTile").visible)
    }

    function test_enhancePushesASecondResult() {
        const creation = Rig.addToGallery("chelsea.png", "A cat")
        const stack = openResult(creation)
        const first = stack.currentItem
        tap(child(first, "enhanceTile"))
        tryCompare(stack, "depth", 3, 30000)
        tryCompare(stack, "busy", false)
        const second = stack.currentItem
        compare(child(second, "barTitle").text, "Enhanced")
        verify(Rig.galleryHas(second.model.current.id))
        tryVerify(() => child(second, "resultPicture").hasImage, 5000)
        tap(child(second, "backButton"))
        tryCompare(stack, "depth", 2)
        compare(stack.currentItem, first)
        tryCompare(first.model, "enhanced", null)
        compare(child(first, "barTitle").text, "A cat")
    }

    function test_deleteAsksThenCloses() {
        const creation = Rig.addToGallery("coffee.png", "Coffee")
        const stack = openResult(creation)
        const view = stack.currentItem
        const dialog = child(view, "deleteDialog")

        tap(child(view, "deleteButton"))
        tryCompare(dialog, "presented", true)
        compare(dialog.title, "Delete this image?")
        compare(dialog.message, "It will be removed from your gallery. Copies saved to Photos stay.")
        compare(dialog.icon, "trash.fill")
        compare(titles(dialog), ["Delete", "Cancel"])
        choose(dialog, "Cancel")
        wait(actionDelay)
        compare(stack.depth, 2)
        verify(Rig.galleryHas(creation.id))

        tap(child(view, "deleteButton"))
        choose(dialog, "Delete")
        tryCompare(stack, "depth", 1, actionDelay + 1000)
        verify(!Rig.galleryHas(creation.id))
    }

    function test_saveNotice_data() {
        return [
            // A saved picture's notice says where it went.
            { tag: "authorised", access: "authorized", failing: false, notice: "Saved to Photos ✓", where: "In ~/Pictures/Lumora", added: 1 },
            { tag: "limited", access: "limited", failing: false, notice: "Saved to Photos ✓", where: "In ~/Pictures/Lumora", added: 1 },
            { tag: "denied", access: "denied", failing: false, notice: "Allow photo access in Settings to save images.", where: "", added: 0 },
            { tag: "write failed", access: "authorized", failing: true, notice: "Couldn't save the image.", where: "", added: 0 },
        ]
    }
    function test_saveNotice(data) {
        Rig.setLibrary(data.access, data.failing)
        const adds = Rig.libraryAdds()
        const view = openResult(Rig.addToGallery("chelsea.png", "Save")).currentItem
        tap(child(view, "saveTile"))
        const notice = child(view, "noticeDialog")
        tryCompare(notice, "presented", true)
        compare(notice.title, data.notice)
        compare(notice.message, data.where)
        compare(notice.icon, "")
        compare(titles(notice), ["OK"])
        compare(Rig.libraryAdds() - adds, data.added)
        choose(notice, "OK")
        compare(view.model.saveMessage, null)
    }

    function test_shareSheetGetsThePicture() {
        const creation = Rig.addToGallery("chelsea.png", "Share")
        const view = openResult(creation).currentItem
        tap(child(view, "shareTile"))
        const sheet = child(view, "shareSheet")
        tryCompare(sheet, "opened", true)
        compare(sheet.items.length, 1)
        verify(sheet.hasPicture)
        sheet.close()
        tryCompare(view, "showShare", false)
        compare(view.model.saveMessage, null)
    }

    // Copy Image confirms, once the sheet has gone, in the screen's notice.
    function test_copyImageConfirms() {
        const view = openResult(Rig.addToGallery("chelsea.png", "Copy")).currentItem
        tap(child(view, "shareTile"))
        const sheet = child(view, "shareSheet")
        tryCompare(sheet, "opened", true)
        sheet.finish("copied")
        tryCompare(view, "showShare", false)
        const notice = child(view, "noticeDialog")
        tryCompare(notice, "presented", true)
        compare(notice.title, "Image copied.")
        choose(notice, "OK")
        compare(view.model.saveMessage, null)
    }
}
