// A database field as a host describes it to the selection dialog: its name
// (as the selection text writes it), its value type, its size and the sample
// values the user can pick from.
#pragma once

#include "hostapi/Export.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace movrel {

// The value types, with the values of the automation enumeration
// VQFieldValueType (FieldType::String is vqStringField, 12).
enum class FieldType : int {
    Int8s = 1,
    Int8u = 2,
    Int16s = 3,
    Int16u = 4,
    Int32s = 5,
    Int32u = 6,
    Number = 7,
    Currency = 8,
    Boolean = 9,
    Date = 10,
    Time = 11,
    String = 12,
    TransientMemo = 13,
    PersistentMemo = 14,
    Blob = 15,
    DateTime = 16,
    Bitmap = 17,
    Icon = 18,
    Picture = 19,
    Ole = 20,
    Chart = 21,
    Unknown = 22,
};

// The browse values are offered in the order given. Integer fields take
// integers, number and currency fields numbers, date and date-time fields
// QDate or QDateTime, string fields texts (cut to size characters by the
// component); the other types take none.
struct MOVREL_HOSTAPI_API Field {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;
    QList<QVariant> values;

    Field() = default;
    Field(QString name, FieldType type, int size = 0, QList<QVariant> values = {});

    bool operator==(const Field& other) const;
    bool operator!=(const Field& other) const { return !(*this == other); }
};

}  // namespace movrel
