import "browse"

// See browse/OnboardingTour.qml.
OnboardingTour {}
