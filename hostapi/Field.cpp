/*
 * Builds fields and compares them; unlike in conditions, the values are compared as QVariants, not
 * by their texts.
 */
#include "hostapi/Field.h"

#include <utility>

namespace movrel {

Field::Field(QString name, FieldType type, int size, QList<QVariant> values)
    : name(std::move(name)), type(type), size(size), values(std::move(values))
{}

bool Field::operator==(const Field& other) const
{
    return name == other.name && type == other.type && size == other.size && values == other.values;
}

}  // namespace movrel
