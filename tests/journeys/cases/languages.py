"""The app in Arabic (mirrored) and in Japanese: onboarding, text to image, the gallery."""
import re

from lumora_journey import JourneyError, journey, wait_for
from lumora_journey.flows import (BUTTON, CHECK_BOX, ONBOARDING_PAGES_BEFORE_INTERESTS, RADIO, TAB, gallery_cells,
                                  preferences)

# What a user of each language reads on the controls the journey uses.
TEXTS = {
    "ar": {
        "lets_go": "لنبدأ", "continue": "متابعة", "skip": "تخطي", "notifications": "تفعيل الإشعارات",
        "interest": "أنماط فنية", "interest_pref": "Art Styles",
        "tabs": ("الصيحات", "أدوات الذكاء الاصطناعي", "إنشاء", "أعمالي"),
        "prompt_field": re.compile(r"^صِف ما تريد"), "style": "أنمي", "create": "إنشاء",
        "favorite": re.compile(r"^(مفضلة|تم الحفظ)$"), "back": "رجوع",
        # A card of the demo catalog, titled by its Arabic localisation.
        "card": "لحظة بولارويد",
    },
    "ja": {
        "lets_go": "はじめる", "continue": "続ける", "skip": "スキップ", "notifications": "通知をオンにする",
        "interest": "アートスタイル", "interest_pref": "Art Styles",
        "tabs": ("トレンド", "AI ツール", "作成", "マイアート"),
        "prompt_field": re.compile(r"^見たいもの"), "style": "アニメ", "create": "作成",
        "favorite": re.compile(r"^(お気に入り|保存済み)$"), "back": "戻る",
        "card": "ポラロイドの思い出",
    },
}
# Typed in another script than the app's: the prompt shows and is sent as it was written.
PROMPT = "a lighthouse on a cliff at dusk"


def _onboard(j, t):
    """Welcome, the showcases, one interest, notifications, home, all through the accessible names."""
    j.press(BUTTON, t["lets_go"], timeout=20)
    j.shot("showcase")
    button = j.find(BUTTON, t["continue"])
    for _ in range(ONBOARDING_PAGES_BEFORE_INTERESTS):
        if button.name != t["continue"]:
            break
        button.press()
        j.pause(0.3)
    wait_for(lambda: button.name == t["skip"], 5, "the interests page (its button reads Skip)")
    box = j.find(CHECK_BOX, t["interest"])
    box.press()
    wait_for(lambda: box.checked, 5, f"{box} to be checked")
    wait_for(lambda: button.name == t["continue"], 5, "the interests page's button to read Continue")
    j.shot("interests")
    button.press()
    wait_for(lambda: button.name == t["notifications"], 5, "the notifications page")
    button.press()
    j.find(TAB, t["tabs"][0], timeout=20)
    j.wait_gone(BUTTON, t["notifications"], timeout=10)
    prefs = wait_for(lambda: (p := preferences(j)).get("didOnboard") == "true" and p, 5,
                     "the preferences to record the finished onboarding")
    # The stored interest is the category's id, whatever the language.
    if prefs.get("interests", "") != t["interest_pref"]:
        raise JourneyError(f"interests stored as {prefs.get('interests')!r}, expected {t['interest_pref']!r}")


def _tab_lefts(j, t):
    return [j.find(TAB, title).extents()[0] for title in t["tabs"]]


def _create_and_find_in_gallery(j, t, on_result=lambda: None):
    # The Create tab through the pointer: its hit area is where it is drawn, mirrored or not.
    tab = j.click(TAB, t["tabs"][2])
    wait_for(lambda: tab.selected or tab.checked, 5, "the Create tab to be selected")
    field = j.type_into("text", t["prompt_field"], PROMPT)
    wait_for(lambda: field.text() == PROMPT, 5, f"the prompt to read {PROMPT!r}")
    option = j.press(RADIO, t["style"])
    wait_for(lambda: option.checked, 5, f"{option} to be checked")
    j.shot("prompt-typed")
    j.press(BUTTON, t["create"], where=lambda b: b.enabled)
    j.find(BUTTON, t["favorite"], timeout=60)
    j.shot("result")
    on_result()
    j.expect_gallery(count=1, favorites=0)
    art = j.press(TAB, t["tabs"][3])
    wait_for(lambda: art.selected or art.checked, 5, "the My Art tab to be selected")
    cells = wait_for(lambda: gallery_cells(j), 10, "a cell in the gallery")
    if len(cells) != 1:
        raise JourneyError(f"the gallery shows {len(cells)} cells for one creation")
    j.shot("gallery")


@journey("arabic", onboarded=False, language="ar")
def arabic(j):
    """In Arabic the app is mirrored: onboarding, text to image with a Latin prompt, the gallery."""
    t = TEXTS["ar"]
    _onboard(j, t)
    j.find(None, t["card"], timeout=20)
    j.shot("home")
    # Mirrored: the first tab is on the right, the last on the left.
    lefts = _tab_lefts(j, t)
    if lefts != sorted(lefts, reverse=True):
        raise JourneyError(f"the tabs do not run from the right: their left edges are {lefts}")

    def back_on_the_right():
        back = j.find(BUTTON, t["back"])
        x, _, w, _ = back.extents()
        wx, _, ww, _ = j.window.extents()
        if x + w / 2 < wx + ww / 2:
            raise JourneyError(f"Back is on the left half of the window (x={x}, width={w}, window {wx}+{ww})")

    _create_and_find_in_gallery(j, t, back_on_the_right)


@journey("japanese", onboarded=False, language="ja")
def japanese(j):
    """In Japanese: onboarding, text to image with a Latin prompt, the gallery; left to right."""
    t = TEXTS["ja"]
    _onboard(j, t)
    j.find(None, t["card"], timeout=20)
    j.shot("home")
    lefts = _tab_lefts(j, t)
    if lefts != sorted(lefts):
        raise JourneyError(f"the tabs do not run from the left: their left edges are {lefts}")
    _create_and_find_in_gallery(j, t)
