"""Taps on a cover stay on it: the viewer, the interests sheet over Settings, the browser sheet. In pointer
mode (journey.NAME.pointer) every press is a real click, which is where a tap could reach what lies beneath."""
import re

from lumora_journey import JourneyError, journey, wait_for
from lumora_journey.flows import (BUTTON, CHECK_BOX, DIALOG, create_from_text, gallery_cells, open_tab, preferences,
                                  wait_for_home)

VIEWER = "panel"


def _open_viewer(j, cell):
    """The viewer on a gallery cell's creation (from the cell, or from its result screen's picture)."""
    cell.press()
    if not j.tree.exists(VIEWER, "Viewer"):
        j.press(BUTTON, "Open full screen", timeout=5)
    return j.find(VIEWER, "Viewer")


def _expect_gallery_unchanged(j, count):
    """My Art browses all its creations: no selection, no favourites filter."""
    cells = wait_for(lambda: len(gallery_cells(j)) == count and gallery_cells(j), 10, f"{count} cells in My Art")
    selecting = [c for c in cells if c.role == CHECK_BOX]
    if selecting:
        raise JourneyError(f"My Art is selecting ({selecting}) although nobody pressed Select")
    favourites = j.find(BUTTON, "Favorites")
    if favourites.checked:
        raise JourneyError("My Art shows favourites only although nobody pressed its heart")
    return cells


@journey("viewer-taps-stay")
def viewer_taps_stay(j):
    """A creation in My Art: the viewer's Close and More leave the screens beneath as they were, and My Art
    browsing all its creations."""
    wait_for_home(j)
    create_from_text(j, "a kite over a wheat field", shoot=False)
    j.expect_gallery(count=1)
    open_tab(j, "My Art")
    cell = _expect_gallery_unchanged(j, 1)[0]
    viewer = _open_viewer(j, cell)
    j.shot("viewer")
    j.press(BUTTON, "Close", root=viewer)
    j.wait_gone(VIEWER, "Viewer")
    j.shot("closed")
    if j.pointer:
        # Still on the creation's result screen: the click on Close did not also go back.
        j.find(BUTTON, "Back")
    _back_to_my_art(j)
    cell = _expect_gallery_unchanged(j, 1)[0]

    viewer = _open_viewer(j, cell)
    # More leads to the result screen, which pushes onto My Art's stack: a change beneath that is meant.
    j.press(BUTTON, "More", root=viewer, beneath_changes=True)
    j.wait_gone(VIEWER, "Viewer")
    _back_to_my_art(j)
    j.shot("back-in-my-art")
    _expect_gallery_unchanged(j, 1)


def _back_to_my_art(j):
    """Back through the result screens on My Art's stack until its grid shows."""
    def cells():
        try:
            return gallery_cells(j)
        except Exception:  # an item that went away while the tree was read (the viewer closing)
            return []
    for _ in range(3):
        # A result screen first: the grid beneath it may still count as showing.
        screen = wait_for(lambda: ("back" if j.tree.exists(BUTTON, "Back") else None) or ("grid" if cells() else None),
                          10, "My Art or a screen with Back")
        if screen == "grid":
            return
        try:
            j.press(BUTTON, "Back", timeout=2)
        except JourneyError:
            continue  # the screen was already leaving


@journey("interests-sheet-taps-stay")
def interests_sheet_taps_stay(j):
    """Settings, Interests: choosing interests and Save touch nothing on the Settings sheet beneath."""
    wait_for_home(j)
    j.press(BUTTON, "Settings")
    j.press(BUTTON, "Interests")
    editor = j.find(DIALOG, "Interests")
    for title in ("Portraits & headshots", "Fix & enhance photos", "Art styles"):
        box = j.press(CHECK_BOX, title, root=editor)
        wait_for(lambda: box.checked, 5, f"{title} to be checked")
        for stray in ("Support ID copied.", re.compile(r"Licen[cs]e|EULA|Terms|Privacy|Web page")):
            if j.exists(DIALOG, stray):
                raise JourneyError(f"choosing {title!r} also opened {j.find(DIALOG, stray)} beneath the sheet")
    j.shot("interests-chosen")
    j.press(BUTTON, "Save", root=editor)
    j.wait_gone(DIALOG, "Interests")
    wait_for(lambda: len(preferences(j).get("interests", "").split("|")) == 3, 5,
             "the preferences to keep the three interests")
    try:
        j.find(BUTTON, "Terms of Use", timeout=5)
    except JourneyError:
        raise JourneyError("Save on the interests sheet also closed Settings") from None
    j.shot("settings-still-open")
    j.press(BUTTON, "Done")
    j.wait_gone(DIALOG, "Settings")


@journey("legal-pages-as-text", web_view=False)
def legal_pages_as_text(j):
    """Where no web view can load and no browser exists: the legal pages show as text in the sheet, twice
    in a row, each closed with its own Done; nothing claims they opened elsewhere."""
    wait_for_home(j)
    j.press(BUTTON, "Settings")
    for row, heading in (("Terms of Use", "Terms of Use"), ("EULA", "End User Licence Agreement")):
        j.press(BUTTON, row)
        page = j.find(DIALOG, heading, timeout=30)
        j.find("label", heading, root=page)
        if j.exists("label", "This page opened in your web browser."):
            raise JourneyError("the sheet says the page opened in a web browser, where there is none")
        j.shot(f"page-{row}")
        j.press(BUTTON, "Done", root=page)  # a second sheet must come to rest on screen too
        j.wait_gone(DIALOG, heading)
    j.find(BUTTON, "Privacy Policy")
