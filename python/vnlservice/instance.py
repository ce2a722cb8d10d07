"""An instance file: rows, queries, blob cells and the upgrade to a later version."""

import ctypes

from . import _native
from ._handle import Handle, check, make
from ._text import encode, encode_value
from .rows import Rows


class Instance(Handle):
    _free_name = "vnl_instance_free"

    @property
    def version(self):
        """The model version the file follows now."""
        version = ctypes.c_int()
        check(_native.library().vnl_instance_version(self._live(), ctypes.byref(version)))
        return version.value

    def add_row(self, table, values):
        """Queues one new row: a mapping of column inner names to values (None is NULL). commit() writes it."""
        items = list(values.items())
        columns = (ctypes.c_char_p * len(items))(*(encode(column, "column") for column, _ in items))
        cells = (ctypes.c_char_p * len(items))(*(encode_value(value, "value of %s" % column)
                                                 for column, value in items))
        check(_native.library().vnl_instance_add_row(self._live(), encode(table, "table"), len(items),
                                                     columns, cells))

    def commit(self):
        """Writes the queued rows in one transaction."""
        check(_native.library().vnl_instance_commit(self._live()))

    def upgrade(self, version):
        check(_native.library().vnl_instance_upgrade(self._live(), version))

    def query(self, table, where=(), order_by=None, descending=False):
        """Every column of the table's rows (ID first, blob columns left out) as Rows.

        where: (column, operation, value) triples joined with AND; the value is
        compared as a value, never read as SQL.
        """
        triples = list(where)
        conditions = (_native.Condition * len(triples))(
            *(_native.Condition(encode(column, "column"), encode(operation, "operation"),
                                encode_value(value, "value of %s" % column))
              for column, operation, value in triples))
        return Rows(make(_native.library().vnl_instance_query, self._live(), encode(table, "table"), conditions,
                         len(triples), encode(order_by, "order_by"), 1 if descending else 0))

    def write_blob(self, table, column, row_id, values):
        """Stores a sequence of floats in the blob cell of a row."""
        numbers = list(values)
        array = (ctypes.c_double * len(numbers))(*numbers)
        check(_native.library().vnl_instance_write_blob(self._live(), encode(table, "table"),
                                                        encode(column, "column"), row_id, array, len(numbers)))

    def read_blob(self, table, column, row_id):
        """The floats stored in the blob cell of a row, as a list."""
        library = _native.library()
        blob = make(library.vnl_instance_read_blob, self._live(), encode(table, "table"), encode(column, "column"),
                    row_id)
        try:
            return library.vnl_blob_data(blob)[:library.vnl_blob_count(blob)]
        finally:
            library.vnl_blob_free(blob)
