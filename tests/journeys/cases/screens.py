"""The screens as a user meets them: a gallery cell's result screen, Back during a run, a deleted creation
closing everywhere, a tool's "Add a photo", and the selected tab taking its first screen back."""
import re

from lumora_journey import JourneyError, journey, wait_for
from lumora_journey.flows import (BUTTON, DIALOG, gallery_cells, open_tab, pick_photo, type_prompt,
                                  wait_for_home, wait_for_result)

FAVORITE = re.compile(r"^(Favorite|Saved)$")


@journey("run-goes-on-after-back", pictures=["chelsea.png"], server_args=["--generation-workers", "1"])
def run_goes_on_after_back(j):
    """A template run waits behind other users' runs; Back stays in reach over the overlay, the run goes on
    and is filed in My Art."""
    wait_for_home(j)
    if j.app.launch_again("lumora://template/anime") != 0:
        raise JourneyError("the link did not reach the running app")
    pick_photo(j, "Your photo", "chelsea.png")
    load = j.server.occupy(runs=4)
    j.press(BUTTON, "Create", where=lambda b: b.enabled)
    j.find(BUTTON, "Cancel", timeout=15)
    j.shot("generating")
    # The overlay lies behind the navigation bar: Back leaves the screen without stopping the run.
    j.press(BUTTON, "Back")
    j.wait_gone(BUTTON, "Cancel", timeout=10)
    j.shot("left-during-run")
    open_tab(j, "My Art")
    j.expect_gallery(count=1, timeout=150)
    wait_for(lambda: len(gallery_cells(j)) == 1, 15, "the filed run in the gallery")
    j.shot("filed")
    for thread in load:
        thread.join(120)


@journey("deleted-closes-everywhere")
def deleted_closes_everywhere(j):
    """A creation shown on the Create tab's result screen, opened again from My Art (its result screen, then
    full screen), deleted there: the Create tab no longer shows it."""
    wait_for_home(j)
    open_tab(j, "Create")
    type_prompt(j, "a paper lantern over a river")
    j.press(BUTTON, "Create", where=lambda b: b.enabled)
    wait_for_result(j)
    j.expect_gallery(count=1)

    open_tab(j, "My Art")
    cell = wait_for(lambda: gallery_cells(j), 10, "a cell in the gallery")[0]
    cell.press()
    # A cell pushes the creation's result screen; its picture opens the full-screen viewer.
    wait_for_result(j)
    j.shot("result-from-gallery")
    j.press(BUTTON, "Open full screen")
    viewer = j.find("panel", "Viewer")
    j.press(BUTTON, "Close", root=viewer)
    j.wait_gone("panel", "Viewer")

    j.press(BUTTON, "Delete")
    dialog = j.find(DIALOG, "Delete this image?")
    j.press(BUTTON, "Delete", root=dialog)
    j.expect_gallery(count=0)
    j.wait_gone(BUTTON, FAVORITE, timeout=10)

    open_tab(j, "Create")
    j.wait_gone(BUTTON, FAVORITE, timeout=10)
    j.find(BUTTON, "Create")
    j.shot("create-after-delete")


@journey("tool-add-a-photo", pictures=["chelsea.png"])
def tool_add_a_photo(j):
    """A tool's "Add a photo" opens the photo source dialog; after the result, tapping the selected tab
    returns it to its first screen."""
    wait_for_home(j)
    open_tab(j, "AI Tools")
    j.press(BUTTON, "Photo to Sketch")
    j.press(BUTTON, "Add a photo")
    dialog = j.find(DIALOG, "Your photo")
    j.shot("source-dialog")
    j.press(BUTTON, "Photo Library", root=dialog)
    picture = j.find(BUTTON, "chelsea.png", timeout=15)
    picture.press()
    j.wait_gone(BUTTON, "chelsea.png", timeout=10)
    slot = j.find(BUTTON, "Your photo")
    wait_for(lambda: slot.description == "Photo chosen", 15, "the slot to show the picture")
    j.press(BUTTON, "Create", where=lambda b: b.enabled)
    wait_for_result(j, timeout=90)
    j.expect_gallery(count=1)

    j.press("page tab", "AI Tools")
    j.wait_gone(BUTTON, FAVORITE, timeout=10)
    j.find(BUTTON, "Photo to Sketch")
    j.shot("tools-again")
