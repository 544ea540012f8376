class JourneyError(AssertionError):
    """A step did not see what a user would have seen; the message says what was awaited."""


class SetupError(JourneyError):
    """The journey's world could not be built (display, accessibility bus, server, binaries): always a
    failure, even for a journey that is marked as expected to fail."""
