"""parse_formula: round trips through the control in both forms, and
refusals as movrel.FormulaError with their position and reason."""

import random

import pytest

import movrel
from movrel import Condition, Field, FieldType, Operation

FIELDS = [
    Field("Country", FieldType.String, 40),
    Field("Amount", FieldType.Currency, 8),
    Field("Qty", FieldType.Number, 8),
    Field("Order Date", FieldType.Date, 4),
    Field("Paid", FieldType.Boolean, 1),
]

HOSTILE = ['"', '""', "[", "]", " AND ", "{Qty}", "}", "\n", ",", " TO ", "NOT ( ", " )", "DATE (", "\U0001F600"]
PLAIN = {
    FieldType.Currency: ["12.500000", "-3.000000"],
    FieldType.Number: ["2.5", "-7", "1e3"],
    FieldType.Date: ["2004, 1, 31", "0, 0, 0"],
    FieldType.Boolean: ["True", "False"],
}
OPERATIONS = [o for o in Operation.__members__.values() if o not in (Operation.AnyChange, Operation.InPeriod, Operation.NotInPeriod)]


def value_for(field, rnd):
    if field.type == FieldType.String or rnd.random() < 0.3:
        return "".join(rnd.choice(HOSTILE) for _ in range(rnd.randint(1, 4)))
    return rnd.choice(PLAIN[field.type])


def condition(rnd):
    field = rnd.choice(FIELDS)
    operation = rnd.choice(OPERATIONS)
    if operation == Operation.Expression and field.type != FieldType.String:
        operation = Operation.Equal
    count = {Operation.InRange: 2, Operation.NotInRange: 2}.get(operation, 1)
    if operation in (Operation.OneOf, Operation.NotOneOf) or operation.value >= Operation.StartWith.value:
        count = rnd.randint(0, 3) if operation != Operation.Expression else 1
    return Condition(field.name, operation, [value_for(field, rnd) for _ in range(count)])


def test_round_trips_through_the_control_in_both_forms():
    rnd = random.Random(17)
    selection = movrel.Selection()
    selection.fields = FIELDS
    for _ in range(200):
        conditions = [condition(rnd) for _ in range(rnd.randint(1, 4))]
        selection.conditions = conditions
        for braces in (True, False):
            text = selection.formula(braces=braces)
            assert movrel.parse_formula(text, FIELDS) == conditions, text


def test_the_empty_text_is_the_empty_selection():
    assert movrel.parse_formula("", FIELDS) == []


@pytest.mark.parametrize(
    "text, position, reason",
    [
        ("{Region} = 1", 0, "name of a field"),
        ('{Country} = "\U0001F600" AND {Order Date}', 32, "stands alone"),
        ("{Country} = USA", 12, "quoted"),
        ('NOT ( {Country} = "A" )', 15, "inside NOT"),
    ],
)
def test_refusals_name_position_and_reason(text, position, reason):
    with pytest.raises(movrel.FormulaError) as caught:
        movrel.parse_formula(text, FIELDS)
    error = caught.value
    assert isinstance(error, movrel.Error)
    assert (error.position, error.hresult) == (position, 0x80070057)
    assert reason in error.reason
    assert f"at position {position}:" in error.message
