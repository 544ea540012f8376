"""Steps that several journeys share, written as a screen-reader user performs them."""
import configparser
import os
import re

from .errors import JourneyError
from .session import wait_for

BUTTON = "push button"
TAB = "page tab"
CHECK_BOX = "check box"
DIALOG = "dialog"
RADIO = "radio button"  # chips and the segments of a segmented control

ONBOARDING_PAGES_BEFORE_INTERESTS = 6  # showcases after the welcome page


def finish_onboarding(j, interests=(), shoot=False):
    """From the welcome page to the home screen, picking the named interests (their visible titles)."""
    j.press(BUTTON, "Let's go", timeout=20)
    if shoot:
        j.shot("first-showcase")
    # The button keeps its name through the showcases and reads "Skip" on the interests page
    # (page headings are not exposed to assistive technology, so the button is what tells).
    button = j.find(BUTTON, "Continue")
    for _ in range(ONBOARDING_PAGES_BEFORE_INTERESTS):
        if button.name != "Continue":
            break
        button.press()
        j.pause(0.3)
    wait_for(lambda: button.name == "Skip", 5, "the interests page (its button reads Skip)")
    j.find(CHECK_BOX, "Viral trends")
    for title in interests:
        box = j.find(CHECK_BOX, title)
        if box.checked:
            raise JourneyError(f"{box} is checked before it was chosen")
        box.press()
        wait_for(lambda: box.checked, 5, f"{box} to be checked")
    if interests:
        wait_for(lambda: button.name == "Continue", 5, "the interests page's button to read Continue")
    if shoot:
        j.shot("interests")
    button.press()
    wait_for(lambda: button.name == "Turn on notifications", 5, "the notifications page")
    if shoot:
        j.shot("notifications")
    button.press()
    wait_for_home(j)


def wait_for_home(j):
    """The tab bar is reachable and the onboarding cover is gone."""
    j.find(TAB, "Trends", timeout=20)
    j.wait_gone(BUTTON, "Turn on notifications", timeout=10)


def order_of(j, names):
    """The named items that show, in the order a screen reader meets them."""
    wanted = set(names)
    return [n.name for n in j.tree.walk() if n.name in wanted]


def preferences(j):
    """The app's preferences file as a dict of its [General] keys."""
    path = os.path.join(j.paths.config, "Lumora", "Lumora.conf")
    parser = configparser.RawConfigParser()
    parser.optionxform = str
    if not parser.read(path):
        return {}
    return dict(parser["General"]) if parser.has_section("General") else {}


def open_tab(j, title):
    tab = j.press(TAB, title)
    wait_for(lambda: tab.selected or tab.checked, 5, f"the {title} tab to be selected")
    return tab


def pick_photo(j, slot_name, file_name, slot_index=0):
    """Opens the photo slot, chooses the library and picks the picture by its file name in the app's picker."""
    slot = j.press(BUTTON, slot_name, index=slot_index)
    j.press(BUTTON, "Photo Library", root=j.find(DIALOG, slot_name))
    cell = j.find(BUTTON, file_name, timeout=15)
    j.shot(f"picker-{slot_name}")
    cell.press()
    j.wait_gone(BUTTON, file_name, timeout=10)
    wait_for(lambda: slot.description == "Photo chosen", 15, f"the {slot_name} slot to show the picture")


def choose(j, name):
    """Presses a chip or segment and waits until it reads as checked."""
    option = j.press(RADIO, name)
    wait_for(lambda: option.checked, 5, f"{option} to be checked")
    return option


def wait_for_result(j, timeout=60):
    """The generating overlay gives way to the result screen (its Favorite action is the sign)."""
    return j.find(BUTTON, re.compile(r"^(Favorite|Saved)$"), timeout=timeout)


def type_prompt(j, text):
    """Types into the Create tab's prompt, reached through its accessible text field."""
    field = j.type_into("text", re.compile(r"^Describe"), text)
    wait_for(lambda: field.text() == text, 5, f"the prompt to read {text!r}")
    return field


def create_from_text(j, prompt="a lighthouse on a cliff at dusk", shoot=True, style=None):
    """Create tab, text to image with the prompt (and a style chip), Create; returns on the result screen."""
    open_tab(j, "Create")
    type_prompt(j, prompt)
    if style:
        choose(j, style)
    if shoot:
        j.shot("prompt-typed")
    j.press(BUTTON, "Create", where=lambda b: b.enabled)
    wait_for_result(j)


def gallery_cells(j):
    """The gallery's cells, newest first: the items named by the titles of the creations on disk."""
    titles = {e.get("title") for e in j.gallery()}
    return j.find_all((BUTTON, CHECK_BOX), lambda name: name in titles)


def create_while_server_is_down(j, prompt):
    """Create tab, the prompt, the server stops, Create: returns the failure dialog that follows."""
    open_tab(j, "Create")
    type_prompt(j, prompt)
    j.server.stop()
    j.press(BUTTON, "Create", where=lambda b: b.enabled)
    dialog = j.find(DIALOG, "Couldn't create image", timeout=60)
    said = dialog.description
    if said != "Couldn't reach the server. Check your connection and try again.":
        raise JourneyError(f"the failure dialog tells the user {said!r} instead of that the server is unreachable")
    return dialog
