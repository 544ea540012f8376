import "browse"

// The root gate when this build is below the remote minimum.
BrowseRoot {}
