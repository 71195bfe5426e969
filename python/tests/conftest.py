"""What every test of the movrel module shares: a registry, a temporary
directory and a Qt runtime directory of its own (the module registers the
build's libmovrel into that registry), the en_US locale, Qt's offscreen
platform and one QApplication for the session."""

import os
import tempfile

import pytest

# The server of the postgresql fixture runs as another user when the tests
# run as root: its folder goes where that user can reach it.
_shared_temporary = os.environ.get("TMPDIR", "/tmp")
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


@pytest.fixture(scope="session")
def postgresql():
    """A psycopg connection (autocommit) to a throwaway PostgreSQL server of
    this session: the viewer tests' server, started by its program and
    stopped when the session ends."""
    import subprocess

    import psycopg

    server = subprocess.Popen(
        [os.environ["MOVREL_POSTGRESQL_SERVER"]],
        stdin=subprocess.PIPE,
        stdout=subprocess.PIPE,
        text=True,
        # The sanitizers' preloaded runtime is for this Python only: the
        # program links its own, and the server's tools run without one.
        env={**{k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}, "TMPDIR": _shared_temporary},
    )
    try:
        started = server.stdout.readline().split()
        assert len(started) == 2, "the PostgreSQL server did not start"
        folder, user = started
        with psycopg.connect(host=folder, user=user, dbname="postgres", autocommit=True) as connection:
            yield connection
    finally:
        server.stdin.close()
        server.wait(timeout=120)
