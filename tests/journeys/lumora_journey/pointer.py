"""Pointer mode: every press is a real click where the item shows on screen, as a mouse user makes it.

The accessibility Press action runs a control's handler directly; a click travels the pointer's path
through whatever lies on top at that spot. After a click on an item that lies in a cover (a dialog, a
sheet, the viewer), the next step first checks that what lies beneath the cover did not change with it:
the controls that show both times (the selected tab, the chosen segments, chips and filters, the
gallery's cells and whether it is selecting) keep their kind and state, and no cover beneath closes. A step whose press is meant to change what lies
beneath says so (`j.press(..., beneath_changes=True)`).
"""
import os
import time

from .errors import JourneyError

# Roles of the items that cover the screen: the app's dialogs and sheets, and the full-screen viewer's pane.
COVER_ROLES = ("dialog", "alert")
COVER_PANELS = ("Viewer",)
# What a tap can change beneath a cover: tabs, buttons, toggles, chips and segments, the gallery's cells.
CONTROL_ROLES = ("page tab", "push button", "toggle button", "check box", "radio button")


def _area(box):
    return max(0, box[2]) * max(0, box[3])


def _clip(box, limit):
    x0, y0 = max(box[0], limit[0]), max(box[1], limit[1])
    x1, y1 = min(box[0] + box[2], limit[0] + limit[2]), min(box[1] + box[3], limit[1] + limit[3])
    return x0, y0, max(0, x1 - x0), max(0, y1 - y0)


class Pointer:
    """Clicks through xdotool for one journey and checks what lies beneath the cover a click landed on."""

    # Lists and scrolling views: an item in one may lie outside its visible part until scrolled to.
    VIEWPORT_ROLES = ("list", "scroll pane", "table", "tree table", "viewport", "page tab list")

    def __init__(self, journey):
        self.j = journey
        self.pending = None

    # -- clicking -----------------------------------------------------------------------------
    def click(self, node, beneath_changes=False):
        self.j.step_done()  # the last step's checks, this one included
        x, y = self._spot(node)
        if os.environ.get("LUMORA_JOURNEY_POINTER_TRACE"):
            print(f"  click {node} at {x},{y} (extents {node.extents()}, finds {self._hit(x, y)})", flush=True)
        cover = None if beneath_changes else self.cover_of(node)
        before = self.beneath(cover) if cover is not None else None
        self.j._xdotool("mousemove", str(x), str(y), "click", "1")
        if cover is not None:
            self.pending = (node, cover, before)

    def focus(self, node):
        """A click on a text field puts the keyboard there."""
        self.click(node)

    def _visible_box(self, node):
        box = node.extents()
        window = self.j.window.extents()
        box = _clip(box, window)
        for ancestor in node.ancestors():
            if ancestor.role in self.VIEWPORT_ROLES:
                outer = ancestor.extents()
                if _area(outer) > 0:
                    box = _clip(box, outer)
        return box

    def _spot(self, node, timeout=20.0):
        """The middle of the item's visible part, once it stops moving (a sheet slides in); scrolls a
        list with the wheel when the item lies outside what it shows."""
        deadline = time.monotonic() + timeout
        last = None
        scrolls = 0
        while True:
            try:
                full = node.extents()
                box = self._visible_box(node)
            except Exception as error:
                raise JourneyError(f"{node} has no place on screen ({error})") from None
            # Enough of it shows to aim at: 40 points each way, or all of a smaller item.
            enough = box[2] >= min(full[2], 40) and box[3] >= min(full[3], 40)
            if _area(full) > 0 and box == last:
                spot = self._uncovered_spot(node, box) if enough else None
                if spot is not None:
                    return spot
                if scrolls < 40:
                    # Out of view, or a bar floats over this part of the list: scroll it into view.
                    self._scroll_towards(node, full, into_middle=enough)
                    scrolls += 1
            last = box
            if time.monotonic() >= deadline:
                raise JourneyError(f"{node} does not come to rest in view (at {full}, visible {box}) after "
                                   f"{timeout:.0f} s; the app shows:\n{self.j.outline()}")
            time.sleep(0.1)

    def _uncovered_spot(self, node, box):
        """A point of the box where the item itself is what the window finds (a bar drawn over a list
        takes the clicks there), or None."""
        for fy in (0.5, 0.3, 0.7, 0.15, 0.85):
            x, y = box[0] + box[2] // 2, box[1] + int(box[3] * fy)
            hit = self._hit(x, y)
            if hit is None or hit == node or node in hit.ancestors() or hit in node.ancestors():
                return x, y
        return None

    def _hit(self, x, y):
        """The deepest item the window reports at a point of the screen (None when it cannot tell)."""
        import pyatspi
        try:
            found = self.j.window
            for _ in range(60):
                deeper = found.accessible.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
                if deeper is None:
                    break
                node = type(found)(deeper)
                if node == found:
                    break
                found = node
            return None if found == self.j.window else found
        except Exception:
            return None

    def _scroll_towards(self, node, full, into_middle=False):
        view = next((a for a in node.ancestors() if a.role in self.VIEWPORT_ROLES and _area(a.extents()) > 0), None)
        area = _clip(view.extents() if view else self.j.window.extents(), self.j.window.extents())
        if into_middle:
            button = "5" if full[1] + full[3] / 2 > area[1] + area[3] / 2 else "4"
            self.j._xdotool("mousemove", str(area[0] + area[2] // 2), str(area[1] + area[3] // 2), "click", button)
            return
        # Wheel up (4) shows what lies above, down (5) what lies below; 6 and 7 scroll sideways.
        middle_y = full[1] + full[3] / 2
        if area[1] <= middle_y <= area[1] + area[3]:
            button = "6" if full[0] < area[0] else "7"
        else:
            button = "4" if full[1] < area[1] else "5"
        self.j._xdotool("mousemove", str(area[0] + area[2] // 2), str(area[1] + area[3] // 2), "click", button)

    # -- what lies beneath a cover ------------------------------------------------------------
    def cover_of(self, node):
        """The cover the item lies in (the whole popup, as the window holds it), or None on a screen."""
        chain = [node] + node.ancestors()
        for i, ancestor in enumerate(chain):
            if ancestor.role in ("frame", "window") and i > 0:
                top = chain[i - 1]
                if top.role in COVER_ROLES:
                    return top
                break
        for ancestor in chain:
            if ancestor.role in COVER_ROLES or (ancestor.role == "panel" and ancestor.name in COVER_PANELS):
                return ancestor
        return None

    def beneath(self, cover):
        """What a user perceives outside the cover, as far as a stray tap would change it: the
        controls by name with their role and state, and the covers beneath."""
        state = {"controls": {}, "covers": set()}
        for node in self.j.tree.walk(prune=lambda n: n == cover):
            try:
                role, name = node.role, node.name
                if role in CONTROL_ROLES and name:
                    state["controls"].setdefault(name, set()).add((role, node.checked or node.selected))
                elif role in COVER_ROLES:
                    state["covers"].add(node)
            except Exception:
                continue  # an item that went away while being read
        return state

    def settle(self):
        """Checks the last click on a cover: nothing beneath it changed."""
        if self.pending is None:
            return
        node, cover, before = self.pending
        self.pending = None
        after = self.beneath(cover)
        changes = []
        closed = [c for c in before["covers"] if c not in after["covers"]]
        if closed:
            changes.append(f"the cover beneath it closed ({', '.join(repr(c) for c in closed)})")
        # Controls that showed both times and changed their kind or state (a tab selected, a cell
        # turned into a check box, a filter turned on). What a closing cover reveals is new, not changed.
        for name, was in sorted(before["controls"].items()):
            now = after["controls"].get(name)
            if now is not None and not was <= now:
                changes.append(f"{name!r}: {_states(was)} became {_states(now)}")
        if changes:
            raise JourneyError(f"a click on {node} in {cover} also reached what lies beneath it:\n  "
                               + "\n  ".join(changes))


def _states(states):
    return " and ".join(f"{role}{' (on)' if on else ''}" for role, on in sorted(states))
