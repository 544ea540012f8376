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
