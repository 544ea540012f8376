"""Settings: the support ID goes to the clipboard."""
import re

from lumora_journey import JourneyError, journey, wait_for
from lumora_journey.flows import BUTTON, DIALOG, TAB, wait_for_home, preferences


@journey("copy-support-id")
def copy_support_id(j):
    """Home, Settings, the Support ID row: its full value lands on the clipboard."""
    wait_for_home(j)
    j.press(BUTTON, "Settings")
    row = j.find(BUTTON, re.compile(r"^Support ID"))
    j.shot("settings")
    row.press()
    copied = wait_for(lambda: j.clipboard().strip(), 5, "the support ID on the clipboard")
    # The identifier the app keeps in its preferences and sends with every generation.
    stored = preferences(j).get("device_id", "")
    if not re.fullmatch(r"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}", copied) or copied != stored:
        raise JourneyError(f"the clipboard holds {copied!r}; the app's device identifier is {stored!r}")
    notice = j.find(DIALOG, "Support ID copied.")
    j.shot("copied")
    j.press(BUTTON, "OK", root=notice)
    j.wait_gone(DIALOG, "Support ID copied.")
    j.press(BUTTON, "Done")
    j.find(TAB, "Trends")
