"""Links: lumora://template/ID given to a second launch opens in the running app."""
from lumora_journey import JourneyError, journey
from lumora_journey.flows import BUTTON, RADIO, wait_for_home


@journey("template-link")
def template_link(j):
    """With the app on its home screen, a second launch with lumora://template/anime opens Anime there."""
    wait_for_home(j)
    j.shot("home")
    code = j.app.launch_again("lumora://template/anime")
    if code != 0:
        raise JourneyError(f"the second launch exited with {code} instead of handing the link over")
    if not j.app.running():
        raise JourneyError("the running app quit when the link arrived")
    # The template's own options say which one opened (its title is not exposed as text).
    for option in ("Shonen", "Ghibli-like", "Chibi"):
        j.find(RADIO, option, timeout=10)
    j.find(BUTTON, "Your photo")
    j.find(BUTTON, "Add a photo")
    j.shot("template-opened")
