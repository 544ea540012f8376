import "browse"

// See browse/HomeTour.qml.
HomeTour {}
