#!/usr/bin/python3
"""Runs journeys on the real app: python3 tests/journeys/run.py [--build DIR] [--out DIR] [--keep] [--pointer] [NAME ...]

Each journey runs in its own private D-Bus session (dbus-run-session) with its own X display,
accessibility bus, lumora-server and fresh home folder. Screenshots land in OUT/NAME/NN-step.png
(OUT defaults to BUILD/journeys; OUT/NAME.pointer in pointer mode, where every press is a real click at
the item's place on screen and a click on a cover must leave what lies beneath it). --list prints the
journeys. Exit status: 0 when every journey
passed or failed only where it is marked as expected to, 77 when all that ran were such marks
(CTest shows a skip), 1 otherwise.
"""
import argparse
import glob
import importlib.util
import os
import subprocess
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
SKIPPED = 77
sys.path.insert(0, HERE)

from lumora_journey.journey import JOURNEYS, Journey  # noqa: E402
from lumora_journey.errors import JourneyError, SetupError  # noqa: E402


def load_cases():
    for path in sorted(glob.glob(os.path.join(HERE, "cases", "*.py"))):
        name = "cases_" + os.path.splitext(os.path.basename(path))[0]
        spec = importlib.util.spec_from_file_location(name, path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)


def out_name(name, args):
    return name + ".pointer" if args.pointer else name


def run_inside(name, args):
    """One journey, in the D-Bus session this process was started in."""
    entry = JOURNEYS[name]
    try:
        with Journey(name, SOURCE, args.build, args.out, entry["pictures"], entry["onboarded"], args.keep,
                     entry["server_args"], pointer=args.pointer, web_view=entry["web_view"],
                     language=entry["language"]) as j:
            entry["fn"](j)
    except Exception as error:
        detail = str(error) if isinstance(error, JourneyError) else traceback.format_exc()
        if entry["expected_failure"] and not isinstance(error, SetupError):
            print(f"journey {name}: expected to fail ({entry['expected_failure']}); it did:\n{detail}")
            return SKIPPED
        print(f"journey {name} FAILED:\n{detail}", file=sys.stderr)
        print(f"  screenshots and logs: {os.path.join(args.out, out_name(name, args))}", file=sys.stderr)
        return 1
    if entry["expected_failure"]:
        print(f"journey {name}: passes although marked as expected to fail ({entry['expected_failure']}); "
              "remove the mark")
    return 0


def run_one(name, args):
    """Starts the journey in a fresh private D-Bus session; returns (status, seconds)."""
    command = ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), "--inside",
               "--build", args.build, "--out", args.out] + (["--keep"] if args.keep else []) + \
        (["--pointer"] if args.pointer else []) + [name]
    started = time.monotonic()
    try:
        status = subprocess.run(command, timeout=args.timeout).returncode
    except FileNotFoundError:
        print("dbus-run-session is missing: install dbus-daemon (scripts/bootstrap)", file=sys.stderr)
        status = 1
    except subprocess.TimeoutExpired:
        print(f"journey {name} FAILED: still running after {args.timeout} s", file=sys.stderr)
        status = 1
    return status, time.monotonic() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("names", nargs="*", help="journeys to run (all when none is named)")
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"), help="the build folder")
    parser.add_argument("--out", help="where screenshots go (default BUILD/journeys)")
    parser.add_argument("--keep", action="store_true", help="keep each journey's home and server data")
    parser.add_argument("--list", action="store_true", help="print the journeys' names")
    parser.add_argument("--pointer", action="store_true",
                        help="press with real pointer clicks where the items show, not the accessibility action")
    parser.add_argument("--timeout", type=int, default=240, help="seconds one journey may take")
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    args.out = os.path.abspath(args.out or os.path.join(args.build, "journeys"))

    load_cases()
    if args.list:
        print("\n".join(JOURNEYS))
        return 0
    unknown = [n for n in args.names if n not in JOURNEYS]
    if unknown:
        print(f"no journey named {', '.join(unknown)}; there are: {', '.join(JOURNEYS)}", file=sys.stderr)
        return 2
    if args.inside:
        return run_inside(args.names[0], args)

    if sys.executable != "/usr/bin/python3" and not os.environ.get("LUMORA_JOURNEY_ANY_PYTHON"):
        # Debian's pyatspi lives in the system interpreter's packages only.
        os.execv("/usr/bin/python3", ["/usr/bin/python3", os.path.abspath(__file__)] + sys.argv[1:])
    names = args.names or list(JOURNEYS)
    results = []
    for name in names:
        print(f"journey {name}", flush=True)
        status, seconds = run_one(name, args)
        results.append((name, status, seconds))
    width = max(len(n) for n in names)
    print("\njourney".ljust(width + 3) + "result   seconds")
    for name, status, seconds in results:
        word = {0: "passed", SKIPPED: "skipped"}.get(status, "FAILED")
        print(f"{name.ljust(width + 2)}{word:9}{seconds:6.1f}")
    print(f"screenshots: {args.out}/<journey>/")
    if any(status not in (0, SKIPPED) for _, status, _ in results):
        return 1
    return SKIPPED if all(status == SKIPPED for _, status, _ in results) else 0


if __name__ == "__main__":
    sys.exit(main())
