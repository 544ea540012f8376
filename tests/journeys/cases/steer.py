"""Steering a run: Cancel while it waits, Try Again after a failure, Again for another variation."""
import json
import os
import re

from lumora_journey import JourneyError, journey, wait_for
from lumora_journey.flows import (BUTTON, create_while_server_is_down, open_tab, preferences, type_prompt,
                                  wait_for_home, wait_for_result)

PROMPT = "a red bicycle next to a yellow wall"


@journey("cancel-generation", server_args=["--generation-workers", "1"])
def cancel_generation(j):
    """Create while the server is busy with another user's runs, Cancel in the overlay: back on Create with
    the prompt kept, nothing filed, and the server logs the run as cancelled."""
    wait_for_home(j)
    open_tab(j, "Create")
    type_prompt(j, PROMPT)
    # With one worker the app's run queues behind these, so the overlay stays up long enough to answer.
    load = j.server.occupy(runs=6)
    j.press(BUTTON, "Create", where=lambda b: b.enabled)
    cancel = j.find(BUTTON, "Cancel", timeout=15)
    j.shot("generating")
    cancel.press()
    j.wait_gone(BUTTON, "Cancel", timeout=10)
    field = j.find("text", re.compile(r"^Describe"))
    if field.text() != PROMPT:
        raise JourneyError(f"the prompt reads {field.text()!r} after Cancel, expected it kept")
    j.find(BUTTON, "Create", where=lambda b: b.enabled)
    j.shot("cancelled")
    for thread in load:
        thread.join(120)
    # The server got to the app's run after the others: it must not have been made and filed after all.
    j.expect_gallery(count=0)

    device = preferences(j).get("device_id", "")
    mine = wait_for(lambda: [g for g in j.server.generations() if g.get("deviceId") == device] or None, 20,
                    "the server to log the app's run")
    if [(g["status"], g["mode"]) for g in mine] != [("CANCELLED", "text")]:
        raise JourneyError(f"the server logs the app's runs as {mine}, expected one cancelled text to image")


@journey("try-again-and-again")
def try_again_and_again(j):
    """A run fails while the server is down; once it is back, Try Again makes it; Again makes another."""
    wait_for_home(j)
    dialog = create_while_server_is_down(j, PROMPT)
    j.find(BUTTON, "Try Again", root=dialog)
    j.shot("failure-dialog")
    j.server.start()
    j.press(BUTTON, "Try Again", root=dialog)
    wait_for_result(j)
    j.shot("result")
    first = j.expect_gallery(count=1)[0]
    # The attempt that never got an answer leaves the run journal once its retry succeeded.
    journal = os.path.join(j.paths.data, "Lumora", "Lumora", "generation-journal.json")

    def journal_entries():
        if not os.path.exists(journal):
            return []
        with open(journal, "rb") as f:
            data = json.loads(f.read() or b"[]")
        return data.get("entries", data) if isinstance(data, dict) else data
    wait_for(lambda: not journal_entries(), 10, "the run journal to be empty after the retry")
    j.press(BUTTON, "Again")
    entries = j.expect_gallery(count=2, timeout=60)
    wait_for_result(j)
    j.shot("again")
    second = next(e for e in entries if e["id"] != first["id"])
    with open(j.picture_path(first), "rb") as a, open(j.picture_path(second), "rb") as b:
        if a.read() == b.read():
            raise JourneyError("Again made the same picture instead of another variation")
