"""The catalogue: models, versions, tables and columns, and instance files made from them."""

import ctypes

from . import _native
from ._handle import Handle, check, make
from ._text import encode, encode_path
from .instance import Instance

# Column kinds (data_type): 4 and 5 are kinds stored as blobs as well.
INTEGER = 1
TEXT = 2
REAL = 3
BLOB = 6


class Catalogue(Handle):
    _free_name = "vnl_catalogue_free"

    def add_model(self, name, display_name="", description="", type=0):
        """Adds a model, or the next version of one of that name; returns (model_id, version)."""
        model = _native.Model(ctypes.sizeof(_native.Model), encode(name, "name"),
                              encode(display_name, "display_name"), encode(description, "description"), type)
        model_id, version = ctypes.c_int(), ctypes.c_int()
        check(_native.library().vnl_catalogue_add_model(self._live(), ctypes.byref(model), ctypes.byref(model_id),
                                                        ctypes.byref(version)))
        return model_id.value, version.value

    def lock_version(self, model_id):
        check(_native.library().vnl_catalogue_lock_version(self._live(), model_id))

    def add_table(self, model_id, name, inner_name=None, display_name="", add_version=1):
        """Adds a table to a model version; inner_name (its SQL name) defaults to name. Returns its id."""
        table = _native.Table(ctypes.sizeof(_native.Table), model_id, encode(name, "name"),
                              encode(name if inner_name is None else inner_name, "inner_name"),
                              encode(display_name, "display_name"), add_version)
        table_id = ctypes.c_int()
        check(_native.library().vnl_catalogue_add_table(self._live(), ctypes.byref(table), ctypes.byref(table_id)))
        return table_id.value

    def link_table(self, table_id, model_id):
        """Takes an existing table into another version of its model."""
        check(_native.library().vnl_catalogue_link_table(self._live(), table_id, model_id))

    def add_column(self, table_id, name, data_type, inner_name=None, max_length=256, add_version=1):
        """Adds a column of a kind (INTEGER, TEXT, REAL, BLOB); inner_name defaults to name. Returns its id."""
        column = _native.Column(ctypes.sizeof(_native.Column), table_id, encode(name, "name"),
                                encode(name if inner_name is None else inner_name, "inner_name"),
                                data_type, max_length, add_version)
        column_id = ctypes.c_int()
        check(_native.library().vnl_catalogue_add_column(self._live(), ctypes.byref(column),
                                                         ctypes.byref(column_id)))
        return column_id.value

    def create_instance(self, model, version, path):
        """Creates the instance file at path from a model version and opens it."""
        return Instance(make(_native.library().vnl_instance_create, self._live(), encode(model, "model"),
                             version, encode_path(path)))
