"""The rows a query returned."""

from . import _native
from ._handle import Handle
from ._text import decode


class Rows(Handle):
    """Rows of one query, each a tuple of str (None for NULL), in the order of `columns`.

    The values stay in the library until read; `len`, indexing and iteration read them.
    """

    _free_name = "vnl_rows_free"

    def __init__(self, handle):
        super().__init__(handle)
        library = _native.library()
        self._count = library.vnl_rows_count(handle)
        self.columns = tuple(decode(library.vnl_rows_column_name(handle, column))
                             for column in range(library.vnl_rows_column_count(handle)))

    def __len__(self):
        self._live()
        return self._count

    def __getitem__(self, row):
        handle = self._live()
        if not isinstance(row, int):
            raise TypeError("row index must be int")
        if row < 0:
            row += self._count
        if not 0 <= row < self._count:
            raise IndexError("row %d of %d" % (row, self._count))
        value = _native.library().vnl_rows_value
        return tuple(decode(value(handle, row, column)) for column in range(len(self.columns)))

    def __iter__(self):
        for row in range(len(self)):
            yield self[row]
