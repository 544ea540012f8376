"""Browse…: the desktop's file dialog picks a picture from a folder the app's picker does not read."""
import os
import shutil

from lumora_journey import journey, wait_for
from lumora_journey.flows import BUTTON, DIALOG, choose, open_tab, wait_for_home


@journey("browse-any-folder", pictures=["chelsea.png"])
def browse_any_folder(j):
    """Create tab, Restyle, the photo slot, Photo Library, Browse…: the file dialog opens in Pictures, and a
    picture elsewhere on disk is picked by typing its path."""
    elsewhere = os.path.join(j.paths.home, "Projects", "trip")
    os.makedirs(elsewhere)
    picture = os.path.join(elsewhere, "harbour.png")
    shutil.copy(os.path.join(j.paths.source, "tests", "fixtures", "coffee.png"), picture)

    wait_for_home(j)
    open_tab(j, "Create")
    choose(j, "Restyle")
    slot = j.press(BUTTON, "Your photo")
    j.press(BUTTON, "Photo Library", root=j.find(DIALOG, "Your photo"))
    j.find(BUTTON, "chelsea.png", timeout=15)  # the picker reads Pictures, not the other folder
    j.press(BUTTON, "Browse…")
    j.wait_gone(BUTTON, "Browse…")
    # The file dialog starts in Pictures: the picture there is listed.
    j.find(None, "chelsea.png", timeout=20)
    j.shot("file-dialog")
    j.key("ctrl+l")  # the path field
    j.type_text(picture)
    j.key("Return")
    wait_for(lambda: slot.description == "Photo chosen", 15, "the slot to show the picture from the other folder")
    j.shot("picked-from-elsewhere")
