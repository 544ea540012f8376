import QtQuick
import Lumora
import LumoraBrowseTour

// The home screen with a catalog that has no template at all: the title bar and the settings
// button, nothing else.
HomeView {
    catalog: BrowseTour.emptyCatalog
}
