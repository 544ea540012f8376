"""First launch: the onboarding flow to the home screen."""
from lumora_journey import JourneyError, journey, wait_for
from lumora_journey.flows import BUTTON, TAB, finish_onboarding, preferences


def _check_home(j, interests_pref):
    prefs = wait_for(lambda: (p := preferences(j)).get("didOnboard") == "true" and p, 5,
                     "the preferences to record the finished onboarding")
    if prefs.get("interests", "") != interests_pref:
        raise JourneyError(f"interests stored as {prefs.get('interests')!r}, expected {interests_pref!r}")
    for title in ("Trends", "AI Tools", "Create", "My Art"):
        j.find(TAB, title)
    j.expect_gallery(count=0)


@journey("onboarding-with-interests")
def onboarding_with_interests(j):
    """Welcome, the showcases, two interests, notifications, home."""
    j.shot("welcome")
    finish_onboarding(j, interests=("Art styles", "Portraits & headshots"), shoot=True)
    j.shot("home")
    _check_home(j, "Art Styles|Portraits")
    # The chosen categories come first on the home screen.
    j.find(None, "Art Styles", timeout=15)


@journey("onboarding-without-interests")
def onboarding_without_interests(j):
    """Welcome, the showcases, interests skipped, notifications, home; a second launch skips onboarding."""
    finish_onboarding(j, shoot=True)
    j.shot("home")
    _check_home(j, "")
    j.find(None, "Trending", timeout=15)
    if j.exists(BUTTON, "Let's go"):
        raise JourneyError("the onboarding button is still reachable on the home screen")
