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

ONBOARDING_PAGES_BEFORE_INTERESTS = 6  # showcases after the welcome page


def finish_onboarding(j, interests=(), shoot=False):
    """From the welcome page to the home screen, picking the named interests (their visible titles)."""
    j.press(BUTTON, "Let's go", timeout=20)
    if shoot:
        j.shot("first-showcase")
    heading = "What do you want to create?"
    for _ in range(ONBOARDING_PAGES_BEFORE_INTERESTS):
        if j.exists(None, heading):
            break
        j.press(BUTTON, "Continue")
        j.pause(0.4)  # the pager's slide; the button keeps its name, so the page is what changes
    j.find(None, heading)
    for title in interests:
        box = j.find(CHECK_BOX, title)
        if box.checked:
            raise JourneyError(f"{box} is checked before it was chosen")
        box.press()
        wait_for(lambda: box.checked, 5, f"{box} to be checked")
    if shoot:
        j.shot("interests")
    j.press(BUTTON, "Continue" if interests else "Skip")
    j.press(BUTTON, "Turn on notifications")
    if shoot:
        j.shot("notifications-asked")
    wait_for_home(j)


def wait_for_home(j):
    """The tab bar is reachable and the onboarding cover is gone."""
    j.find(TAB, "Trends", timeout=20)
    j.wait_gone(BUTTON, "Turn on notifications", timeout=10)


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
    j.press(BUTTON, slot_name, index=slot_index)
    library = j.find(BUTTON, re.compile(r"^Photo Library$|^Choose from Library$"), timeout=5)
    library.press()
    j.press(BUTTON, file_name, timeout=15)
    j.wait_gone(BUTTON, file_name, timeout=10)


def wait_for_result(j, timeout=60):
    """The generating overlay gives way to the result screen (its Favorite action is the sign)."""
    return j.find(BUTTON, re.compile(r"^(Favorite|Saved)$"), timeout=timeout)


def type_prompt(j, text):
    """Types into the Create tab's prompt, reached through its accessible text field."""
    field = j.type_into("text", re.compile(r"^Describe"), text)
    wait_for(lambda: field.text() == text, 5, f"the prompt to read {text!r}")
    return field


def gallery_cells(j):
    """The gallery's cells, newest first: the items named by the titles of the creations on disk."""
    titles = {e.get("title") for e in j.gallery()}
    return j.find_all((BUTTON, CHECK_BOX), lambda name: name in titles)
