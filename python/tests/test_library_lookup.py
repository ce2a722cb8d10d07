"""The library is found through VNLSERVICE_LIBRARY, then the package's own folder, then the system loader.

Each case runs a fresh interpreter, since a process loads the library once.
"""

import os
import shutil
import subprocess
import sys

import pytest

import vnlservice

PACKAGE = os.path.dirname(vnlservice.__file__)
BUILT = os.environ.get(vnlservice.LIBRARY_VARIABLE)
pytestmark = pytest.mark.skipif(not BUILT, reason="VNLSERVICE_LIBRARY names no built library")


def run(package_parent, variable=None, loader_path=""):
    environment = {key: value for key, value in os.environ.items()
                   if key not in (vnlservice.LIBRARY_VARIABLE, "LD_LIBRARY_PATH")}
    if variable is not None:
        environment[vnlservice.LIBRARY_VARIABLE] = variable
    environment["LD_LIBRARY_PATH"] = loader_path
    environment["PYTHONPATH"] = str(package_parent)
    environment["PYTHONDONTWRITEBYTECODE"] = "1"
    return subprocess.run([sys.executable, "-c", "import vnlservice; print(vnlservice.library_path())"],
                          env=environment, capture_output=True, text=True)


@pytest.fixture
def package_copy(tmp_path):
    shutil.copytree(PACKAGE, tmp_path / "site" / "vnlservice", ignore=shutil.ignore_patterns("__pycache__"))
    return tmp_path / "site"


def test_the_variable_comes_first(package_copy):
    shutil.copy(BUILT, package_copy / "vnlservice" / os.path.basename(BUILT))
    found = run(package_copy, variable=BUILT)
    assert found.returncode == 0, found.stderr
    assert found.stdout.strip() == BUILT


def test_a_variable_naming_nothing_fails_and_says_so(package_copy, tmp_path):
    shutil.copy(BUILT, package_copy / "vnlservice" / os.path.basename(BUILT))
    missing = str(tmp_path / "nowhere" / "libVNLService.so")
    found = run(package_copy, variable=missing)
    assert found.returncode != 0
    assert vnlservice.LIBRARY_VARIABLE in found.stderr and missing in found.stderr


def test_then_the_package_folder(package_copy):
    beside = package_copy / "vnlservice" / vnlservice._native.LIBRARY_NAMES[0]
    shutil.copy(BUILT, beside)
    found = run(package_copy, loader_path=os.path.dirname(BUILT))
    assert found.returncode == 0, found.stderr
    assert found.stdout.strip() == str(beside)


def test_then_the_system_loader(package_copy):
    found = run(package_copy, loader_path=os.path.dirname(BUILT))
    assert found.returncode == 0, found.stderr
    assert found.stdout.strip() in vnlservice._native.LIBRARY_NAMES
    nowhere = run(package_copy)
    assert nowhere.returncode != 0 and "was not found" in nowhere.stderr
