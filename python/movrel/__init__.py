"""The VQuarrin selection dialog for Python hosts.

Describe the fields, give the conditions in force, show the dialog, read the
conditions and the selection text back, and read a stored selection text
back into conditions with parse_formula. See docs/python.md.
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
    parse_formula,
)

__all__ = [
    "Condition",
    "Error",
    "Field",
    "FieldType",
    "FormulaError",
    "Language",
    "Operation",
    "Selection",
    "parse_formula",
]
