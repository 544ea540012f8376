import QtQuick
import QtTest
import Lumora
import LumoraTest

// The template card's badges (which, in which order, where) and its texts from a catalog record.
TestCase {
    id: test
    name: "TemplateCard"
    when: windowShown
    visible: true
    width: 390
    height: 400

    Component {
        id: cardComponent
        TemplateCard { width: 180; height: 220 }
    }

    // The badges shown, in reading order (line by line, left to right).
    function badgeItems(card) {
        waitForRendering(card)
        const row = findChild(card, "badges")
        const list = []
        const walk = (item) => {
            if (item.text !== undefined && item.color !== undefined && item.visible && item.radius !== undefined)
                list.push(item)
            else
                for (let i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
        }
        walk(row)
        const at = b => b.mapToItem(card, 0, 0)
        return list.sort((a, b) => Math.abs(at(a).y - at(b).y) > 1 ? at(a).y - at(b).y : at(a).x - at(b).x)
    }
    function shownTexts(item) {
        const texts = []
        const walk = (i) => {
            if (i.textStyle !== undefined && i.text !== undefined && i.visible)
                texts.push(i.text)
            for (let k = 0; k < i.children.length; ++k)
                walk(i.children[k])
        }
        walk(item)
        return texts
    }

    function test_badges_data() {
        return [
            { tag: "new, hot, three photos", isNew: true, isHot: true, photos: 3, badges: ["NEW", "🔥 HOT", "3 PHOTOS"] },
            { tag: "new only", isNew: true, isHot: false, photos: 1, badges: ["NEW"] },
            { tag: "hot with two photos", isNew: false, isHot: true, photos: 2, badges: ["🔥 HOT", "2 PHOTOS"] },
            { tag: "nothing", isNew: false, isHot: false, photos: 1, badges: [] },
            { tag: "no inputs", isNew: false, isHot: false, photos: 0, badges: [] }
        ]
    }
    function test_badges(data) {
        const card = createTemporaryObject(cardComponent, test, { isNew: data.isNew, isHot: data.isHot, photoCount: data.photos })
        waitForRendering(card)
        const badges = badgeItems(card)
        compare(badges.map(b => shownTexts(b)[0]), data.badges)
        if (badges.length > 0) {
            // Top-trailing corner, 8 points in, 4 apart on a line; a badge that does not fit on the
            // first line goes whole to the next one.
            const last = badges[badges.length - 1]
            const topRight = last.mapToItem(card, last.width, 0)
            compare(Math.round(topRight.x), card.width - 8)
            compare(Math.round(badges[0].mapToItem(card, 0, 0).y), 8)
            for (let i = 1; i < badges.length; ++i) {
                const a = badges[i - 1].mapToItem(card, 0, 0), b = badges[i].mapToItem(card, 0, 0)
                if (Math.abs(a.y - b.y) < 1)
                    compare(Math.round(b.x - a.x - badges[i - 1].width), 4)
                compare(badges[i].width, badges[i].implicitWidth)
            }
        }
    }

    // Three badges on a card too narrow for them ("3 PHO…" once): none is cut short; what does not
    // fit goes to a second line, against the trailing edge, inside the card, in the same order.
    function test_narrowCardKeepsBadgesWhole() {
        const props = { isNew: true, isHot: true, photoCount: 3 }
        const natural = badgeItems(createTemporaryObject(cardComponent, test, props)).map(b => b.implicitWidth)
        props.width = 16 + natural[0] + 4 + natural[1] + 4 + natural[2] / 2
        const card = createTemporaryObject(cardComponent, test, props)
        waitForRendering(card)
        const badges = badgeItems(card)
        compare(badges.map(b => shownTexts(b)[0]), ["NEW", "🔥 HOT", "3 PHOTOS"])
        for (const b of badges) {
            compare(b.width, b.implicitWidth)
            const label = b.children[0]
            compare(label.truncated, false)
            const left = b.mapToItem(card, 0, 0).x
            verify(left >= 8 - 0.5 && left + b.width <= card.width - 8 + 0.5, shownTexts(b)[0] + " inside the card")
        }
        const y = badges.map(b => b.mapToItem(card, 0, 0).y)
        compare(y[0], y[1])
        verify(y[2] > y[0] + badges[0].height - 0.5, "the count badge on a second line")
        compare(Math.round(badges[2].mapToItem(card, badges[2].width, 0).x), Math.round(card.width - 8))
    }

    function test_fromACatalogRecord() {
        const record = Records.makeTemplate({ title: "Action Figure", subtitle: "You as a boxed collectible",
                                              isNew: true, isTrending: true,
                                              inputs: ["Your photo", "Your pet", "Your car"] })
        const card = createTemporaryObject(cardComponent, test, { template: record })
        compare(badgeItems(card).map(b => shownTexts(b)[0]), ["NEW", "🔥 HOT", "3 PHOTOS"])
        const texts = shownTexts(card)
        verify(texts.indexOf("Action Figure") >= 0)
        verify(texts.indexOf("You as a boxed collectible") >= 0)
    }

    function test_coverDefaults() {
        const plain = createTemporaryObject(cardComponent, test, { template: Records.makeTemplate({ title: "Plain", colors: ["#zzz"] }) })
        const walk = (i) => {
            if (i.glyph !== undefined)
                return i
            for (let k = 0; k < i.children.length; ++k) {
                const f = walk(i.children[k])
                if (f)
                    return f
            }
            return null
        }
        compare(walk(plain).name, "sparkles")
        // Fewer than two colours convert: the purple-to-indigo fallback.
        compare(TemplateArt.gradient(["#zzz"]).length, 2)
        compare(String(TemplateArt.gradient(["#zzz", "#123456"])[0]), "#bf5af2")
        compare(TemplateArt.gradient(["#FF0000", " 00ff00 "]).map(c => String(c)), ["#ff0000", "#00ff00"])
    }
}
