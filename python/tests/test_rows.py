"""Rows in and out: text outside GBK, NULLs, quotes, conditions as values, ordering."""

import pytest

import vnlservice

PUMPS = [
    {"Name": "O'Brien booster", "Flow": "12.5", "Stages": "3"},
    {"Name": "\U0001F600 一号泵", "Flow": None, "Stages": 2},
    {"Name": None, "Flow": 7.25, "Stages": None},
]


@pytest.fixture
def pumps(instance):
    for row in PUMPS:
        instance.add_row("Pump", row)
    instance.commit()
    return instance


def test_rows_come_back_as_written(pumps):
    with pumps.query("Pump") as rows:
        assert rows.columns == ("ID", "Name", "Flow", "Stages")
        assert len(rows) == 3
        assert list(rows) == [("1", "O'Brien booster", "12.5", "3"),
                              ("2", "\U0001F600 一号泵", None, "2"),
                              ("3", None, "7.25", None)]
        assert rows[-1] == rows[2]
        with pytest.raises(IndexError):
            rows[3]


def test_order_and_numeric_conditions(pumps):
    with pumps.query("Pump", where=[("Stages", ">=", "2")], order_by="Stages", descending=True) as rows:
        assert [row[1] for row in rows] == ["O'Brien booster", "\U0001F600 一号泵"]
    with pumps.query("Pump", where=[("Flow", ">", 7), ("Stages", "<", "3")]) as rows:
        assert [row[0] for row in rows] == []
    with pumps.query("Pump", where=[("Flow", ">", 7), ("Stages", "<=", "3")]) as rows:
        assert [row[0] for row in rows] == ["1"]
    with pumps.query("Pump", where=[("Name", "like", "%\U0001F600%")]) as rows:
        assert [row[0] for row in rows] == ["2"]


@pytest.mark.parametrize("value", [
    "x' OR '1'='1",
    "'; DROP TABLE Pump; --",
    "O'Brien booster' OR 1=1 --",
    "\" OR \"\"=\"",
])
def test_condition_values_never_become_sql(pumps, value):
    with pumps.query("Pump", where=[("Name", "=", value)]) as rows:
        assert len(rows) == 0
    with pumps.query("Pump") as rows:
        assert len(rows) == 3


def test_a_quoted_value_matches_itself(pumps):
    with pumps.query("Pump", where=[("Name", "=", "O'Brien booster")]) as rows:
        assert [row[0] for row in rows] == ["1"]


@pytest.mark.parametrize("call, code, named", [
    (lambda i: i.query("Pump", where=[("Name", "; DROP", "x")]), vnlservice.E_ARGUMENT, None),
    (lambda i: i.query("Pump", where=[("Name", "=", None)]), vnlservice.E_ARGUMENT, None),
    (lambda i: i.query("Pump", where=[("Nope", "=", "x")]), vnlservice.REFUSED, "Nope"),
    (lambda i: i.query("Nowhere"), vnlservice.REFUSED, "Nowhere"),
    (lambda i: i.query("Pump", order_by="Nope"), vnlservice.REFUSED, "Nope"),
    (lambda i: i.add_row("Pump", {"Nope": "1"}), vnlservice.REFUSED, "Nope"),
    (lambda i: i.add_row("Nowhere", {"Name": "1"}), vnlservice.REFUSED, "Nowhere"),
    (lambda i: i.add_row("Pump", {"Curve": "1"}), vnlservice.REFUSED, "Curve"),
    (lambda i: i.write_blob("Pump", "Name", 1, [1.0]), vnlservice.REFUSED, "Name"),
])
def test_refusals_carry_code_and_message(pumps, call, code, named):
    with pytest.raises(vnlservice.VnlError) as raised:
        call(pumps)
    assert raised.value.code == code
    assert isinstance(raised.value.message, str) and raised.value.message
    if named:
        assert named in raised.value.message
    with pumps.query("Pump") as rows:
        assert len(rows) == 3


def test_values_the_c_text_cannot_carry_are_refused_before_the_call(instance):
    with pytest.raises(ValueError):
        instance.add_row("Pump", {"Name": "a\0b"})
    with pytest.raises(TypeError):
        instance.add_row("Pump", {"Name": b"bytes"})
    with pytest.raises(TypeError):
        instance.add_row("Pump", {"Stages": True})
