"""VNLService for Python: the library's C interface through ctypes, no compiler needed.

    import vnlservice
    with vnlservice.Service() as service, service.open_catalogue() as catalogue:
        model_id, version = catalogue.add_model("PumpStation")
        ...

Text is str both ways (UTF-8 inside), NULL is None, rows are tuples, and a
failed call raises VnlError(code, message). An object is used by one thread
at a time; threads may each use their own. The library is loaded on first
use from the file VNLSERVICE_LIBRARY names, else from this package's folder,
else through the system loader.
"""

from ._native import LIBRARY_VARIABLE, library_path
from .catalogue import BLOB, INTEGER, REAL, TEXT, Catalogue
from .errors import E_ARGUMENT, E_EXCEPTION, E_MEMORY, REFUSED, VnlError
from .instance import Instance
from .rows import Rows
from .service import Service

__version__ = "0.1.0"


def api_version():
    """The C interface's version of the loaded library as (major, minor)."""
    from . import _native
    version = _native.library().vnl_api_version()
    return version >> 16, version & 0xFFFF


__all__ = ["Service", "Catalogue", "Instance", "Rows", "VnlError", "api_version", "library_path",
           "LIBRARY_VARIABLE", "INTEGER", "TEXT", "REAL", "BLOB", "E_ARGUMENT", "E_EXCEPTION", "E_MEMORY",
           "REFUSED"]
