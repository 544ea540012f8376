"""What a journey function gets: the running app, driven through its accessible tree and the keyboard.

    @journey("text-to-image")
    def text_to_image(j):
        j.finish_onboarding()
        j.press("page tab", "Create")
        j.type_into("text", "Prompt", "a lighthouse at dusk")
        ...
        j.shot("result")                                   # build/journeys/text-to-image/NN-result.png
        j.expect_gallery(count=1)                          # index.json and the pictures on disk
"""
import json
import os
import re
import shutil
import struct
import subprocess
import time

from .errors import JourneyError, SetupError
from .pointer import Pointer
from .screen import save_png
from .session import (AccessibilityBus, App, Display, Paths, Server, child_environment, copy_pictures,
                      wait_for)

JOURNEYS = {}

# What a QML mistake prints: the journeys fail on it, whatever the screen shows.
QML_PROBLEM = re.compile(r"TypeError|ReferenceError|is not a type|Cannot read property|Binding loop detected")


def journey(name, pictures=(), onboarded=True, expected_failure=None, server_args=(), web_view=True, language="en"):
    """Registers a journey. pictures: files of tests/fixtures placed in the fresh ~/Pictures first.
    onboarded: the fresh home's preferences say the onboarding is done, so the app opens on its home
    screen (the onboarding journeys pass False and go through it).
    expected_failure: why the app cannot do this yet; the journey still runs, and its failure is
    reported as a skip with that reason (a pass says the mark can go).
    server_args: extra options of `lumora-server serve` (for example a single generation worker).
    web_view: False runs the app as on a machine whose web engine cannot start.
    language: the desktop's preferred language (LANGUAGE), e.g. "ar" or "ja"."""
    def register(fn):
        if name in JOURNEYS:
            raise ValueError(f"two journeys named {name}")
        JOURNEYS[name] = {"fn": fn, "pictures": tuple(pictures), "onboarded": onboarded,
                          "expected_failure": expected_failure, "server_args": tuple(server_args),
                          "web_view": web_view, "language": language,
                          "doc": (fn.__doc__ or "").strip().splitlines()[0] if fn.__doc__ else ""}
        return fn
    return register


class Journey:
    """One journey's session; use as a context manager. Steps are numbered in the order they are shot."""

    def __init__(self, name, source_dir, build_dir, out_root, pictures=(), onboarded=False, keep=False,
                 server_args=(), pointer=False, web_view=True, language="en"):
        self.name = name
        # Both modes of a journey may run at once (ctest -j): each has its own folder.
        self.out = os.path.join(out_root, name + (".pointer" if pointer else ""))
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        self.paths = Paths(source_dir, build_dir, self.out)
        self.keep = keep
        self.step = 0
        self.display = self.bus = self.server = self.app = None
        self._tree = None
        self._pictures = pictures
        self._onboarded = onboarded
        self._server_args = tuple(server_args)
        self._web_view = web_view
        # Pointer mode: presses are real clicks, and a click on a cover must leave what lies beneath it.
        self.pointer = Pointer(self) if pointer else None
        self._log_offset = 0
        self._failed = False
        self._language = language

    # -- setting up and tearing down ---------------------------------------------------------
    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        self.started = time.monotonic()
        for binary in (self.paths.app, self.paths.server):
            if not os.access(binary, os.X_OK):
                raise SetupError(f"{binary} is not built (cmake --build build --target lumora lumora-server)")
        copy_pictures(self.paths, self._pictures)
        if self._onboarded:
            os.makedirs(os.path.join(self.paths.config, "Lumora"))
            with open(os.path.join(self.paths.config, "Lumora", "Lumora.conf"), "w") as f:
                f.write("[General]\ndidOnboard=true\n")
        self.display = Display(self.paths)
        self._mark("display")
        base_env = child_environment(self.paths, self.display.name)
        # This process is the screen reader: it talks to the same session, display and home.
        os.environ.update({k: base_env[k] for k in ("HOME", "XDG_RUNTIME_DIR", "DISPLAY", "XDG_CONFIG_HOME",
                                                     "XDG_DATA_HOME", "XDG_CACHE_HOME")})
        self.bus = AccessibilityBus(base_env, self.out)
        self._mark("accessibility bus")
        self.server = Server(self.paths, base_env, self._server_args)
        self._mark("server")
        config = self.server.write_backend_config(os.path.join(self.paths.root, "backend.json"))
        self.env = child_environment(self.paths, self.display.name, config, self._language)
        if not self._web_view:
            self.env["LUMORA_WEB_VIEW"] = "0"
        try:
            from . import tree  # connects to the accessibility bus: only now that it runs
        except ImportError as error:
            raise SetupError(f"cannot drive the accessibility bus ({error}): install python3-pyatspi and run "
                             "with /usr/bin/python3") from None
        self.app = App(self.paths, self.env)
        self._tree = tree.Tree(self.app.process.pid)
        tree.Node.clicker = self.pointer.click if self.pointer else None
        try:
            wait_for(self._window_ready, 30, "the app's window on the accessibility bus")
        except JourneyError as error:
            raise SetupError(f"{error}\n{self.app.log_tail()}") from None
        self._mark("app window")
        self.rest_pointer()

    def _mark(self, what):
        if os.environ.get("LUMORA_JOURNEY_TIMES"):
            print(f"  {what} ready ({time.monotonic() - self.started:.1f} s)", flush=True)

    def _window_ready(self):
        if not self.app.running():
            raise JourneyError(f"lumora exited with {self.app.process.returncode}:\n{self.app.log_tail()}")
        app = self._tree.application()
        if app is None:
            return False
        frames = [c for c in app.children() if c.role in ("frame", "window")]
        if not frames:
            return False
        self.window = frames[0]
        x, y, w, h = self.window.extents()
        return w > 0 and h > 0

    def __exit__(self, kind, value, tb):
        try:
            if kind is None and self.app is not None:
                self.step_done()  # the last step's checks
        except JourneyError:
            kind = JourneyError
            raise
        finally:
            self._teardown(kind)
        return False

    def _teardown(self, kind):
        if kind is not None and self.app is not None:
            self._failed = True
            try:
                self.shot("failure")
            except Exception:
                pass
        for part in (self.app, self.server, self.bus, self.display):
            if part is not None:
                try:
                    part.close()
                except Exception:
                    pass
        if self.keep:
            print(f"journey {self.name}: home and server data kept in {self.paths.root}")
        else:
            shutil.rmtree(self.paths.root, ignore_errors=True)

    # -- checks between steps ----------------------------------------------------------------
    def step_done(self):
        """Runs before each step and at the end: the last click on a cover left what lies beneath it
        alone, and the app printed no QML error."""
        if self.app is None or self._failed:
            return
        self._check_log()
        if self.pointer is not None:
            self.pointer.settle()

    def _check_log(self):
        try:
            with open(self.app.log, "rb") as f:
                f.seek(self._log_offset)
                text = f.read()
        except OSError:
            return
        self._log_offset += len(text)
        bad = [line for line in text.decode(errors="replace").splitlines() if QML_PROBLEM.search(line)]
        if bad:
            raise JourneyError("the app printed QML errors:\n  " + "\n  ".join(bad[:20]))

    # -- looking -----------------------------------------------------------------------------
    @property
    def tree(self):
        return self._tree

    def find(self, role=None, name=None, timeout=10.0, **kw):
        self._check_alive()
        return self._tree.find(role, name, timeout=timeout, **kw)

    def find_all(self, role=None, name=None, **kw):
        self._check_alive()
        return self._tree.find_all(role, name, **kw)

    def exists(self, role=None, name=None):
        return self._tree.exists(role, name)

    def wait_gone(self, role=None, name=None, timeout=10.0):
        self._tree.wait_gone(role, name, timeout)

    def outline(self):
        return self._tree.outline()

    def _check_alive(self):
        if not self.app.running():
            raise JourneyError(f"lumora exited with {self.app.process.returncode}:\n{self.app.log_tail()}")

    # -- acting ------------------------------------------------------------------------------
    def press(self, role, name, timeout=10.0, beneath_changes=False, **kw):
        """Finds the item and runs its accessibility Press action (in pointer mode: clicks it); returns
        the item. beneath_changes: the press is meant to change what lies beneath the cover it is on."""
        node = self.find(role, name, timeout, **kw)
        if self.pointer is not None:
            self.pointer.click(node, beneath_changes)
        else:
            self.step_done()
            node.press()
        return node

    def key(self, *keys):
        """Key presses as xdotool names them: "Tab", "Return", "space", "ctrl+v"."""
        self.step_done()
        self._xdotool("key", "--clearmodifiers", *keys)

    def type_text(self, text):
        self.step_done()
        self._xdotool("type", "--delay", "15", "--", text)

    def type_into(self, role, name, text, clear=True):
        """Focuses the field (through its accessible item, or in pointer mode by a click on it) and
        types as a keyboard user does."""
        field = self.find(role, name)
        if self.pointer is not None:
            self.pointer.focus(field)
        else:
            field.focus()
        wait_for(lambda: field.focused, 5, f"{field} to take keyboard focus")
        if clear:
            self.key("ctrl+a")
            self.key("BackSpace")
        self.type_text(text)
        return field

    def click(self, role, name, timeout=10.0, **kw):
        """Finds a showing item, then taps the middle of it with the pointer, as a sighted user does."""
        node = self.find(role, name, timeout, **kw)
        x, y, w, h = node.extents()
        self._xdotool("mousemove", str(x + w // 2), str(y + h // 2))
        self._xdotool("click", "1")
        self.rest_pointer()
        return node

    def rest_pointer(self):
        """Without a window manager, keys go to the window under the pointer."""
        x, y, w, h = self.window.extents()
        self._xdotool("mousemove", str(x + w // 2), str(y + 2))

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=30)

    def clipboard(self):
        """The text on the X clipboard, as another program would paste it."""
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env, capture_output=True,
                                timeout=10)
        return result.stdout.decode(errors="replace") if result.returncode == 0 else ""

    def pause(self, seconds):
        """Lets an animation finish before a screenshot; never a substitute for waiting on an item."""
        time.sleep(seconds)

    # -- recording ---------------------------------------------------------------------------
    def shot(self, label, settle=0.5):
        """Writes NN-label.png of the window into the journey's folder."""
        time.sleep(settle)
        self.step_done()
        self.step += 1
        safe = re.sub(r"[^A-Za-z0-9._-]+", "-", label).strip("-")
        path = os.path.join(self.out, f"{self.step:02d}-{safe}.png")
        box = None
        try:
            box = self.window.extents()
        except Exception:
            pass
        save_png(self.display.screen_file, path, box)
        print(f"  step {self.step:02d} {label} ({time.monotonic() - self.started:.1f} s)", flush=True)
        return path

    # -- files on disk -----------------------------------------------------------------------
    def gallery(self):
        """The gallery's index.json entries (empty when the file does not exist yet)."""
        path = os.path.join(self.paths.gallery, "index.json")
        if not os.path.exists(path):
            return []
        with open(path, "rb") as f:
            return json.loads(f.read() or b"[]")

    def picture_path(self, entry):
        return os.path.join(self.paths.gallery, entry.get("fileName") or entry["id"].upper() + ".png")

    def expect_gallery(self, count, favorites=None, timeout=10.0):
        """Waits until index.json lists `count` creations, each with a readable picture beside it,
        and no picture file that the index does not list. Returns the entries."""
        def settled():
            try:
                entries = self.gallery()
            except (OSError, ValueError):
                return None
            if len(entries) != count:
                return None
            if favorites is not None and sum(bool(e.get("isFavorite")) for e in entries) != favorites:
                return None
            return (entries,)  # truthy even when empty
        try:
            (entries,) = wait_for(settled, timeout, f"index.json to list {count} creations")
        except JourneyError:
            raise JourneyError(f"gallery on disk: expected {count} creations"
                               + (f", {favorites} favourite" if favorites is not None else "")
                               + f"; index.json holds {self._safe_gallery()}") from None
        listed = set()
        for entry in entries:
            path = self.picture_path(entry)
            listed.add(os.path.basename(path))
            # The photo a creation was made from, kept beside it for comparison, belongs to it too.
            listed.add(entry["id"].upper() + ".source.jpg")
            width, height = png_size(path)
            if width <= 0 or height <= 0:
                raise JourneyError(f"{path} is not a picture")
        if os.path.isdir(self.paths.gallery):
            strays = sorted(n for n in os.listdir(self.paths.gallery)
                            if n.lower().endswith((".png", ".jpg", ".jpeg")) and n not in listed)
            if strays:
                raise JourneyError(f"pictures in the gallery folder that index.json does not list: {strays}")
        return entries

    def _safe_gallery(self):
        try:
            return self.gallery()
        except Exception as error:
            return f"(unreadable: {error})"


def png_size(path):
    """(width, height) from a PNG's header; JourneyError when the file is missing or not a PNG."""
    try:
        with open(path, "rb") as f:
            head = f.read(24)
            size = os.fstat(f.fileno()).st_size
    except OSError as error:
        raise JourneyError(f"picture missing: {error}") from None
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR" or size < 64:
        raise JourneyError(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])
