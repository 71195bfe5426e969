"""exec with a PyQt6 parent: the dialog is transient for the host's window,
driven offscreen as a user drives it (typing into the value box, pressing
OK or Cancel)."""

from PyQt6.QtCore import Qt, QTimer
from PyQt6.QtTest import QTest
from PyQt6.QtWidgets import QApplication, QComboBox, QDialog, QPushButton, QWidget

import movrel
from movrel import Condition, Field, FieldType, Operation

FIRST_VALUE_BOX = "id4107"
OK, CANCEL = "id1", "id2"


def when_the_dialog_is_up(what):
    """Runs what(dialog) from the dialog's own event loop once it shows."""
    timer = QTimer()
    timer.setInterval(10)

    def poll():
        dialog = QApplication.activeModalWidget()
        if isinstance(dialog, QDialog) and dialog.isVisible():
            timer.stop()
            what(dialog)

    timer.timeout.connect(poll)
    timer.start()
    return timer


def type_into_first_value(dialog, text):
    box = dialog.findChild(QComboBox, FIRST_VALUE_BOX)
    box.lineEdit().selectAll()
    QTest.keyClicks(box.lineEdit(), text)


def selection():
    s = movrel.Selection()
    s.fields = [Field("Country", FieldType.String, 20, ["USA", "CAN"])]
    s.conditions = [Condition("Country", Operation.Equal, ["USA"])]
    return s


def test_ok_gives_true_and_the_edited_conditions_with_a_pyqt_parent(app):
    host = QWidget()
    host.setWindowTitle("Report")
    host.resize(400, 300)
    host.show()
    seen = {}

    def drive(dialog):
        seen["parent"] = dialog.parentWidget()
        seen["transient"] = dialog.windowHandle().transientParent() == host.windowHandle()
        type_into_first_value(dialog, "CAN")
        QTest.mouseClick(dialog.findChild(QPushButton, OK), Qt.MouseButton.LeftButton)

    s = selection()
    timer = when_the_dialog_is_up(drive)
    assert s.exec(host) is True
    assert seen["parent"] is host
    assert seen["transient"]
    assert s.conditions == [Condition("Country", Operation.Equal, ["CAN"])]
    assert s.formula() == '{Country} = "CAN"'
    del timer


def test_cancel_gives_false_and_keeps_the_conditions(app):
    seen = {}

    def drive(dialog):
        seen["parent"] = dialog.parentWidget()
        type_into_first_value(dialog, "CAN")
        QTest.mouseClick(dialog.findChild(QPushButton, CANCEL), Qt.MouseButton.LeftButton)

    s = selection()
    timer = when_the_dialog_is_up(drive)
    assert s.exec() is False
    assert seen["parent"] is None
    assert s.conditions == [Condition("Country", Operation.Equal, ["USA"])]
    del timer


def test_a_parent_that_is_no_widget_is_a_type_error(app):
    import pytest

    with pytest.raises(TypeError):
        selection().exec(parent="window")
