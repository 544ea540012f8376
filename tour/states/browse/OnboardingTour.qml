import QtQuick
import Lumora

// Every page of the first-run onboarding, each comparison after its demonstration.
BrowseRoot {
    id: page
    property var tourSteps: ["1-welcome", "2-action-figure", "3-anime", "4-superhero", "5-restore", "6-pet",
                             "7-headshot", "8-interests", "9-notifications"]
    // The comparison's demonstration takes 2.8 s; the shot shows it settled.
    property int tourSettleMs: 3400

    function tourStep(name) {
        const onboarding = find("onboardingCover").item
        const step = parseInt(name) - 1
        if (step === onboarding.model.interestsPage && onboarding.model.interests.length === 0) {
            onboarding.model.toggleInterest("Portraits")
            onboarding.model.toggleInterest("Art Styles")
        }
        onboarding.model.step = step
    }
}
