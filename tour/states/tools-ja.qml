import "browse"

// The tools tab with the catalog's photo tools.
BrowseRoot {}
