"""Each test runs in a fresh working folder (the catalogue is ./VNLConfig.vnl there).

The library comes from VNLSERVICE_LIBRARY when the test command sets it, as
it does with the freshly built one.
"""

import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import vnlservice  # noqa: E402


@pytest.fixture(autouse=True)
def working_folder(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    return tmp_path


@pytest.fixture
def service():
    with vnlservice.Service() as made:
        yield made


@pytest.fixture
def catalogue(service):
    """A catalogue with version 1 of PumpStation, locked: the table Pump of every readable kind and a blob."""
    with service.open_catalogue() as made:
        model_id, version = made.add_model("PumpStation", description="pumps of one station", type=1)
        assert version == 1
        pump = made.add_table(model_id, "Pump")
        for name, kind in (("Name", vnlservice.TEXT), ("Flow", vnlservice.REAL), ("Stages", vnlservice.INTEGER),
                           ("Curve", vnlservice.BLOB)):
            made.add_column(pump, name, kind, max_length=64)
        made.lock_version(model_id)
        made.pump_table_id = pump
        yield made


@pytest.fixture
def instance(catalogue):
    with catalogue.create_instance("PumpStation", 1, "pump_station.db") as made:
        yield made
