"""The VQuarrin selection dialog for Python hosts.

Describe the fields, give the conditions in force, show the dialog, read the
conditions and the selection text back, and read a stored selection text
back into conditions with parse_formula, and turn the conditions into a
parameterised WHERE for sqlite3 or psycopg with to_sql. See docs/python.md.
"""

from ._movrel import (
    Condition,
    Error,
    Field,
    FieldType,
    FormulaError,
    Language,
    Operation,
    Selection,
    SqlError,
    parse_formula,
    to_sql,
)
from ._sqlite import install_sqlite_functions

__all__ = [
    "Condition",
    "Error",
    "Field",
    "FieldType",
    "FormulaError",
    "Language",
    "Operation",
    "Selection",
    "SqlError",
    "install_sqlite_functions",
    "parse_formula",
    "to_sql",
]
