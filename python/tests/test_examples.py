"""The examples in examples/python run: filter_sqlite.py on its preset
conditions, viewer.py drawing its window offscreen and driven through the
dialog as a user drives it."""

import importlib.util
import os
import sqlite3
import subprocess
import sys

from PyQt6.QtCore import Qt
from PyQt6.QtGui import QImage
from PyQt6.QtTest import QTest
from PyQt6.QtWidgets import QPushButton

import movrel
from movrel import Condition, Operation
from test_dialog import OK, type_into_first_value, when_the_dialog_is_up

EXAMPLES = os.path.join(os.environ["MOVREL_EXAMPLES_DIR"], "python")
ORDERS = os.environ["MOVREL_SAMPLE_DATABASE"]


def run(script, *arguments):
    result = subprocess.run(
        [sys.executable, os.path.join(EXAMPLES, script), *arguments], capture_output=True, text=True, timeout=120
    )
    assert result.returncode == 0, result.stderr
    return result.stdout.splitlines()


def count(where, params=()):
    with sqlite3.connect(ORDERS) as db:
        return db.execute("SELECT count(*) FROM orders WHERE " + where, params).fetchone()[0]


def test_filter_sqlite_prints_the_rows_of_its_conditions():
    formula, *rows = run("filter_sqlite.py", ORDERS, "--no-dialog")
    assert formula == '{Country} IN  [ "USA","CAN" ]  AND {Amount} > 950.000000'
    assert len(rows) == 5
    for row in rows:
        order, country, amount = row.split()
        assert country in ("USA", "CAN") and float(amount) > 950
        assert count("OrderID = ? AND Country = ?", (int(order), country)) == 1


def test_viewer_draws_its_window(tmp_path):
    picture = tmp_path / "viewer.png"
    [kept] = run("viewer.py", ORDERS, "orders", "--screenshot", str(picture))
    assert int(kept) == count("Country IN ('USA', 'CAN') AND Amount BETWEEN 500 AND 900")
    image = QImage(str(picture))
    assert image.width() >= 600 and image.height() >= 300


def test_viewer_filters_by_what_the_user_picks(app):
    found = importlib.util.spec_from_file_location("movrel_viewer_example", os.path.join(EXAMPLES, "viewer.py"))
    viewer = importlib.util.module_from_spec(found)
    found.loader.exec_module(viewer)
    db = sqlite3.connect(ORDERS)
    movrel.install_sqlite_functions(db)
    window = viewer.Viewer(db, "orders")
    assert window.kept == count("1")
    window.selection.conditions = [Condition("Country", Operation.Equal, ["USA"])]
    window.show()

    def drive(dialog):
        type_into_first_value(dialog, "can")
        QTest.mouseClick(dialog.findChild(QPushButton, OK), Qt.MouseButton.LeftButton)

    timer = when_the_dialog_is_up(drive)
    window.choose()
    del timer
    assert window.kept == count("Country = 'CAN'") > 0
    assert window.rows.rowCount() == min(window.kept, viewer.ROW_LIMIT)
    window.close()
    db.close()
