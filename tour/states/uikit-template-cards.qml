import QtQuick
import Lumora
import LumoraTour

// Template cards: every badge combination, a cover picture, gradient-only covers, a template whose
// colours do not convert (fallback gradient), and long texts.
Rectangle {
    id: page
    color: Theme.background
    readonly property real cardWidth: (width - 32 - 12) / 2

    Grid {
        x: 16
        y: 56
        columns: 2
        spacing: 12

        TemplateCard {
            width: page.cardWidth; height: 220
            title: "Couple Portrait"; subtitle: "Two of you, one painting"
            icon: "person.2.fill"; colors: ["#FF6B6B", "#FFD93D"]
            isNew: true; isHot: true; photoCount: 3
        }
        TemplateCard {
            width: page.cardWidth; height: 220
            title: "Latte Art"; subtitle: "Your coffee, in a gallery frame"
            coverUrl: Tour.picture("coffee.png"); colors: ["#6A82FB", "#FC5C7D"]
            isHot: true
        }
        TemplateCard {
            width: page.cardWidth; height: 220
            title: "Pet Royalty"; subtitle: "A regal oil portrait of your pet, with a crown and ermine"
            icon: "pawprint.fill"; coverUrl: Tour.picture("chelsea.png"); colors: ["#11998E", "#38EF7D"]
            isNew: true
        }
        TemplateCard {
            width: page.cardWidth; height: 220
            title: "Family Album with a long title that wraps"; subtitle: "Two photos"
            icon: "figure.2.and.child.holdinghands"; colors: ["#8E2DE2", "#4A00E0"]
            photoCount: 2
        }
        TemplateCard {
            width: page.cardWidth; height: 220
            title: "No Icon"; subtitle: "Falls back to sparkles"
            colors: ["#F7971E", "#FFD200"]
        }
        TemplateCard {
            width: page.cardWidth; height: 220
            title: "Bad Colours"; subtitle: "Purple to indigo fallback"
            icon: "paintpalette.fill"; colors: ["#12", "not a colour"]
        }
    }
}
