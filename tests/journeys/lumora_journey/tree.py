"""The app as a screen-reader user perceives it: accessible items with a role, a name, states and actions.

Import only once the accessibility bus of the journey's D-Bus session runs: pyatspi connects on import.
"""
import re
import time

import pyatspi
from gi.repository import Atspi

from .errors import JourneyError

# A call into the app waits up to 10 s for its answer, not libatspi's 0.8 s: an action whose
# handler loads a screen on first use answers late, and that is slowness, not a failure.
Atspi.set_timeout(10000, 30000)


def _matches(expected, actual):
    if expected is None:
        return True
    if isinstance(expected, re.Pattern):
        return expected.search(actual or "") is not None
    if callable(expected):
        return bool(expected(actual))
    return expected == actual


class Node:
    """One accessible item."""

    # Set by a journey in pointer mode: press() then clicks the item where it shows on screen.
    clicker = None

    def __init__(self, accessible):
        self.accessible = accessible

    def __eq__(self, other):
        return isinstance(other, Node) and self.accessible == other.accessible

    def __hash__(self):
        return hash(self.accessible)

    @property
    def role(self):
        return self.accessible.getRoleName()

    @property
    def name(self):
        return self.accessible.name or ""

    @property
    def description(self):
        return self.accessible.description or ""

    def has_state(self, state):
        return self.accessible.getState().contains(state)

    @property
    def showing(self):
        return self.has_state(pyatspi.STATE_SHOWING)

    @property
    def enabled(self):
        return self.has_state(pyatspi.STATE_ENABLED)

    @property
    def checked(self):
        return self.has_state(pyatspi.STATE_CHECKED)

    @property
    def focused(self):
        return self.has_state(pyatspi.STATE_FOCUSED)

    @property
    def selected(self):
        return self.has_state(pyatspi.STATE_SELECTED)

    def children(self):
        try:
            count = self.accessible.childCount
        except Exception:
            return []
        out = []
        for i in range(count):
            try:
                child = self.accessible.getChildAtIndex(i)
            except Exception:
                continue
            if child is not None:
                out.append(Node(child))
        return out

    def actions(self):
        try:
            action = self.accessible.queryAction()
        except NotImplementedError:
            return []
        return [action.getName(i) for i in range(action.nActions)]

    def do(self, action_name):
        """Runs the named accessibility action (what a screen reader's "activate" does)."""
        try:
            action = self.accessible.queryAction()
        except NotImplementedError:
            raise JourneyError(f"{self} offers no accessibility actions") from None
        names = [action.getName(i) for i in range(action.nActions)]
        wanted = action_name.lower()
        for i, name in enumerate(names):
            if name.lower() == wanted:
                if not action.doAction(i):
                    raise JourneyError(f"{self}: the {action_name} action was refused")
                return
        raise JourneyError(f"{self} has no {action_name} action (it offers {names})")

    def press(self):
        """The accessibility Press action, or in pointer mode a real click where the item shows."""
        if Node.clicker is not None:
            Node.clicker(self)
        else:
            self.do("Press")

    def parent(self):
        try:
            parent = self.accessible.parent
        except Exception:
            return None
        return Node(parent) if parent is not None else None

    def ancestors(self):
        """The items this one lies in, nearest first, up to the application."""
        out = []
        node = self.parent()
        while node is not None and len(out) < 200:
            out.append(node)
            if node.role == "application":
                break
            node = node.parent()
        return out

    def focus(self):
        """Moves keyboard focus here through the accessibility action, or the component's focus request."""
        if "SetFocus" in self.actions():
            self.do("SetFocus")
            return
        try:
            self.accessible.queryComponent().grabFocus()
        except NotImplementedError:
            raise JourneyError(f"{self} cannot take focus") from None

    def extents(self):
        """(x, y, width, height) on the screen."""
        box = self.accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def text(self):
        try:
            t = self.accessible.queryText()
        except NotImplementedError:
            return self.name
        return t.getText(0, -1)

    def value(self):
        return self.accessible.queryValue().currentValue

    def __repr__(self):
        return f"[{self.role} {self.name!r}]"


class Tree:
    """The accessible tree of one application, found by its process id."""

    def __init__(self, pid):
        self.pid = pid
        self._app = None

    def application(self):
        if self._app is not None:
            return self._app
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            try:
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == self.pid:
                    self._app = Node(app)
                    return self._app
            except Exception:
                continue
        return None

    def walk(self, root=None, include_hidden=False, prune=None):
        """Items depth-first; children of an item that is not showing are not visited, nor an item for
        which prune(item) is true, nor what lies in it."""
        start = root or self.application()
        if start is None:
            return
        stack = [start]
        while stack:
            node = stack.pop()
            if prune is not None and prune(node):
                continue
            yield node
            children = node.children()
            if not include_hidden:
                children = [c for c in children if _safe(lambda: c.showing)]
            stack.extend(reversed(children))

    def find_all(self, role=None, name=None, root=None, where=None):
        out = []
        for node in self.walk(root):
            # An item that goes away while the tree is read (a closing cover's) is no match.
            node_role, node_name = _safe(lambda: (node.role, node.name), (None, None))
            if node_role is None:
                continue
            if role is not None and node_role not in ((role,) if isinstance(role, str) else role):
                continue
            if not _matches(name, node_name):
                continue
            if where is not None and not where(node):
                continue
            out.append(node)
        return out

    def find(self, role=None, name=None, timeout=10.0, root=None, where=None, index=0):
        """The index-th showing item with this role and name, waiting up to timeout seconds for it."""
        deadline = time.monotonic() + timeout
        while True:
            found = _safe(lambda: self.find_all(role, name, root, where), [])
            if len(found) > index:
                return found[index]
            if time.monotonic() >= deadline:
                raise JourneyError(f"no showing {role or 'item'} named {_describe(name)} after {timeout:.0f} s; "
                                   f"the app shows:\n{self.outline()}")
            time.sleep(0.2)

    def wait_gone(self, role=None, name=None, timeout=10.0):
        deadline = time.monotonic() + timeout
        while _safe(lambda: self.find_all(role, name), []):
            if time.monotonic() >= deadline:
                raise JourneyError(f"{role or 'item'} named {_describe(name)} still showing after {timeout:.0f} s")
            time.sleep(0.2)

    def exists(self, role=None, name=None):
        return bool(_safe(lambda: self.find_all(role, name), []))

    def outline(self, limit=400):
        """The showing items as indented "role: name" lines, for failure messages and exploring."""
        lines = []
        app = self.application()
        if app is None:
            return "(the app is not on the accessibility bus)"

        def visit(node, depth):
            if len(lines) >= limit:
                return
            actions = _safe(node.actions, [])
            extra = f"  actions={actions}" if actions else ""
            lines.append(f"{'  ' * depth}{node.role}: {node.name!r}{extra}")
            for child in node.children():
                if _safe(lambda: child.showing):
                    visit(child, depth + 1)
        _safe(lambda: visit(app, 0))
        return "\n".join(lines)


def _safe(fn, default=None):
    try:
        return fn()
    except Exception:
        return default


def _describe(name):
    if isinstance(name, re.Pattern):
        return f"/{name.pattern}/"
    return repr(name)
