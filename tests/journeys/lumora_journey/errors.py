class JourneyError(AssertionError):
    """A step did not see what a user would have seen; the message says what was awaited."""
