"""The selection dialog as a screen reader on Linux meets it: through AT-SPI.

Starts `quarrin` over a small scenario, finds the dialog on the
accessibility bus, reads its tree (names and roles), and drives it with
keys (synthesised by the accessibility registry) and AT-SPI actions while
it listens to the events a screen reader listens to: the tab that lost and
the tab that gained the selection, tabs and value-list entries that come
and go, and where the focus is.

Run it under testing/with-accessibility-bus.sh (Xvfb, a private session
bus with the accessibility bus, Qt's AT-SPI bridge on):

    testing/with-accessibility-bus.sh python3 dialog_over_atspi.py QUARRIN

Every wait has a deadline; none of them is an assertion by itself.
"""

import json
import os
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The action's name has no undeprecated getter in the bindings of this
# at-spi2 release.
warnings.filterwarnings("ignore", "Atspi.Action.get_action_name is deprecated", DeprecationWarning)

QUARRIN = None
DEADLINE = 60.0  # seconds; generous for a busy two-core machine

SCENARIO = {
    "fields": [
        {"name": "Country", "type": 12, "size": 20, "values": ["USA", "CAN", "MEX"]},
        {"name": "Quantity", "type": 5, "values": [1, 5, 10]},
        {"name": "Amount", "type": 8, "values": [9.99, 120.5]},
        {"name": "Shipped", "type": 10, "values": ["2004-01-31"]},
    ],
    "ranges": [
        {"field": "Country", "operation": 10, "values": ["CAN", "USA"]},
        {"field": "Quantity", "operation": 2, "values": ["5"]},
        {"field": "Amount", "operation": 8, "values": ["1", "200"]},
    ],
}

CTRL = 1 << 2  # the X Control modifier mask
KEY_TAB, KEY_DOWN, KEY_RETURN, KEY_ESCAPE, KEY_SPACE = 0xFF09, 0xFF54, 0xFF0D, 0xFF1B, 0x20


def pump(seconds=0.02):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def wait_for(what, condition, deadline=DEADLINE):
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        pump()
        result = condition()
        if result:
            return result
    raise AssertionError("gave up waiting for " + what)


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def role(node):
    return node.get_role_name()


def has_state(node, state):
    return node.get_state_set().contains(state)


class Heard:
    """An event as a screen reader takes it in, with what it said then."""

    def __init__(self, event):
        self.type = event.type
        self.detail1 = event.detail1
        try:
            self.source_name = event.source.get_name()
            self.source_role = role(event.source)
        except GLib.Error:
            self.source_name, self.source_role = None, None
        self.child_name = None
        if isinstance(event.any_data, Atspi.Accessible):
            try:
                self.child_name = event.any_data.get_name()
            except GLib.Error:
                pass

    def __repr__(self):
        return "%s(%s) %s %r child %r" % (self.type, self.detail1, self.source_role, self.source_name, self.child_name)


class DialogOverAtspi(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.heard = []
        cls.listener = Atspi.EventListener.new(lambda event: cls.heard.append(Heard(event)))
        for kind in ("object:state-changed:selected", "object:state-changed:focused",
                     "object:children-changed", "focus:"):
            cls.listener.register(kind)
        cls.work = tempfile.TemporaryDirectory(dir=os.environ.get("TMPDIR"))
        scenario = os.path.join(cls.work.name, "scenario.json")
        with open(scenario, "w", encoding="utf-8") as out:
            json.dump(SCENARIO, out)
        environment = dict(os.environ, MOVREL_REGISTRY=os.path.join(cls.work.name, "registry.json"),
                           TMPDIR=cls.work.name)
        cls.host = subprocess.Popen([QUARRIN, scenario], env=environment,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        cls.app = wait_for("quarrin on the accessibility bus", cls.find_application)
        cls.dialog = wait_for("the selection dialog", lambda: cls.window_named("Quarrin "))
        wait_for("the dialog's first focus", lambda: cls.focused_in(cls.dialog))

    @classmethod
    def tearDownClass(cls):
        if cls.host.poll() is None:
            cls.host.kill()
            cls.host.communicate()
        cls.listener.deregister("object:state-changed:selected")
        cls.work.cleanup()

    @classmethod
    def find_application(cls):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == cls.host.pid:
                return app
        if cls.host.poll() is not None:
            raise AssertionError("quarrin ended: " + cls.host.stderr.read())
        return None

    @classmethod
    def window_named(cls, name):
        for i in range(cls.app.get_child_count()):
            window = cls.app.get_child_at_index(i)
            if window is not None and window.get_name() == name and has_state(window, Atspi.StateType.SHOWING):
                return window
        return None

    @staticmethod
    def focused_in(window):
        return [node for node in walk(window) if has_state(node, Atspi.StateType.FOCUSED)]

    # ---- helpers -----------------------------------------------------------------

    def find(self, window, role_name, name):
        for node in walk(window):
            if role(node) == role_name and node.get_name() == name:
                return node
        self.fail("no %s %r in %r" % (role_name, name, window.get_name()))

    def strip(self):
        return self.find(self.dialog, "page tab list", "Conditions")

    def tab_names(self):
        strip = self.strip()
        return [strip.get_child_at_index(i).get_name() for i in range(strip.get_child_count())
                if role(strip.get_child_at_index(i)) == "page tab"]

    def press(self, node):
        names = [node.get_action_name(i) for i in range(node.get_n_actions())]
        self.assertIn("Press", names)
        node.do_action(names.index("Press"))

    def keys(self, keysym, modifiers=0):
        if modifiers:
            Atspi.generate_keyboard_event(modifiers, None, Atspi.KeySynthType.LOCKMODIFIERS)
        Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)
        if modifiers:
            Atspi.generate_keyboard_event(modifiers, None, Atspi.KeySynthType.UNLOCKMODIFIERS)

    def type_text(self, text):
        Atspi.generate_keyboard_event(0, text, Atspi.KeySynthType.STRING)

    def heard_since(self, start, kind):
        return [h for h in self.heard[start:] if h.type == kind]

    def wait_heard(self, what, start, match):
        return wait_for(what, lambda: [h for h in self.heard[start:] if match(h)])

    def expect_one_focused_control(self, window):
        """Only the control with the focus says so, with at most its own part
        (the current entry of a list, the edit of a combo box)."""
        focused = self.focused_in(window)
        self.assertTrue(focused, "nothing focused in %r" % window.get_name())
        controls = [node for node in focused
                    if not any(other is not node and node.get_parent() == other for other in focused)]
        # A part's parent is focused too: whatever is left is a control.
        self.assertEqual(len(controls), 1, [(role(n), n.get_name()) for n in focused])
        return controls[0]

    # ---- the tests, in the order a user goes ------------------------------------------

    def test_1_names_and_roles(self):
        condition = self.find(self.dialog, "combo box", "Condition")
        self.find(self.dialog, "combo box", "Value")
        self.find(self.dialog, "combo box", "Upper value")
        values = self.find(self.dialog, "list", "Values")
        self.assertEqual([values.get_child_at_index(i).get_name() for i in range(values.get_child_count())],
                         ["CAN", "USA"])
        # The operator list's contents are not its name: its entry "is one of" is.
        self.assertNotIn(condition.get_name(), ["is one of"])
        self.assertEqual(self.tab_names(), ["Country", "Quantity", "Amount", "<New>"])
        buttons = [node.get_name() for node in walk(self.dialog) if role(node) == "push button"]
        for name in ("Delete value", "Delete condition", "Add", "New...", "OK", "Cancel", "Browse Data..."):
            self.assertIn(name, buttons)
        self.assertNotIn("Delete", buttons)
        self.assertEqual(len(buttons), len(set(buttons)), buttons)
        self.assertEqual(role(self.expect_one_focused_control(self.dialog)), "combo box")

    def test_2_ctrl_tab_announces_the_deselected_and_the_selected_tab(self):
        start = len(self.heard)
        self.keys(KEY_TAB, CTRL)
        self.wait_heard("Quantity selected", start, lambda h: h.type == "object:state-changed:selected"
                        and h.detail1 == 1 and h.source_name == "Quantity")
        tabs = [(h.source_name, h.detail1) for h in self.heard_since(start, "object:state-changed:selected")
                if h.source_role == "page tab"]
        self.assertIn(("Country", 0), tabs)
        self.assertLess(tabs.index(("Country", 0)), tabs.index(("Quantity", 1)))
        self.assertTrue(has_state(self.find(self.strip(), "page tab", "Quantity"), Atspi.StateType.SELECTED))
        self.assertFalse(has_state(self.find(self.strip(), "page tab", "Country"), Atspi.StateType.SELECTED))

    def test_3_deleting_a_condition_announces_the_changed_tab_list(self):
        start = len(self.heard)
        self.press(self.find(self.dialog, "push button", "Delete condition"))
        self.wait_heard("a tab removed", start, lambda h: h.type == "object:children-changed:remove"
                        and h.source_name == "Conditions")
        wait_for("Quantity's tab gone", lambda: self.tab_names() == ["Country", "Amount", "<New>"])
        self.wait_heard("Amount selected", start, lambda h: h.type == "object:state-changed:selected"
                        and h.detail1 == 1 and h.source_name == "Amount")

    def test_4_the_fields_picker_opens_on_its_list(self):
        start = len(self.heard)
        new = self.find(self.dialog, "push button", "New...")
        self.assertTrue(new.grab_focus())
        wait_for("New... focused", lambda: has_state(new, Atspi.StateType.FOCUSED))
        self.keys(KEY_SPACE)
        picker = wait_for("the Fields picker", lambda: self.window_named("Fields"))
        self.wait_heard("the first field focused", start, lambda h: h.type == "focus:"
                        and h.source_role == "list item" and h.source_name == "Country")
        focus = self.expect_one_focused_control(picker)
        self.assertEqual((role(focus), focus.get_name()), ("list", "Fields"))
        self.assertEqual([n.get_name() for n in self.focused_in(self.dialog)], [],
                         "the dialog below keeps no focused control")
        self.assertTrue(has_state(self.find(picker, "list item", "Country"), Atspi.StateType.SELECTED))
        start = len(self.heard)
        self.keys(KEY_DOWN)
        self.wait_heard("Down moves to the next field", start, lambda h: h.type == "focus:"
                        and h.source_name == "Quantity")
        self.keys(KEY_DOWN)
        self.keys(KEY_DOWN)
        self.wait_heard("Shipped", start, lambda h: h.type == "focus:" and h.source_name == "Shipped")
        start = len(self.heard)
        self.keys(KEY_RETURN)
        self.wait_heard("Shipped's tab added", start, lambda h: h.type == "object:children-changed:add"
                        and h.source_name == "Conditions" and h.child_name == "Shipped")
        self.wait_heard("Shipped selected", start, lambda h: h.type == "object:state-changed:selected"
                        and h.detail1 == 1 and h.source_name == "Shipped")
        wait_for("the new tab", lambda: self.tab_names() == ["Country", "Amount", "Shipped", "<New>"])

    def test_5_add_and_delete_announce_the_changed_value_list(self):
        self.press(self.find(self.strip(), "page tab", "Country"))
        values = wait_for("Country's value list", lambda: [n for n in walk(self.dialog) if role(n) == "list"
                                                           and n.get_name() == "Values"
                                                           and has_state(n, Atspi.StateType.SHOWING)])[0]
        box = self.find(self.dialog, "combo box", "Value")
        self.assertTrue(box.grab_focus())
        wait_for("the value box focused", lambda: has_state(box, Atspi.StateType.FOCUSED))
        self.type_text("BRA")
        add = self.find(self.dialog, "push button", "Add")
        wait_for("Add enabled", lambda: has_state(add, Atspi.StateType.ENABLED))
        start = len(self.heard)
        self.press(add)
        self.wait_heard("BRA added", start, lambda h: h.type == "object:children-changed:add"
                        and h.source_name == "Values" and h.child_name == "BRA")
        names = lambda: [values.get_child_at_index(i).get_name() for i in range(values.get_child_count())]
        wait_for("BRA listed", lambda: names() == ["BRA", "CAN", "USA"])
        # Into the list with Tab, as a user goes, and down to its second entry.
        for _ in range(10):
            if has_state(values, Atspi.StateType.FOCUSED):
                break
            self.keys(KEY_TAB)
            pump(0.2)
        wait_for("the value list focused", lambda: has_state(values, Atspi.StateType.FOCUSED))
        self.keys(KEY_DOWN)
        wait_for("CAN selected", lambda: has_state(values.get_child_at_index(1), Atspi.StateType.SELECTED))
        self.assertEqual(values.get_child_at_index(1).get_name(), "CAN")
        delete = self.find(self.dialog, "push button", "Delete value")
        wait_for("Delete value enabled", lambda: has_state(delete, Atspi.StateType.ENABLED))
        start = len(self.heard)
        self.press(delete)
        self.wait_heard("CAN removed", start, lambda h: h.type == "object:children-changed:remove"
                        and h.source_name == "Values")
        wait_for("CAN gone", lambda: names() == ["BRA", "USA"])

    def test_6_browse_data_names_its_field_and_opens_on_its_list(self):
        browse_button = self.find(self.dialog, "push button", "Browse Data...")
        self.assertTrue(browse_button.grab_focus())
        wait_for("Browse Data... focused", lambda: has_state(browse_button, Atspi.StateType.FOCUSED))
        start = len(self.heard)
        self.keys(KEY_SPACE)
        browse = wait_for("Browse Data", lambda: self.window_named("Browse Data: Country"))
        self.wait_heard("the first value focused", start, lambda h: h.type == "focus:"
                        and h.source_role == "list item" and h.source_name == "CAN")
        focus = self.expect_one_focused_control(browse)
        self.assertEqual((role(focus), focus.get_name()), ("list", "Values of Country"))
        self.keys(KEY_ESCAPE)
        wait_for("Browse Data closed", lambda: self.window_named("Browse Data: Country") is None)

    def test_7_cancel_ends_the_dialog(self):
        self.press(self.find(self.dialog, "push button", "Cancel"))
        out, err = self.host.communicate(timeout=DEADLINE)
        self.assertEqual(self.host.returncode, 0, err)
        report = json.loads(out)
        self.assertFalse(report["accepted"])
        self.assertEqual([r["field"] for r in report["ranges"]], ["Country", "Amount", "Shipped"])


if __name__ == "__main__":
    QUARRIN = sys.argv.pop(1)
    unittest.main(verbosity=2)
