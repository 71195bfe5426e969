"""The SQLite functions that to_sql's SQL for "sqlite" calls, registered on
a connection of Python's sqlite3 module. Each computes with the host
library's own code, and reads its arguments as SQLite's C interface reads
them for the library's functions, so that a query gives the same rows here
as in a C++ host."""

import sqlite3
import threading

from . import _movrel

# SQLite's own conversions of a value to text and to a number, asked of a
# private in-memory database: the functions get Python values, but the
# library's functions see what SQLite makes of them.
_probe = sqlite3.connect(":memory:", check_same_thread=False)
_probe.execute("CREATE TABLE probe (value NUMERIC)")
_probe_lock = threading.Lock()


def _text(value):
    if value is None or isinstance(value, str):
        return value
    with _probe_lock:
        return _probe.execute("SELECT CAST(? AS TEXT)", (value,)).fetchone()[0]


def _number(value):
    """The number SQLite's numeric affinity reads in value, or None."""
    if isinstance(value, (int, float)):
        return float(value)
    if value is None:
        return None
    with _probe_lock:
        _probe.execute("DELETE FROM probe")
        _probe.execute("INSERT INTO probe VALUES (?)", (value,))
        read = _probe.execute("SELECT value FROM probe").fetchone()[0]
    return float(read) if isinstance(read, (int, float)) else None


def _fold(text):
    text = _text(text)
    return None if text is None else _movrel._fold_case(text)


def _shown(number, decimals):
    number = _number(number)
    if number is None:
        return None
    return _movrel._shown_number(number, int(_number(decimals) or 0))


def _like_any(text, patterns):
    text, patterns = _text(text), _text(patterns)
    if text is None or patterns is None:
        return None
    return 1 if _movrel._matches_any_like(text, patterns) else 0


def _utf16_length(text):
    text = _text(text)
    return None if text is None else len(text.encode("utf-16-le", "surrogatepass")) // 2


_FUNCTIONS = (
    ("vq_fold", 1, _fold),
    ("vq_shown", 2, _shown),
    ("vq_like_any", 2, _like_any),
    ("vq_utf16_length", 1, _utf16_length),
)


def install_sqlite_functions(connection):
    """Registers vq_fold, vq_shown, vq_like_any and vq_utf16_length, which
    to_sql's SQL for "sqlite" calls, on a sqlite3.Connection."""
    if not isinstance(connection, sqlite3.Connection):
        raise TypeError("connection must be a sqlite3.Connection")
    for name, arguments, function in _FUNCTIONS:
        connection.create_function(name, arguments, function, deterministic=True)
