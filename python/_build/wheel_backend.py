"""Builds the pure-Python wheel and source archive of vnlservice (the build hooks pip calls).

The name, summary and Python requirement come from pyproject.toml, the
version from vnlservice/__init__.py, the files from vnlservice/*.py.
"""

import base64
import hashlib
import io
import os
import re
import tarfile
import zipfile

try:
    import tomllib
except ImportError:  # before Python 3.11
    import tomli as tomllib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PACKAGE = "vnlservice"


def _project():
    with open(os.path.join(ROOT, "pyproject.toml"), "rb") as file:
        project = tomllib.load(file)["project"]
    with open(os.path.join(ROOT, PACKAGE, "__init__.py"), encoding="utf-8") as file:
        project["version"] = re.search(r'^__version__ = "([^"]+)"', file.read(), re.M).group(1)
    return project


def _metadata(project):
    return ("Metadata-Version: 2.1\nName: %s\nVersion: %s\nSummary: %s\nRequires-Python: %s\n"
            % (project["name"], project["version"], project["description"], project["requires-python"]))


def _sources():
    folder = os.path.join(ROOT, PACKAGE)
    return sorted(PACKAGE + "/" + name for name in os.listdir(folder) if name.endswith(".py"))


def _record_line(path, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return "%s,sha256=%s,%d\n" % (path, digest, len(data))


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    project = _project()
    dist_info = "%s-%s.dist-info" % (PACKAGE, project["version"])
    wheel_name = "%s-%s-py3-none-any.whl" % (PACKAGE, project["version"])
    files = [(path, open(os.path.join(ROOT, path), "rb").read()) for path in _sources()]
    files.append((dist_info + "/METADATA", _metadata(project).encode()))
    files.append((dist_info + "/WHEEL", b"Wheel-Version: 1.0\nGenerator: wheel_backend\n"
                                        b"Root-Is-Purelib: true\nTag: py3-none-any\n"))
    record = "".join(_record_line(path, data) for path, data in files) + dist_info + "/RECORD,,\n"
    files.append((dist_info + "/RECORD", record.encode()))
    with zipfile.ZipFile(os.path.join(wheel_directory, wheel_name), "w", zipfile.ZIP_DEFLATED) as wheel:
        for path, data in files:
            wheel.writestr(path, data)
    return wheel_name


def build_sdist(sdist_directory, config_settings=None):
    project = _project()
    base = "%s-%s" % (PACKAGE, project["version"])
    paths = ["pyproject.toml", "_build/wheel_backend.py"] + _sources()
    with tarfile.open(os.path.join(sdist_directory, base + ".tar.gz"), "w:gz") as archive:
        for path in paths:
            archive.add(os.path.join(ROOT, path), arcname=base + "/" + path)
        info = tarfile.TarInfo(base + "/PKG-INFO")
        metadata = _metadata(project).encode()
        info.size = len(metadata)
        archive.addfile(info, io.BytesIO(metadata))
    return base + ".tar.gz"
