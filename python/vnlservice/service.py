"""The entry object: catalogues and instance files are opened from it."""

from . import _native
from ._handle import Handle, make
from ._text import encode_path
from .catalogue import Catalogue
from .instance import Instance


class Service(Handle):
    """The library's service; its catalogues and instances keep it alive, whatever is closed first."""

    _free_name = "vnl_service_free"

    def __init__(self):
        super().__init__(make(_native.library().vnl_service_create))

    def open_catalogue(self):
        """The catalogue ./VNLConfig.vnl of the working folder; its tables are made when it is new."""
        return Catalogue(make(_native.library().vnl_catalogue_open, self._live()))

    def open_instance(self, path):
        """An existing instance file, its metadata loaded; a missing file is refused, nothing is created."""
        return Instance(make(_native.library().vnl_instance_open, self._live(), encode_path(path)))
