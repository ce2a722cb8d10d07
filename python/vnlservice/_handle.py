"""What every object over a library handle shares: checked calls, closing, context management."""

import ctypes

from . import _native
from ._text import decode
from .errors import VnlError


def check(code):
    """Raises VnlError with the calling thread's last message unless code is 0."""
    if code != 0:
        raise VnlError(code, decode(_native.library().vnl_last_message()) or "")


def make(function, *arguments):
    """Calls a function that makes a handle into its last argument; returns the handle."""
    out = ctypes.c_void_p()
    check(function(*arguments, ctypes.byref(out)))
    return out.value


class Handle:
    """Owns one library handle, freed by close(), by leaving a with block, or when collected.

    The library keeps what a handle depends on alive itself, so handles may be
    closed in any order.
    """

    _free_name = None  # the vnl_*_free function of the kind

    def __init__(self, handle):
        self._handle = handle

    def _live(self):
        if self._handle is None:
            raise ValueError("%s is closed" % type(self).__name__)
        return self._handle

    @property
    def closed(self):
        return self._handle is None

    def close(self):
        handle, self._handle = self._handle, None
        if handle is not None:
            getattr(_native.library(), self._free_name)(handle)

    def __enter__(self):
        self._live()
        return self

    def __exit__(self, *exc_info):
        self.close()

    def __del__(self):
        # During interpreter shutdown the module's globals may be gone already.
        try:
            self.close()
        except Exception:
            pass
