"""Finding, loading and declaring the library's C interface (include/VarnelSpace/vnl.h).

The library is looked for, in this order: the file that the environment
variable VNLSERVICE_LIBRARY names; the library in this package's own folder;
the system loader's search (LD_LIBRARY_PATH, the loader cache, PATH on
Windows). It is loaded on first use, so importing the package needs no library.
"""

import ctypes
import os
import sys
import threading

LIBRARY_VARIABLE = "VNLSERVICE_LIBRARY"
# The C interface's major version this package speaks; minors only add.
API_VERSION_MAJOR = 1

if sys.platform == "win32":
    LIBRARY_NAMES = ("VNLService.dll",)
elif sys.platform == "darwin":
    LIBRARY_NAMES = ("libVNLService.dylib",)
else:
    LIBRARY_NAMES = ("libVNLService.so", "libVNLService.so.0")


class Model(ctypes.Structure):
    _fields_ = [("struct_size", ctypes.c_size_t), ("name", ctypes.c_char_p),
                ("display_name", ctypes.c_char_p), ("description", ctypes.c_char_p),
                ("type", ctypes.c_int)]


class Table(ctypes.Structure):
    _fields_ = [("struct_size", ctypes.c_size_t), ("model_id", ctypes.c_int), ("name", ctypes.c_char_p),
                ("inner_name", ctypes.c_char_p), ("display_name", ctypes.c_char_p),
                ("add_version", ctypes.c_int)]


class Column(ctypes.Structure):
    _fields_ = [("struct_size", ctypes.c_size_t), ("table_id", ctypes.c_int), ("name", ctypes.c_char_p),
                ("inner_name", ctypes.c_char_p), ("data_type", ctypes.c_int), ("max_length", ctypes.c_int),
                ("add_version", ctypes.c_int)]


class Condition(ctypes.Structure):
    _fields_ = [("column", ctypes.c_char_p), ("operation", ctypes.c_char_p), ("value", ctypes.c_char_p)]


_handle = ctypes.c_void_p
_handle_out = ctypes.POINTER(ctypes.c_void_p)
_int = ctypes.c_int
_int_out = ctypes.POINTER(ctypes.c_int)
_text = ctypes.c_char_p
_texts = ctypes.POINTER(ctypes.c_char_p)

# name: (result type, argument types), as vnl.h declares them
_PROTOTYPES = {
    "vnl_api_version": (_int, ()),
    "vnl_last_message": (_text, ()),
    "vnl_service_create": (_int, (_handle_out,)),
    "vnl_service_free": (None, (_handle,)),
    "vnl_catalogue_open": (_int, (_handle, _handle_out)),
    "vnl_catalogue_free": (None, (_handle,)),
    "vnl_catalogue_add_model": (_int, (_handle, ctypes.POINTER(Model), _int_out, _int_out)),
    "vnl_catalogue_lock_version": (_int, (_handle, _int)),
    "vnl_catalogue_add_table": (_int, (_handle, ctypes.POINTER(Table), _int_out)),
    "vnl_catalogue_link_table": (_int, (_handle, _int, _int)),
    "vnl_catalogue_add_column": (_int, (_handle, ctypes.POINTER(Column), _int_out)),
    "vnl_instance_create": (_int, (_handle, _text, _int, _text, _handle_out)),
    "vnl_instance_open": (_int, (_handle, _text, _handle_out)),
    "vnl_instance_free": (None, (_handle,)),
    "vnl_instance_version": (_int, (_handle, _int_out)),
    "vnl_instance_add_row": (_int, (_handle, _text, _int, _texts, _texts)),
    "vnl_instance_commit": (_int, (_handle,)),
    "vnl_instance_upgrade": (_int, (_handle, _int)),
    "vnl_instance_query": (_int, (_handle, _text, ctypes.POINTER(Condition), _int, _text, _int, _handle_out)),
    "vnl_rows_count": (_int, (_handle,)),
    "vnl_rows_column_count": (_int, (_handle,)),
    "vnl_rows_column_name": (_text, (_handle, _int)),
    "vnl_rows_value": (_text, (_handle, _int, _int)),
    "vnl_rows_free": (None, (_handle,)),
    "vnl_instance_write_blob": (_int, (_handle, _text, _text, ctypes.c_int64, ctypes.POINTER(ctypes.c_double),
                                       ctypes.c_size_t)),
    "vnl_instance_read_blob": (_int, (_handle, _text, _text, ctypes.c_int64, _handle_out)),
    "vnl_blob_data": (ctypes.POINTER(ctypes.c_double), (_handle,)),
    "vnl_blob_count": (ctypes.c_size_t, (_handle,)),
    "vnl_blob_free": (None, (_handle,)),
}


def _load(path):
    # A full path loads that file; a bare name asks the system loader.
    mode = 0 if sys.platform == "win32" else os.RTLD_LOCAL
    return ctypes.CDLL(path, mode=mode)


def find_and_load():
    """Loads the library in the documented order; returns (library, where it came from)."""
    named = os.environ.get(LIBRARY_VARIABLE)
    if named:
        try:
            return _load(named), named
        except OSError as error:
            raise OSError("%s names %r, which does not load: %s" % (LIBRARY_VARIABLE, named, error)) from None
    own_folder = os.path.dirname(os.path.abspath(__file__))
    for name in LIBRARY_NAMES:
        candidate = os.path.join(own_folder, name)
        if os.path.isfile(candidate):
            return _load(candidate), candidate
    failures = []
    for name in LIBRARY_NAMES:
        try:
            return _load(name), name
        except OSError as error:
            failures.append(str(error))
    raise OSError("the VNLService library was not found: set %s to its path, put it beside the package (%s) "
                  "or on the system loader's path (%s)" % (LIBRARY_VARIABLE, own_folder, "; ".join(failures)))


def declare(library):
    for name, (result, arguments) in _PROTOTYPES.items():
        function = getattr(library, name)
        function.restype = result
        function.argtypes = arguments
    version = library.vnl_api_version()
    if version >> 16 != API_VERSION_MAJOR:
        raise OSError("the VNLService library speaks C interface %d.%d; this package needs %d.x"
                      % (version >> 16, version & 0xFFFF, API_VERSION_MAJOR))


_lock = threading.Lock()
_library = None
_library_path = None


def library():
    """The loaded library, loading and declaring it on first use."""
    global _library, _library_path
    if _library is None:
        with _lock:
            if _library is None:
                loaded, where = find_and_load()
                declare(loaded)
                _library_path = where
                _library = loaded
    return _library


def library_path():
    """Where the library was loaded from: a path, or the name the system loader resolved."""
    library()
    return _library_path
