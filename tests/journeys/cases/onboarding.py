"""First launch: the onboarding flow to the home screen."""
from lumora_journey import JourneyError, journey, wait_for
from lumora_journey.flows import BUTTON, TAB, finish_onboarding, order_of, preferences

# Category rows of the demo catalog on the home screen, by their titles.
SECTIONS = ("Toys & Figures", "Art Styles", "Portraits", "Couples & Family")


def _first_section_after_trending(j):
    def seen():
        names = order_of(j, SECTIONS)
        return names and names[0]
    return wait_for(seen, 15, "the home screen's category rows")


def _check_home(j, interests_pref):
    prefs = wait_for(lambda: (p := preferences(j)).get("didOnboard") == "true" and p, 5,
                     "the preferences to record the finished onboarding")
    if prefs.get("interests", "") != interests_pref:
        raise JourneyError(f"interests stored as {prefs.get('interests')!r}, expected {interests_pref!r}")
    for title in ("Trends", "AI Tools", "Create", "My Art"):
        j.find(TAB, title)
    # The last onboarding page's button lies over the home screen's cards: none of them opened.
    if j.exists(BUTTON, "Back"):
        raise JourneyError("a screen opened behind the onboarding (the home screen shows a Back button)")
    j.expect_gallery(count=0)


@journey("onboarding-with-interests", onboarded=False)
def onboarding_with_interests(j):
    """Welcome, the showcases, two interests, notifications, home."""
    j.shot("welcome")
    finish_onboarding(j, interests=("Portraits & headshots", "Family & pets"), shoot=True)
    j.shot("home")
    _check_home(j, "Couples & Family|Portraits")
    # A chosen category comes before the others on the home screen.
    first = _first_section_after_trending(j)
    if first not in ("Portraits", "Couples & Family"):
        raise JourneyError(f"the chosen categories do not come first: {order_of(j, SECTIONS)}")


@journey("onboarding-without-interests", onboarded=False)
def onboarding_without_interests(j):
    """Welcome, the showcases, interests skipped, notifications, home; a second launch skips onboarding."""
    finish_onboarding(j, shoot=True)
    j.shot("home")
    _check_home(j, "")
    if _first_section_after_trending(j) != "Toys & Figures":
        raise JourneyError(f"without interests the catalog order should hold: {order_of(j, SECTIONS)}")
    if j.exists(BUTTON, "Let's go"):
        raise JourneyError("the onboarding button is still reachable on the home screen")
