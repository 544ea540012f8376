import "browse"

// The root gate during maintenance.
BrowseRoot {}
