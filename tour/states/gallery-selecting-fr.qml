import "browse"

// See browse/GalleryTour.qml.
GalleryTour { mode: "selecting" }
