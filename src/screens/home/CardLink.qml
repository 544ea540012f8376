import QtQuick
import Lumora

// A template card that opens its template: the catalog lists' navigation link.
TemplateCard {
    id: link
    signal clicked()

    opacity: tap.pressed ? 0.7 : 1
    TapHandler {
        id: tap
        onTapped: link.clicked()
    }
    Pressable {
        name: link.title
        description: link.subtitle
        radius: 18
        onActivated: link.clicked()
    }
}
