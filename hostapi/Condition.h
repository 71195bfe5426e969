// One condition of a selection: a field (by name), an operation and the
// values it compares with.
#pragma once

#include "hostapi/Export.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace movrel {

// The operations, with the values of the automation enumeration
// VQSelectionOperation (Operation::Equal is vqSelectEqual, 2).
enum class Operation : int {
    AnyChange = 1,
    Equal = 2,
    NotEqual = 3,
    LessThan = 4,
    NotLessThan = 5,
    GreaterThan = 6,
    NotGreaterThan = 7,
    InRange = 8,
    NotInRange = 9,
    OneOf = 10,
    NotOneOf = 11,
    InPeriod = 12,
    NotInPeriod = 13,
    StartWith = 14,
    NotStartWith = 15,
    Like = 16,
    NotLike = 17,
    Expression = 18,
};

// The component keeps every value of a condition as a text. A value given
// here becomes the text that valueText() gives; the values read back (from
// the control or from a selection text) are those texts, as QStrings.
// Conditions compare equal when field, operation and value texts are equal,
// so {Qty = 5} equals {Qty = "5"}.
struct MOVREL_HOSTAPI_API Condition {
    QString field;
    Operation operation = Operation::AnyChange;
    QList<QVariant> values;

    Condition() = default;
    Condition(QString field, Operation operation, QList<QVariant> values = {});

    bool operator==(const Condition& other) const;
    bool operator!=(const Condition& other) const { return !(*this == other); }
};

// The text of a condition's value, in the forms the component reads:
//   QString                   itself
//   bool                      "True" or "False"
//   integers                  decimal ("-7")
//   double, float             the shortest text that reads back exactly ("2.5", "1e+21")
//   QDate                     "y, m, d" ("2004, 1, 31")
//   QDateTime                 "y, m, d, h, mi, s" of its local time (milliseconds dropped)
//   QTime                     "hh:mm:ss"
// None for anything else: a null or invalid value, a date that is not
// valid, a number that is not finite, another type.
MOVREL_HOSTAPI_API std::optional<QString> valueText(const QVariant& value);

}  // namespace movrel
