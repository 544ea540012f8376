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

    function badgeItems(card) {
        const row = findChild(card, "badges")
        const list = []
        for (let i = 0; i < row.children.length; ++i) {
            const b = row.children[i]
            if (b.text !== undefined && b.visible)
                list.push(b)
        }
        return list.sort((a, b) => a.x - b.x)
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
            // Top-trailing corner, 8 points in, 4 apart.
            const last = badges[badges.length - 1]
            const topRight = last.mapToItem(card, last.width, 0)
            compare(Math.round(topRight.x), card.width - 8)
            compare(Math.round(topRight.y), 8)
            for (let i = 1; i < badges.length; ++i)
                compare(Math.round(badges[i].x - badges[i - 1].x - badges[i - 1].width), 4)
        }
    }

    // Three badges on a card too narrow for them: the row stays inside the card, the short badges
    // keep their full width and the widest one gives way ("…").
    function test_narrowCardKeepsBadgesInside() {
        const props = { isNew: true, isHot: true, photoCount: 3 }
        const natural = badgeItems(createTemporaryObject(cardComponent, test, props)).map(b => b.implicitWidth)
        const sorted = natural.slice().sort((a, b) => a - b)
        // Room for the two short ones and, for the widest, more than the second but less than its own.
        const cut = (sorted[1] + sorted[2]) / 2
        props.width = 16 + 8 + sorted[0] + sorted[1] + cut
        const card = createTemporaryObject(cardComponent, test, props)
        waitForRendering(card)
        const badges = badgeItems(card)
        compare(badges.length, 3)
        const first = badges[0].mapToItem(card, 0, 0)
        verify(first.x >= 8 - 0.5, "the first badge starts inside the card's padding, at " + first.x)
        const last = badges[2].mapToItem(card, badges[2].width, 0)
        compare(Math.round(last.x), Math.round(card.width - 8))
        for (const b of badges) {
            if (b.implicitWidth === sorted[2])
                fuzzyCompare(b.width, cut, 0.5)
            else
                compare(b.width, b.implicitWidth)
        }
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
