"""The module's names and values, fields and conditions through the control,
the selection text, and failures as movrel.Error."""

import datetime
import decimal

import pytest

import movrel
from movrel import Condition, Field, FieldType, Operation


def test_enumerations_have_the_public_names_and_values():
    assert [(t.name, t.value) for t in (FieldType.String, FieldType.Number, FieldType.Date)] == [
        ("String", 12),
        ("Number", 7),
        ("Date", 10),
    ]
    assert len(FieldType.__members__) == 22 and FieldType.Unknown.value == 22
    assert len(Operation.__members__) == 18
    assert [o.value for o in (Operation.Equal, Operation.OneOf, Operation.InRange)] == [2, 10, 8]
    assert [o.value for o in (Operation.StartWith, Operation.Like, Operation.Expression)] == [14, 16, 18]


def order_fields():
    return [
        Field("Country", FieldType.String, 20, ["USA", "CAN"]),
        Field("Amount", FieldType.Currency, 8, [decimal.Decimal("100.25"), 250.5, 7]),
        Field("Qty", FieldType.Int16s, 2, [1, 2]),
        Field("OrderDate", FieldType.Date, 4, [datetime.date(2004, 1, 31)]),
        Field("Shipped", FieldType.DateTime, 8, [datetime.datetime(2004, 1, 31, 14, 5, 9)]),
    ]


def test_fields_and_conditions_go_through_the_control():
    selection = movrel.Selection()
    selection.fields = order_fields()
    assert selection.fields == order_fields()
    assert selection.fields[1].values == [100.25, 250.5, 7]
    conditions = [
        Condition("Country", Operation.OneOf, ["USA", "CAN"]),
        Condition("Amount", Operation.InRange, [decimal.Decimal("100.50"), 250]),
        Condition("Qty", Operation.NotEqual, [True]),
        Condition("OrderDate", Operation.GreaterThan, [datetime.date(2004, 1, 31)]),
        Condition("Shipped", Operation.LessThan, [datetime.datetime(2004, 1, 31, 14, 5, 9)]),
    ]
    selection.conditions = conditions
    assert selection.conditions == conditions
    assert selection.conditions[1].values == ["100.50", "250"]
    assert selection.formula() == (
        '{Country} IN  [ "USA","CAN" ]  AND {Amount} IN 100.500000 TO 250.000000 AND '
        '{Qty} <> "True" AND {OrderDate} > DATE (2004, 1, 31) AND '
        "{Shipped} < DATETIME (2004, 1, 31, 14, 5, 9)"
    )
    assert selection.formula(braces=False) == selection.formula().replace("{", "").replace("}", "")


def test_conditions_compare_by_their_value_texts():
    assert Condition("Qty", Operation.Equal, [5]) == Condition("Qty", Operation.Equal, ["5"])
    assert Condition("Qty", Operation.Equal, [5]) != Condition("Qty", Operation.NotEqual, [5])
    assert Condition("Qty", Operation.Equal, [2.5]) == Condition("Qty", Operation.Equal, ["2.5"])
    assert Condition("X", Operation.Equal, [10**30]).values == [str(10**30)]
    assert repr(Condition("Qty", Operation.Equal, [5])) == "Condition('Qty', <Operation.Equal: 2>, [5])"
    assert Condition("A", Operation.Equal, [decimal.Decimal("1.50")]).values == ["1.50"]


def test_texts_keep_every_character():
    text = 'He said "hi" \U0001F600 \ud800 {x} [y] AND\nz'
    selection = movrel.Selection()
    selection.fields = [Field(text, FieldType.String, 80)]
    selection.conditions = [Condition(text, Operation.Equal, [text])]
    assert selection.conditions[0].values == [text]
    assert selection.conditions[0].field == text


@pytest.mark.parametrize(
    "change, part",
    [
        (lambda s: setattr(s, "conditions", [Condition("Region", Operation.Equal, [1])]), '"Region"'),
        (lambda s: setattr(s, "fields", [Field("Qty", FieldType.Int8s, 1, [300])]), '"Qty"'),
        (lambda s: setattr(s, "fields", [Field("Paid", FieldType.Boolean, 1, [True])]), '"Paid"'),
    ],
)
def test_refusals_are_errors_with_the_hresult_and_change_nothing(change, part):
    selection = movrel.Selection()
    selection.fields = order_fields()
    selection.conditions = [Condition("Qty", Operation.Equal, [1])]
    with pytest.raises(movrel.Error) as caught:
        change(selection)
    assert caught.value.hresult == 0x80070057
    assert part in caught.value.message
    assert selection.formula() == "{Qty} = 1"


def test_values_of_other_kinds_are_type_errors():
    with pytest.raises(TypeError):
        Condition("Qty", Operation.Equal, [object()])
    with pytest.raises(ValueError):
        Condition("Qty", Operation.Equal, [decimal.Decimal("NaN")])


def test_language_names_the_control_locale():
    language = movrel.Selection().language
    assert language.locale_id == 0x0409
    assert language.resource_language == 0x0409
    assert language.resource_module == ""


def test_the_type_stubs_describe_exactly_the_module_names():
    import ast
    import os

    stub = os.path.join(os.path.dirname(movrel.__file__), "__init__.pyi")
    with open(stub, encoding="utf-8") as text:
        tree = ast.parse(text.read())
    described = {n.name for n in tree.body if isinstance(n, (ast.ClassDef, ast.FunctionDef))}
    assert described == set(movrel.__all__)
    assert all(hasattr(movrel, name) for name in movrel.__all__)
    members = {n.name: n for n in tree.body if isinstance(n, ast.ClassDef)}
    for enumeration in (FieldType, Operation):
        stubbed = {
            t.target.id for t in members[enumeration.__name__].body if isinstance(t, ast.AnnAssign)
        } - {"__members__"}
        assert stubbed == set(enumeration.__members__)
