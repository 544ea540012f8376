"""Pictures picked in the app's own picker: a two-photo template, restyle, face swap and a photo tool."""
from lumora_journey import JourneyError, journey
from lumora_journey.flows import BUTTON, choose, open_tab, pick_photo, wait_for_home, wait_for_result


def _create_and_check(j, label, button="Create"):
    j.press(BUTTON, button, where=lambda b: b.enabled)
    wait_for_result(j, timeout=90)
    j.shot(label)
    j.expect_gallery(count=1)


@journey("template-two-photos", pictures=["astronaut.png", "chelsea.png"])
def template_two_photos(j):
    """A template with two photo slots, each filled from the picker, then Create."""
    wait_for_home(j)
    j.press(BUTTON, "Polaroid Moment", timeout=15)
    j.find(BUTTON, "You")
    j.shot("template")
    pick_photo(j, "You", "astronaut.png")
    pick_photo(j, "The other person", "chelsea.png")
    j.shot("photos-picked")
    _create_and_check(j, "result")


@journey("restyle", pictures=["coffee.png"])
def restyle(j):
    """Create tab, Restyle, a photo from the picker and a style, Create."""
    wait_for_home(j)
    open_tab(j, "Create")
    choose(j, "Restyle")
    pick_photo(j, "Your photo", "coffee.png")
    choose(j, "Watercolor")
    j.shot("restyle-ready")
    _create_and_check(j, "result")


@journey("face-swap", pictures=["astronaut.png"])
def face_swap(j):
    """Create tab, Face Swap, target and face from the picker, Create."""
    wait_for_home(j)
    open_tab(j, "Create")
    choose(j, "Face Swap")
    pick_photo(j, "Target photo", "astronaut.png")
    pick_photo(j, "Your face", "astronaut.png")
    j.shot("face-swap-ready")
    _create_and_check(j, "result")


@journey("photo-tool", pictures=["chelsea.png"])
def photo_tool(j):
    """AI Tools, Photo to Sketch, a photo from the picker, Create. Colorize needs a model the
    local provider does not have, so it is not offered at all."""
    wait_for_home(j)
    open_tab(j, "AI Tools")
    j.find(BUTTON, "Photo to Sketch")
    if j.exists(BUTTON, "Colorize"):
        raise JourneyError("Colorize is offered although the local provider cannot colourise")
    j.press(BUTTON, "Photo to Sketch")
    pick_photo(j, "Your photo", "chelsea.png")
    j.shot("tool-ready")
    _create_and_check(j, "result")
