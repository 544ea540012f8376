import "browse"

// See browse/EmptyHomeTour.qml.
EmptyHomeTour {}
