"""After a creation: the comparison with the photo, how it was made, the full-screen viewer, the gallery's."""
import os
import re

from lumora_journey import JourneyError, journey, wait_for
from lumora_journey.flows import (BUTTON, DIALOG, choose, gallery_cells, open_tab, pick_photo, type_prompt,
                                  wait_for_home, wait_for_result)


def _viewer_title(j):
    """The name of the picture the viewer shows (the creation's title)."""
    pane = j.find("panel", "Viewer")
    pictures = [n for n in j.tree.walk(pane) if n.role == "image" and n.showing and n.name]
    return pictures[0].name if pictures else None


@journey("viewer-and-compare", pictures=["coffee.png"])
def viewer_and_compare(j):
    """A text-to-image creation, then a restyled photo: compare it with the photo, read how it was made,
    open it full screen, zoom, go to the other creation with the arrow keys, close; then from the gallery."""
    wait_for_home(j)
    open_tab(j, "Create")
    type_prompt(j, "a paper boat on a pond")
    j.press(BUTTON, "Create", where=lambda b: b.enabled)
    wait_for_result(j)
    j.press(BUTTON, "Back")
    choose(j, "Restyle")
    pick_photo(j, "Your photo", "coffee.png")
    choose(j, "Watercolor")
    j.press(BUTTON, "Create", where=lambda b: b.enabled)
    wait_for_result(j, timeout=90)
    entries = j.expect_gallery(count=2)
    # The photo a restyle was made from is kept beside it for the comparison.
    with_source = [e for e in entries if os.path.exists(os.path.join(j.paths.gallery, e["id"].upper() + ".source.jpg"))]
    if len(with_source) != 1:
        raise JourneyError(f"expected the restyle alone to keep its photo; with one: {with_source}")

    compare = j.press(BUTTON, "Compare with the original")
    wait_for(lambda: compare.checked, 5, "the comparison to be on")
    j.shot("compare")
    compare.press()
    wait_for(lambda: not compare.checked, 5, "the comparison to be off")

    j.press(BUTTON, "How it was made")
    sheet = j.find(DIALOG, "How it was made")
    j.find("label", "Made with: Restyle", root=sheet)
    j.find("label", re.compile(r"^Size: \d+ × \d+$"), root=sheet)
    j.shot("how-it-was-made")
    j.press(BUTTON, "Close", root=sheet)
    j.wait_gone(DIALOG, "How it was made")

    j.press(BUTTON, "Open full screen")
    first = wait_for(lambda: _viewer_title(j), 10, "the viewer to show a picture")
    j.shot("viewer")
    j.rest_pointer()
    j.key("plus")
    j.key("plus")
    j.shot("viewer-zoomed")
    j.key("minus")
    j.key("minus")
    # The result screen's viewer walks the gallery in its order: the other creation is the next one.
    j.key("Right")
    other = wait_for(lambda: (t := _viewer_title(j)) != first and t, 10, "the viewer to move to the next creation")
    titles = {e.get("title") for e in entries}
    if other not in titles or first not in titles:
        raise JourneyError(f"the viewer showed {first!r} then {other!r}; the gallery holds {sorted(titles)}")
    j.shot("viewer-next")
    j.press(BUTTON, "Close", root=j.find("panel", "Viewer"))
    j.wait_gone("panel", "Viewer")

    open_tab(j, "My Art")
    cells = wait_for(lambda: len(gallery_cells(j)) == 2 and gallery_cells(j), 10, "two cells in the gallery")
    # A cell pushes its result screen; the picture there opens full screen.
    cells[0].press()
    wait_for_result(j)
    j.press(BUTTON, "Open full screen")
    wait_for(lambda: _viewer_title(j) == cells[0].name, 10, f"the viewer to open on {cells[0].name}")
    j.shot("viewer-from-gallery")
    j.press(BUTTON, "Close", root=j.find("panel", "Viewer"))
    j.wait_gone("panel", "Viewer")
    j.expect_gallery(count=2)
