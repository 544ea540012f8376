import "browse"

// The gallery tab without creations.
BrowseRoot {}
