import QtQuick
import Lumora

// A template card that opens its template: the catalog lists' navigation link.
TemplateCard {
    id: link
    signal clicked()

    opacity: tap.pressed ? 0.7 : 1
    Accessible.role: Accessible.Button
    Accessible.name: title

    TapHandler {
        id: tap
        onTapped: link.clicked()
    }
}
