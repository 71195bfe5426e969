"""to_sql on both databases: sqlite3 with the functions that
install_sqlite_functions registers, and psycopg on the session's own
PostgreSQL server, in every paramstyle; errors as exceptions; and the
Python registrations of the SQLite functions against the library's own."""

import datetime
import decimal
import sqlite3

import pytest

import movrel
from movrel import Condition, Field, FieldType, Operation

HOSTILE = 'we"ird %s :p1 ? --'

FIELDS = [
    Field("id", FieldType.Int32s),
    Field("country", FieldType.String, 20),
    Field("amount", FieldType.Number),
    Field("day", FieldType.Date),
    Field(HOSTILE, FieldType.String),
]

ROWS = [
    (1, "USA", 100.25, "2004-01-31", "a'b"),
    (2, "usa", 250.5, "2004-02-01", "%s"),
    (3, "Canada", 7.0, "2004-03-15", ":p1"),
    (4, "\u00d6sterreich", 100.25, "2004-01-31", "?"),
    (5, "50% off", 1234.5, "2003-12-31", "x"),
]

CASES = [
    ([Condition("country", Operation.Equal, ["usa"])], {1, 2}),
    ([Condition("country", Operation.OneOf, ["canada", "\u00f6STERREICH"])], {3, 4}),
    ([Condition("country", Operation.NotStartWith, ["u"])], {3, 4, 5}),
    ([Condition("country", Operation.Like, ["*%*"])], {5}),
    ([Condition("country", Operation.Like, ["?sa", "c*"])], {1, 2, 3}),
    ([Condition("amount", Operation.InRange, [7, decimal.Decimal("100.25")])], {1, 3, 4}),
    ([Condition("amount", Operation.Equal, [250.5])], {2}),
    ([Condition("amount", Operation.Equal, ["1,234.50"])], {5}),
    ([Condition("day", Operation.GreaterThan, [datetime.date(2004, 1, 31)])], {2, 3}),
    ([Condition("day", Operation.NotOneOf, ["2004, 1, 31", "1/1/2000"])], {2, 3, 5}),
    (
        [
            Condition("country", Operation.NotEqual, ["canada"]),
            Condition("id", Operation.AnyChange),
            Condition("amount", Operation.NotLessThan, [100.25]),
        ],
        {1, 2, 4, 5},
    ),
    ([Condition(HOSTILE, Operation.OneOf, ["%S", ":P1", "?"])], {2, 3, 4}),
    ([Condition(HOSTILE, Operation.Equal, ["A'B"])], {1}),
    ([], {1, 2, 3, 4, 5}),
]


def quoted(name):
    return '"' + name.replace('"', '""') + '"'


CREATE = "CREATE TABLE orders (id integer, country text, amount {amount}, day date, {hostile} text)".format(
    amount="{amount}", hostile=quoted(HOSTILE).replace("{", "{{").replace("}", "}}")
)


@pytest.fixture(scope="module")
def sqlite_orders(tmp_path_factory):
    path = tmp_path_factory.mktemp("orders") / "orders.db"
    connection = sqlite3.connect(path)
    movrel.install_sqlite_functions(connection)
    connection.execute(CREATE.format(amount="real"))
    connection.executemany("INSERT INTO orders VALUES (?, ?, ?, ?, ?)", ROWS)
    connection.commit()
    yield connection
    connection.close()


@pytest.fixture(scope="module")
def postgresql_orders(postgresql):
    postgresql.execute("DROP TABLE IF EXISTS orders")
    postgresql.execute(CREATE.format(amount="numeric"))
    with postgresql.cursor() as cursor:
        cursor.executemany("INSERT INTO orders VALUES (%s, %s, %s, %s, %s)", ROWS)
    return postgresql


def kept(connection, where, params):
    sql = "SELECT id FROM orders" + (" WHERE " + where if where else "")
    return {row[0] for row in connection.execute(sql, params).fetchall()}


@pytest.mark.parametrize("conditions, ids", CASES)
@pytest.mark.parametrize("paramstyle", ["qmark", "named"])
def test_sqlite_keeps_the_rows_of_the_conditions(sqlite_orders, paramstyle, conditions, ids):
    where, params = movrel.to_sql(conditions, FIELDS, "sqlite", paramstyle)
    assert isinstance(params, dict if paramstyle == "named" else list)
    assert kept(sqlite_orders, where, params) == ids


@pytest.mark.parametrize("conditions, ids", CASES)
@pytest.mark.parametrize("paramstyle", ["format", "pyformat"])
def test_postgresql_keeps_the_rows_of_the_conditions(postgresql_orders, paramstyle, conditions, ids):
    where, params = movrel.to_sql(
        conditions, FIELDS, dialect="postgresql", paramstyle=paramstyle, text_collation="und-x-icu"
    )
    assert isinstance(params, dict if paramstyle == "pyformat" else list)
    assert kept(postgresql_orders, where, params) == ids


def test_values_reach_the_database_only_as_parameters(sqlite_orders):
    hostile = "x'); DROP TABLE orders; --"
    where, params = movrel.to_sql([Condition("country", Operation.Equal, [hostile])], FIELDS)
    assert hostile.lower() not in where and params == [hostile.lower()]
    assert kept(sqlite_orders, where, params) == set()
    assert len(kept(sqlite_orders, "", [])) == len(ROWS)


def test_named_styles_give_each_parameter_a_name():
    conditions = [Condition("amount", Operation.InRange, [1, 2]), Condition("country", Operation.Equal, ["a"])]
    assert movrel.to_sql(conditions, FIELDS, "postgresql", "pyformat") == (
        '("amount" BETWEEN CAST(%(p1)s AS numeric) AND CAST(%(p2)s AS numeric)) AND '
        '(lower(CAST("country" AS text)) = lower(CAST(%(p3)s AS text)))',
        {"p1": "1", "p2": "2", "p3": "a"},
    )
    assert movrel.to_sql(conditions, FIELDS, paramstyle="named") == (
        '("amount" BETWEEN :p1 AND :p2) AND (vq_fold("country") = :p3)',
        {"p1": 1, "p2": 2, "p3": "a"},
    )


@pytest.mark.parametrize(
    "condition, reason",
    [
        (Condition("country", Operation.Expression, ["{country} = 'x'"]), "formula expression"),
        (Condition("day", Operation.NotInPeriod), "a period"),
        (Condition("price", Operation.Equal, [1]), "no column price"),
        (Condition("amount", Operation.Equal, ["5 OR 1=1"]), '"5 OR 1=1" is not a number'),
        (Condition("amount", Operation.StartWith, ["1"]), "not a text column"),
        (Condition("day", Operation.InRange, [datetime.date(2004, 1, 1)]), "two values"),
    ],
)
def test_a_condition_without_translation_raises_sql_error_naming_its_index(condition, reason):
    conditions = [Condition("id", Operation.AnyChange), Condition("id", Operation.Equal, [1]), condition]
    with pytest.raises(movrel.SqlError) as raised:
        movrel.to_sql(conditions, FIELDS)
    error = raised.value
    assert isinstance(error, movrel.Error)
    assert error.index == 2 and reason in error.reason and error.hresult == 0x80070057
    assert error.condition.startswith("{" + condition.field + "} ")
    assert str(error).startswith("condition 2 (")


def test_wrong_arguments_raise_python_errors():
    with pytest.raises(ValueError, match="dialect"):
        movrel.to_sql([], FIELDS, dialect="mysql")
    with pytest.raises(ValueError, match="paramstyle"):
        movrel.to_sql([], FIELDS, paramstyle="numeric")
    with pytest.raises(TypeError):
        movrel.to_sql(["country = 'x'"], FIELDS)
    with pytest.raises(TypeError):
        movrel.install_sqlite_functions("orders.db")


def test_sqlite_functions_agree_with_the_librarys_own(tmp_path):
    import _sqlite_reference

    path = tmp_path / "values.db"
    connection = sqlite3.connect(path)
    connection.execute("CREATE TABLE v (x)")
    values = [
        "APPLE", "\u00c4pfel", "\u01c5", "Stra\u00dfe", "\U00010400", "", None, 1, -7, 2.5, 1e20, 0.125,
        1234.5049999, -0.005, "12.5", " 3 ", "1e3", "abc", b"ABC", "a%b_c\\d", "50%",
    ]
    connection.executemany("INSERT INTO v VALUES (?)", [(value,) for value in values])
    connection.commit()
    movrel.install_sqlite_functions(connection)
    sql = (
        "SELECT vq_fold(x), vq_shown(x, 2), vq_shown(x, 0), vq_utf16_length(x), "
        "vq_like_any(x, '[\"a%\", \"%5\", \"_\", \"%\\\\%%\", \"1%\"]'), vq_like_any(x, NULL), "
        "vq_shown(x, '1') FROM v ORDER BY rowid"
    )
    python_rows = connection.execute(sql).fetchall()
    connection.close()
    assert python_rows == _sqlite_reference.query(str(path), sql)
    assert len(python_rows) == len(values) and python_rows[0][0] == python_rows[0][0].lower()
