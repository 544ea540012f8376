"""Journeys on the real Lumora app, driven through the accessibility tree and the keyboard."""
from .errors import JourneyError
from .journey import Journey, journey
from .session import wait_for

__all__ = ["Journey", "JourneyError", "journey", "wait_for"]
