"""Type stubs of the movrel module (the VQuarrin selection dialog for Python hosts)."""

import datetime
import decimal
import sqlite3
from typing import ClassVar, Dict, Iterable, List, Literal, Optional, Tuple, Union, overload

from PyQt6.QtWidgets import QWidget

Value = Union[str, int, float, decimal.Decimal, bool, datetime.date, datetime.datetime, datetime.time]

class FieldType:
    """pybind11 enumeration: members are instances; int(member) and member.value give the public value."""
    __members__: ClassVar[Dict[str, "FieldType"]]
    Int8s: ClassVar["FieldType"]  # 1
    Int8u: ClassVar["FieldType"]  # 2
    Int16s: ClassVar["FieldType"]  # 3
    Int16u: ClassVar["FieldType"]  # 4
    Int32s: ClassVar["FieldType"]  # 5
    Int32u: ClassVar["FieldType"]  # 6
    Number: ClassVar["FieldType"]  # 7
    Currency: ClassVar["FieldType"]  # 8
    Boolean: ClassVar["FieldType"]  # 9
    Date: ClassVar["FieldType"]  # 10
    Time: ClassVar["FieldType"]  # 11
    String: ClassVar["FieldType"]  # 12
    TransientMemo: ClassVar["FieldType"]  # 13
    PersistentMemo: ClassVar["FieldType"]  # 14
    Blob: ClassVar["FieldType"]  # 15
    DateTime: ClassVar["FieldType"]  # 16
    Bitmap: ClassVar["FieldType"]  # 17
    Icon: ClassVar["FieldType"]  # 18
    Picture: ClassVar["FieldType"]  # 19
    Ole: ClassVar["FieldType"]  # 20
    Chart: ClassVar["FieldType"]  # 21
    Unknown: ClassVar["FieldType"]  # 22
    @property
    def value(self) -> int: ...
    @property
    def name(self) -> str: ...
    def __init__(self, value: int) -> None: ...
    def __int__(self) -> int: ...
    def __index__(self) -> int: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class Operation:
    """pybind11 enumeration: members are instances; int(member) and member.value give the public value."""
    __members__: ClassVar[Dict[str, "Operation"]]
    AnyChange: ClassVar["Operation"]  # 1
    Equal: ClassVar["Operation"]  # 2
    NotEqual: ClassVar["Operation"]  # 3
    LessThan: ClassVar["Operation"]  # 4
    NotLessThan: ClassVar["Operation"]  # 5
    GreaterThan: ClassVar["Operation"]  # 6
    NotGreaterThan: ClassVar["Operation"]  # 7
    InRange: ClassVar["Operation"]  # 8
    NotInRange: ClassVar["Operation"]  # 9
    OneOf: ClassVar["Operation"]  # 10
    NotOneOf: ClassVar["Operation"]  # 11
    InPeriod: ClassVar["Operation"]  # 12
    NotInPeriod: ClassVar["Operation"]  # 13
    StartWith: ClassVar["Operation"]  # 14
    NotStartWith: ClassVar["Operation"]  # 15
    Like: ClassVar["Operation"]  # 16
    NotLike: ClassVar["Operation"]  # 17
    Expression: ClassVar["Operation"]  # 18
    @property
    def value(self) -> int: ...
    @property
    def name(self) -> str: ...
    def __init__(self, value: int) -> None: ...
    def __int__(self) -> int: ...
    def __index__(self) -> int: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class Field:
    name: str
    type: FieldType
    size: int
    values: List[Value]
    def __init__(self, name: str, type: FieldType, size: int = 0, values: Iterable[Value] = ()) -> None: ...
    def __eq__(self, other: object) -> bool: ...
    def __ne__(self, other: object) -> bool: ...

class Condition:
    field: str
    operation: Operation
    values: List[Value]
    def __init__(self, field: str, operation: Operation, values: Iterable[Value] = ()) -> None: ...
    def __eq__(self, other: object) -> bool: ...
    def __ne__(self, other: object) -> bool: ...

class Language:
    @property
    def locale_id(self) -> int: ...
    @property
    def resource_language(self) -> int: ...
    @property
    def resource_module(self) -> str: ...

class Selection:
    fields: List[Field]
    conditions: List[Condition]
    def __init__(self) -> None: ...
    def exec(self, parent: Optional[QWidget] = None) -> bool: ...
    def formula(self, braces: bool = True) -> str: ...
    @property
    def language(self) -> Language: ...

class Error(Exception):
    hresult: int
    message: str

class FormulaError(Error):
    position: int
    reason: str

class SqlError(Error):
    index: int
    condition: str
    reason: str

def parse_formula(text: str, fields: Iterable[Field]) -> List[Condition]: ...

SqlParameter = Union[str, int, float]

@overload
def to_sql(
    conditions: Iterable[Condition],
    fields: Iterable[Field],
    dialect: Literal["sqlite", "postgresql"] = "sqlite",
    paramstyle: Literal["qmark", "format"] = "qmark",
    *,
    text_collation: Optional[str] = None,
) -> Tuple[str, List[SqlParameter]]: ...
@overload
def to_sql(
    conditions: Iterable[Condition],
    fields: Iterable[Field],
    dialect: Literal["sqlite", "postgresql"],
    paramstyle: Literal["named", "pyformat"],
    *,
    text_collation: Optional[str] = None,
) -> Tuple[str, Dict[str, SqlParameter]]: ...
@overload
def to_sql(
    conditions: Iterable[Condition],
    fields: Iterable[Field],
    dialect: Literal["sqlite", "postgresql"] = "sqlite",
    *,
    paramstyle: Literal["named", "pyformat"],
    text_collation: Optional[str] = None,
) -> Tuple[str, Dict[str, SqlParameter]]: ...
def install_sqlite_functions(connection: sqlite3.Connection) -> None: ...

__all__: List[str]
