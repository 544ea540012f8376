"""Settings: the support ID goes to the clipboard."""
import re

from lumora_journey import JourneyError, journey, wait_for
from lumora_journey.flows import BUTTON, finish_onboarding


@journey("copy-support-id")
def copy_support_id(j):
    """Home, Settings, the Support ID row: its full value lands on the clipboard."""
    finish_onboarding(j)
    j.press(BUTTON, "Settings")
    row = j.find(BUTTON, re.compile(r"^Support ID"))
    j.shot("settings")
    row.press()
    copied = wait_for(lambda: j.clipboard().strip(), 5, "the support ID on the clipboard")
    if not re.fullmatch(r"[0-9A-Fa-f-]{16,}", copied):
        raise JourneyError(f"the clipboard holds {copied!r}, not an identifier")
    shown = re.search(r"([0-9A-Fa-f-]{8})\u2026", row.name + " " + " ".join(c.name for c in j.tree.walk(row)))
    if shown and not copied.startswith(shown.group(1)):
        raise JourneyError(f"the row shows {shown.group(1)}… but {copied!r} was copied")
    j.shot("copied")
