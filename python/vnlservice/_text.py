"""Text crossing the C interface: UTF-8 both ways.

Bytes that are not UTF-8 (a cell written by other means) come out as
surrogate escapes and go back in as the same bytes, so nothing read is lost.
"""

import os

_ERRORS = "surrogateescape"


def encode(text, what):
    """UTF-8 bytes of a str for the library; None stays None (NULL)."""
    if text is None:
        return None
    if not isinstance(text, str):
        raise TypeError("%s must be str, not %s" % (what, type(text).__name__))
    if "\0" in text:
        raise ValueError("%s holds a NUL character, which C text cannot carry" % what)
    return text.encode("utf-8", _ERRORS)


def encode_value(value, what):
    """A cell or condition value: str as it is, int and float as their decimal text, None as NULL."""
    if isinstance(value, bool):
        raise TypeError("%s must be str, int, float or None, not bool" % what)
    if isinstance(value, (int, float)):
        value = repr(value) if isinstance(value, float) else str(value)
    elif value is not None and not isinstance(value, str):
        raise TypeError("%s must be str, int, float or None, not %s" % (what, type(value).__name__))
    return encode(value, what)


def encode_path(path):
    return encode(os.fsdecode(os.fspath(path)), "path")


def decode(data):
    """str of the library's UTF-8 bytes; None (NULL) stays None."""
    if data is None:
        return None
    return data.decode("utf-8", _ERRORS)
