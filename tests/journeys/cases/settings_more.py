"""Settings: interests changed after the onboarding re-order the home screen; legal pages open in the app."""
from lumora_journey import JourneyError, journey, wait_for
from lumora_journey.flows import BUTTON, CHECK_BOX, DIALOG, TAB, order_of, preferences, wait_for_home

# Category rows of the demo catalog on the home screen, by their titles.
SECTIONS = ("Toys & Figures", "Art Styles", "Portraits", "Couples & Family")


def _first_section(j):
    return wait_for(lambda: order_of(j, SECTIONS), 15, "the home screen's category rows")[0]


@journey("interests-in-settings")
def interests_in_settings(j):
    """Settings, Interests, Portraits, Save: the home screen puts portraits first at once."""
    wait_for_home(j)
    if _first_section(j) != "Toys & Figures":
        raise JourneyError("without interests the catalog order should hold")
    j.press(BUTTON, "Settings")
    j.press(BUTTON, "Interests")
    editor = j.find(DIALOG, "Interests")
    box = j.find(CHECK_BOX, "Portraits & headshots", root=editor)
    box.press()
    wait_for(lambda: box.checked, 5, "Portraits & headshots to be checked")
    j.shot("interests")
    j.press(BUTTON, "Save", root=editor)
    j.wait_gone(DIALOG, "Interests")
    wait_for(lambda: preferences(j).get("interests") == "Portraits", 5, "the preferences to keep the choice")
    j.press(BUTTON, "Done")
    j.find(TAB, "Trends")
    wait_for(lambda: _first_section(j) == "Portraits", 10, "portraits to come first on the home screen")
    j.shot("home-reordered")


@journey("legal-page")
def legal_page(j):
    """Settings, Terms of Use: the operator's page opens in a sheet inside the app, Done closes it."""
    wait_for_home(j)
    j.press(BUTTON, "Settings")
    j.press(BUTTON, "Terms of Use")
    page = j.find(DIALOG, "Terms of Use", timeout=30)
    j.shot("terms")
    j.press(BUTTON, "Done", root=page)
    j.wait_gone(DIALOG, "Terms of Use")
    j.find(BUTTON, "Privacy Policy")
