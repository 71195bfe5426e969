"""What every test of the movrel module shares: a registry, a temporary
directory and a Qt runtime directory of its own (the module registers the
build's libmovrel into that registry), the en_US locale, Qt's offscreen
platform and one QApplication for the session."""

import os
import tempfile

import pytest

_private = tempfile.mkdtemp(prefix="movrel-python-")
os.environ["MOVREL_REGISTRY"] = os.path.join(_private, "registry.json")
os.environ["TMPDIR"] = _private
os.environ["XDG_RUNTIME_DIR"] = _private
os.environ["LC_ALL"] = "en_US.UTF-8"
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
os.chmod(_private, 0o700)


@pytest.fixture(scope="session")
def app():
    from PyQt6.QtWidgets import QApplication

    return QApplication.instance() or QApplication([])
