"""The Create tab: text to image, the result, the gallery; enhance; favourite and delete; a lost server."""
import re

from lumora_journey import JourneyError, journey, wait_for
from lumora_journey.journey import png_size
from lumora_journey.flows import (BUTTON, DIALOG, create_from_text, create_while_server_is_down, gallery_cells,
                                  open_tab, wait_for_home, wait_for_result)


@journey("text-to-image")
def text_to_image(j):
    """Create tab, a prompt, Create, the result, then the gallery shows it."""
    wait_for_home(j)
    create_from_text(j, style="Watercolor")
    j.shot("result")
    entries = j.expect_gallery(count=1, favorites=0)
    open_tab(j, "My Art")
    cells = wait_for(lambda: gallery_cells(j), 10, "a cell in the gallery")
    if len(cells) != 1:
        raise JourneyError(f"the gallery shows {len(cells)} cells for {len(entries)} creation(s)")
    j.shot("gallery")


@journey("enhance-result")
def enhance_result(j):
    """A result, Enhance, a second result twice the size, both in the gallery."""
    wait_for_home(j)
    create_from_text(j, shoot=False)
    first = j.expect_gallery(count=1)[0]
    j.shot("result")
    j.press(BUTTON, "Enhance")
    entries = j.expect_gallery(count=2, timeout=60)
    wait_for_result(j)
    j.shot("enhanced")
    enhanced = next(e for e in entries if e["id"] != first["id"])
    w1, h1 = png_size(j.picture_path(first))
    w2, h2 = png_size(j.picture_path(enhanced))
    if (w2, h2) != (2 * w1, 2 * h1):
        raise JourneyError(f"enhanced picture is {w2}×{h2}, expected twice {w1}×{h1}")


@journey("favourite-and-delete")
def favourite_and_delete(j):
    """Two creations; one marked favourite on its result; in the gallery the other is selected and deleted."""
    wait_for_home(j)
    create_from_text(j, "a red bicycle in the rain", shoot=False)
    j.press(BUTTON, "Back")
    j.find(BUTTON, "Create")
    create_from_text(j, "a paper boat on a pond", shoot=False)
    j.press(BUTTON, "Favorite")
    j.find(BUTTON, "Saved")
    j.shot("favourite")
    entries = j.expect_gallery(count=2, favorites=1)
    kept = next(e for e in entries if e["isFavorite"])
    doomed = next(e for e in entries if not e["isFavorite"])

    open_tab(j, "My Art")
    wait_for(lambda: len(gallery_cells(j)) == 2, 10, "two cells in the gallery")
    j.shot("gallery")
    j.press(BUTTON, "Select")
    # The newest comes first: the favourite; the other is the second cell.
    cells = wait_for(lambda: gallery_cells(j), 5, "selectable cells")
    cells[1].press()
    wait_for(lambda: gallery_cells(j)[1].checked or gallery_cells(j)[1].selected, 5, "the cell to be selected")
    j.shot("selected")
    j.press(BUTTON, "Delete (1)")
    dialog = j.find(DIALOG, re.compile(r"^Delete 1 image"))
    j.shot("confirm-delete")
    j.press(BUTTON, "Delete", root=dialog)
    remaining = j.expect_gallery(count=1, favorites=1)
    if remaining[0]["id"] != kept["id"]:
        raise JourneyError(f"deleted the favourite {kept['id']} instead of {doomed['id']}")
    wait_for(lambda: len(gallery_cells(j)) == 1, 10, "one cell left in the gallery")
    j.shot("after-delete")


@journey("server-lost-and-back")
def server_lost_and_back(j):
    """The server stops while the app runs: Create fails with the dialog; once it is back, the same Create works."""
    wait_for_home(j)
    dialog = create_while_server_is_down(j, "a lighthouse on a cliff at dusk")
    j.shot("failure-dialog")
    # No connection is a failure a retry can get past.
    j.find(BUTTON, "Try Again", root=dialog)
    j.expect_gallery(count=0)
    j.press(BUTTON, "OK", root=dialog)
    j.wait_gone(DIALOG, "Couldn't create image")
    j.server.start()
    # The prompt is still there: the same request again.
    j.press(BUTTON, "Create", where=lambda b: b.enabled)
    wait_for_result(j)
    j.shot("result-after-restart")
    j.expect_gallery(count=1)
