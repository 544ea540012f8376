import QtQuick
import QtQuick.Controls
import LumoraCreationTour
import "creation"

// Template detail with options and a text field: a template whose text is optional (chips and
// "Customize (optional)"), then one that needs a text ("Describe it"), before and after typing.
CreationRoot {
    id: page
    property var tourSteps: ["optional-text", "required-text", "typed"]
    property var screen: null
    function tourStep(name) {
        if (name === "optional-text") {
            screen = openTemplate(CreationTour.catalogTemplate("action-figure"))
            screen.model.setPhoto(0, CreationTour.photo("chelsea.png"))
            screen.model.option = screen.model.options[1]
            scrollToEnd(screen, "templateScroll")
        } else if (name === "required-text") {
            tabPage("homePage").stack.pop(null, StackView.Immediate)
            screen = openTemplate(CreationTour.catalogTemplate("magazine-cover"))
            screen.model.setPhoto(0, CreationTour.photo("chelsea.png"))
            scrollToEnd(screen, "templateScroll")
        } else if (name === "typed") {
            screen.model.text = "Cat of the Year"
            scrollToEnd(screen, "templateScroll")
        }
    }
}
