import QtQuick
import QtTest
import Lumora

// Chips and segmented controls: one highlighted value, none for a value outside the options,
// taps select, and a caller that owns the value keeps its binding.
TestCase {
    id: test
    name: "Selection"
    when: windowShown
    visible: true
    width: 390
    height: 400

    property string style: "Astronaut"

    ChipPicker {
        id: chips
        y: 10
        width: 390
        options: ["Superhero", "Astronaut", "Explorer"]
        labels: ({ "Explorer": "Trailblazer" })
        selection: test.style
        onActivated: (value) => test.style = value
    }
    SegmentedControl {
        id: segments
        y: 100
        width: 390
        options: ["all", "favorites"]
        title: function(option) { return option === "all" ? "All" : "Favorites" }
    }

    ChipPicker {
        id: narrow
        y: 200
        width: 200
        options: ["Photo", "Anime", "3D", "Oil painting", "Watercolor", "Pixel art"]
        selection: "Photo"
    }

    function fullyShown(picker, value) {
        const c = findChild(picker, "chip:" + value)
        const left = c.x - picker.contentX
        return left >= 0 && left + c.width <= picker.width
    }

    // The chosen chip never stays half off-screen: chosen by the caller or by a tap on a chip
    // that shows only in part, it is scrolled into view.
    function test_chosenChipScrollsIntoView() {
        compare(narrow.contentX, 0)
        narrow.selection = "Watercolor"
        tryVerify(() => fullyShown(narrow, "Watercolor"))
        narrow.selection = "Photo"
        tryVerify(() => fullyShown(narrow, "Photo"))
        compare(narrow.contentX, 0)
        const partly = ["Anime", "3D", "Oil painting", "Watercolor"].find(v => !fullyShown(narrow, v)
                                                                           && findChild(narrow, "chip:" + v).x < narrow.width)
        verify(partly !== undefined, "a chip cut by the edge")
        const c = findChild(narrow, "chip:" + partly)
        mouseClick(narrow, c.x - narrow.contentX + 5, c.height / 2)
        compare(narrow.selection, partly)
        tryVerify(() => fullyShown(narrow, partly))
    }

    SegmentedControl {
        id: modes
        y: 300
        width: 358 // the Create screen's, on the narrowest phone window
        options: ["Text zu Bild", "Neu gestalten", "Gesichtstausch"]
        selection: "Gesichtstausch"
    }

    // A long word ("Gesichtstausch") keeps clear of its segment's rounded ends.
    function test_segmentTextsKeepClearOfTheEdges() {
        const walk = (item, out) => {
            if (item.textStyle === "subheadline")
                out.push(item)
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i], out)
            return out
        }
        const labels = walk(modes, [])
        compare(labels.length, 3)
        for (const label of labels) {
            const clearance = (label.width - label.contentWidth) / 2
            verify(clearance >= 8, label.text + " has " + clearance + " points either side")
            verify(!label.truncated, label.text)
        }
    }

    function chip(value) {
        return findChild(chips, "chip:" + value)
    }
    function highlighted() {
        return chips.options.filter(v => chip(v).selected)
    }
    function segmentItems() {
        const list = []
        const walk = (item) => {
            if (item.selected !== undefined && item.modelData !== undefined)
                list.push(item)
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(segments)
        return list
    }

    function init() {
        style = "Astronaut"
        segments.selection = undefined
    }

    function test_chipsHighlightExactlyTheSelection() {
        compare(highlighted(), ["Astronaut"])
        mouseClick(chip("Explorer"))
        compare(style, "Explorer")
        compare(chips.selection, "Explorer")
        compare(highlighted(), ["Explorer"])
        // The caller's binding survives the tap.
        style = "Superhero"
        compare(highlighted(), ["Superhero"])
    }

    function test_chipsWithoutAMatchingSelection_data() {
        return [ { tag: "empty", value: "" }, { tag: "not an option", value: "Pirate" },
                 { tag: "different case", value: "astronaut" } ]
    }
    function test_chipsWithoutAMatchingSelection(data) {
        style = data.value
        compare(highlighted(), [])
    }

    function test_chipShowsItsLabel_data() {
        return [ { tag: "label, translated", value: "Explorer", shown: "Wegbereiter" },
                 { tag: "value, translated", value: "Superhero", shown: "Superheld" },
                 { tag: "value without a translation", value: "Astronaut", shown: "Astronaut" } ]
    }
    function test_chipShowsItsLabel(data) {
        const texts = []
        const walk = (item) => {
            if (item.textStyle === "subheadline")
                texts.push(item.text)
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(chip(data.value))
        compare(texts, [data.shown])
    }

    function test_segmentedControlSelection() {
        compare(segments.selectedIndex, -1)
        compare(segmentItems().filter(s => s.selected).length, 0)
        const items = segmentItems()
        mouseClick(items[1])
        compare(segments.selection, "favorites")
        compare(segments.selectedIndex, 1)
        compare(segmentItems().map(s => s.selected), [false, true])
        mouseClick(items[0])
        compare(segments.selection, "all")
        compare(segmentItems().map(s => s.selected), [true, false])
    }

    function test_segmentedSelectionOutsideTheOptionsShowsNoHighlight() {
        segments.selection = "shared"
        compare(segments.selectedIndex, -1)
        compare(segmentItems().filter(s => s.selected).length, 0)
    }
}
