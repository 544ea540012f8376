"""One journey's world: a fresh home, an X display, the accessibility bus, a lumora-server and the app.

Everything lives in one throwaway folder and is torn down in reverse order. Processes are started
by this module and stopped by their own handles, never by name.
"""
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.request
import uuid

from .errors import JourneyError, SetupError


def wait_for(predicate, timeout, what, interval=0.1):
    """Calls predicate until it returns something truthy; raises JourneyError naming `what` on time-out."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise JourneyError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def _stop(process, grace=5.0):
    if process is None or process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(grace)


def _tail(path, lines=40):
    try:
        with open(path, "r", errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except OSError:
        return ""


class Paths:
    """The folders of one journey; `root` is removed at the end unless kept."""

    def __init__(self, source_dir, build_dir, out_dir):
        self.source = source_dir
        self.build = build_dir
        self.out = out_dir
        self.root = tempfile.mkdtemp(prefix="lumora-journey-")
        self.home = os.path.join(self.root, "home")
        self.config = os.path.join(self.home, ".config")
        self.data = os.path.join(self.home, ".local", "share")
        self.cache = os.path.join(self.home, ".cache")
        self.runtime = os.path.join(self.root, "run")
        self.pictures = os.path.join(self.home, "Pictures")
        self.frame_buffer = os.path.join(self.root, "fb")
        self.server_data = os.path.join(self.root, "server")
        for d in (self.config, self.data, self.cache, self.pictures, self.frame_buffer, self.server_data):
            os.makedirs(d, exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        os.chmod(self.runtime, 0o700)

    @property
    def gallery(self):
        return os.path.join(self.data, "Lumora", "Lumora", "gallery")

    @property
    def app(self):
        return os.path.join(self.build, "src", "lumora")

    @property
    def server(self):
        return os.path.join(self.build, "server", "lumora-server")


class Display:
    """Xvfb on a display number it picks itself, its screen mirrored into an XWD file."""

    def __init__(self, paths, width=600, height=900):
        self.paths = paths
        read_fd, write_fd = os.pipe()
        self.log = os.path.join(paths.out, "xvfb.log")
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
                 "-fbdir", paths.frame_buffer, "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_fd,), stdout=log, stderr=log, start_new_session=True)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip().isdigit():
            _stop(self.process)
            raise SetupError("Xvfb did not start:\n" + _tail(self.log))
        self.name = ":" + number.decode().strip()
        self.screen_file = os.path.join(paths.frame_buffer, "Xvfb_screen0")

    def close(self):
        _stop(self.process)


class AccessibilityBus:
    """The AT-SPI bus of the private D-Bus session; without it the journeys cannot see the app."""

    LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

    def __init__(self, env, out_dir):
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            raise SetupError("no D-Bus session: run the journeys through run.py (it uses dbus-run-session)")
        if not os.access(self.LAUNCHER, os.X_OK):
            raise SetupError(f"{self.LAUNCHER} is missing: install at-spi2-core (scripts/bootstrap)")
        self.log = os.path.join(out_dir, "at-spi.log")
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen([self.LAUNCHER, "--launch-immediately"], env=env,
                                            stdout=log, stderr=log, start_new_session=True)
        try:
            self.address = wait_for(self._address, 15, "the AT-SPI bus (org.a11y.Bus) to answer")
        except JourneyError as error:
            _stop(self.process)
            raise SetupError(f"the AT-SPI accessibility bus did not start, so the app cannot be driven: "
                               f"{error}\n{_tail(self.log)}") from None

    def _address(self):
        if self.process.poll() is not None:
            raise JourneyError(f"at-spi-bus-launcher exited with {self.process.returncode}:\n{_tail(self.log)}")
        from gi.repository import Gio, GLib
        try:
            bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
            reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                  GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NO_AUTO_START, 1000, None)
        except GLib.Error:
            return None
        address = reply.unpack()[0]
        path = re.search(r"path=([^,]+)", address)
        if path and not os.path.exists(path.group(1)):
            return None
        return address

    def close(self):
        _stop(self.process)


class Server:
    """A lumora-server seeded with the demo bundle; stop() and start() keep its port and data."""

    def __init__(self, paths, env, extra_args=()):
        self.paths = paths
        self.env = env
        self.extra_args = list(extra_args)
        self.port = 0
        self.process = None
        self.log = os.path.join(paths.out, "server.log")
        self.start(seed=True)

    def start(self, seed=False):
        if self.process is not None and self.process.poll() is None:
            raise JourneyError("lumora-server is already running")
        args = [self.paths.server, "serve", "--data", self.paths.server_data, "--port", str(self.port)] + self.extra_args
        if seed:
            args += ["--seed", os.path.join(self.paths.source, "resources", "demo-bundle.json")]
        out_path = os.path.join(self.paths.root, "server.out")
        with open(out_path, "wb") as out, open(self.log, "ab") as log:
            self.process = subprocess.Popen(args, env=self.env, stdout=out, stderr=log, start_new_session=True)

        def listening():
            if self.process.poll() is not None:
                raise SetupError(f"lumora-server exited with {self.process.returncode}:\n{_tail(self.log)}")
            match = re.search(r"^listening on [0-9.]+:(\d+)\s*$", _tail(out_path, 5), re.M)
            return match and int(match.group(1))
        port = wait_for(listening, 20, "lumora-server to listen")
        if self.port and port != self.port:
            raise SetupError(f"lumora-server came back on port {port}, not {self.port}")
        self.port = port

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}"

    def stop(self):
        _stop(self.process)

    def close(self):
        self.stop()

    def occupy(self, runs, prompt="a storm over the sea"):
        """Another user's text-to-image runs, sent at once from threads, so that the app's own run waits
        in the server's queue behind them. Returns the threads; join() them to wait for the runs."""
        with open(os.path.join(self.paths.source, "resources", "backend.json")) as f:
            config = json.load(f)

        def post(url, body, token=None):
            request = urllib.request.Request(url, json.dumps(body).encode(), {"Content-Type": "application/json"})
            if token:
                request.add_header("Authorization", f"Bearer {token}")
            with urllib.request.urlopen(request, timeout=120) as answer:
                return json.load(answer)

        signed_up = post(f"{self.url}/identitytoolkit.googleapis.com/v1/accounts:signUp?key={config['apiKey']}",
                         {"returnSecureToken": True})
        token = signed_up["idToken"]
        function = f"{self.url}/{config['projectId']}/{config['region']}/generate"
        device = str(uuid.uuid4()).upper()

        def run():
            try:
                post(function, {"data": {"deviceId": device, "mode": "text", "images": [], "prompt": prompt,
                                         "aspectRatio": "1:1"}}, token)
            except (OSError, ValueError):
                pass  # the load is what matters, not its pictures
        threads = [threading.Thread(target=run, daemon=True) for _ in range(runs)]
        for thread in threads:
            thread.start()
        return threads

    def generations(self):
        """The server's generations log, newest first, as `lumora-server generations --json` prints it."""
        result = subprocess.run([self.paths.server, "generations", "--data", self.paths.server_data, "--json"],
                                env=self.env, capture_output=True, timeout=30)
        if result.returncode != 0:
            raise JourneyError(f"lumora-server generations failed: {result.stderr.decode(errors='replace')}")
        return json.loads(result.stdout or b"[]")

    def write_backend_config(self, path):
        """The app's backend configuration with the bundled one's address replaced by this server's."""
        with open(os.path.join(self.paths.source, "resources", "backend.json")) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(text.replace("http://127.0.0.1:8790", self.url))
        return path


class App:
    """The real lumora executable on the journey's display and accessibility bus."""

    def __init__(self, paths, env, args=()):
        self.paths = paths
        self.env = env
        self.log = os.path.join(paths.out, "app.log")
        with open(self.log, "ab") as log:
            self.process = subprocess.Popen([paths.app, *args], env=env, stdout=log, stderr=log,
                                            start_new_session=True)

    def running(self):
        return self.process.poll() is None

    def log_tail(self, lines=40):
        return _tail(self.log, lines)

    def launch_again(self, *args, timeout=20):
        """A second launch (for example with a link); returns its exit code once it quits."""
        with open(self.log, "ab") as log:
            second = subprocess.Popen([self.paths.app, *args], env=self.env, stdout=log, stderr=log,
                                      start_new_session=True)
        try:
            return second.wait(timeout)
        except subprocess.TimeoutExpired:
            _stop(second)
            raise JourneyError(f"a second launch with {args} did not hand over and quit within {timeout} s")

    def close(self):
        _stop(self.process)


def child_environment(paths, display=None, backend_config=None, language="en"):
    """What the app and its helpers see: a fresh home, a language (English unless asked), the
    accessibility bridge always on."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("QT_", "LUMORA_", "XDG_", "LC_", "LANG", "WAYLAND", "DISPLAY"))}
    env.update({
        "HOME": paths.home,
        "XDG_CONFIG_HOME": paths.config,
        "XDG_DATA_HOME": paths.data,
        "XDG_CACHE_HOME": paths.cache,
        "XDG_RUNTIME_DIR": paths.runtime,
        "XDG_PICTURES_DIR": paths.pictures,
        "LANG": "C.UTF-8",
        "LANGUAGE": language,
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
        "NO_AT_BRIDGE": "0",
    })
    if os.geteuid() == 0:
        # The web engine refuses to start as root with its sandbox on (CI runs as root); the app then
        # falls back to the system browser, which is not what a user sees.
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    if display:
        env["DISPLAY"] = display
    if backend_config:
        env["LUMORA_BACKEND_CONFIG"] = backend_config
    return env


def copy_pictures(paths, names):
    """Places test pictures from tests/fixtures into the fresh ~/Pictures."""
    for name in names:
        shutil.copy(os.path.join(paths.source, "tests", "fixtures", name), os.path.join(paths.pictures, name))
