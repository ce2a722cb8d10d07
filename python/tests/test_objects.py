"""Opening, closing, blobs, versions and upgrades."""

import math
import os

import pytest

import vnlservice


def test_blob_cells_round_trip(instance):
    instance.add_row("Pump", {"Name": "with curve"})
    instance.commit()
    curve = [0.0, 1.5, -2.25, 1e300, -0.0, 5e-324]
    instance.write_blob("Pump", "Curve", 1, curve)
    back = instance.read_blob("Pump", "Curve", 1)
    assert back == curve
    assert math.copysign(1.0, back[4]) == -1.0
    instance.write_blob("Pump", "Curve", 1, [])
    assert instance.read_blob("Pump", "Curve", 1) == []


def test_upgrade_to_a_version_with_a_new_column_and_table(service, catalogue, instance):
    model_id, version = catalogue.add_model("PumpStation", type=1)
    assert version == 2
    catalogue.link_table(catalogue.pump_table_id, model_id)
    catalogue.add_column(catalogue.pump_table_id, "Head", vnlservice.REAL, add_version=2)
    valve = catalogue.add_table(model_id, "Valve", add_version=2)
    catalogue.add_column(valve, "Tag", vnlservice.TEXT, add_version=2)
    catalogue.lock_version(model_id)
    assert instance.version == 1
    instance.upgrade(2)
    assert instance.version == 2
    instance.add_row("Valve", {"Tag": "V-1"})
    instance.commit()
    with service.open_instance("pump_station.db") as reopened:
        assert reopened.version == 2
        with reopened.query("Pump") as rows:
            assert rows.columns[-1] == "Head"
        with reopened.query("Valve") as rows:
            assert list(rows) == [("1", "V-1")]


def test_a_missing_instance_file_is_refused_and_not_made(service, working_folder):
    with pytest.raises(vnlservice.VnlError) as raised:
        service.open_instance("missing.db")
    assert raised.value.code != 0
    assert not (working_folder / "missing.db").exists()


def test_paths_outside_ascii(catalogue, working_folder):
    with catalogue.create_instance("PumpStation", 1, working_folder / "泵站 \U0001F600.db") as made:
        assert made.version == 1
    assert "泵站 \U0001F600.db" in os.listdir(working_folder)


def test_handles_close_in_any_order(working_folder):
    service = vnlservice.Service()
    catalogue = service.open_catalogue()
    model_id, _ = catalogue.add_model("Solo")
    table = catalogue.add_table(model_id, "Item")
    catalogue.add_column(table, "Label", vnlservice.TEXT)
    catalogue.lock_version(model_id)
    instance = catalogue.create_instance("Solo", 1, "solo.db")
    service.close()
    catalogue.close()
    instance.add_row("Item", {"Label": "after the service closed"})
    instance.commit()
    rows = instance.query("Item")
    instance.close()
    assert list(rows) == [("1", "after the service closed")]
    rows.close()
    rows.close()
    with pytest.raises(ValueError):
        len(rows)
    with pytest.raises(ValueError):
        instance.commit()

