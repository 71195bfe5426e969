// The JSON the host program prints, one writer for every report: values
// go through Qt's JSON writer, so that texts are escaped and numbers
// formatted alike everywhere; the layout is the one hosts read, members in
// a fixed order one a line, two spaces a level, short arrays on one line
// (QJsonDocument sorts members and indents by four). Integers are written
// here: a QJsonValue holds none above INT64_MAX and, in older Qt, none
// beyond 2^53 exactly.
#pragma once

#include "platform/com/Variant.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace movrel::host {

// One value in compact JSON.
QString JsonText(const QJsonValue& value);
QString JsonInteger(std::int64_t number);
QString JsonUnsigned(std::uint64_t number);

// A browse value as a field of fieldType (a VQFieldValueType) holds it:
// integers and numbers as numbers, booleans, strings, dates as
// "YYYY-MM-DDTHH:MM:SS" (null when a date names no calendar day), anything
// else as null. The unsigned 16- and 32-bit types
// come in the signed VARIANT of their width.
QString JsonOfBrowseValue(std::int32_t fieldType, const VARIANT& value);

// Members in their order, each value already JSON.
using JsonMembers = std::vector<std::pair<const char*, QString>>;

// An object, one member a line, the members one level deeper than the
// object, which stands at depth (levels of two spaces).
QString JsonObject(const JsonMembers& members, int depth);

// What the program prints: the object at the top level and a line break,
// in UTF-8.
std::string JsonReportText(const JsonMembers& members);

// An array on one line, its items separated by separator ("," or ", ").
QString JsonInlineArray(const QStringList& items, const QString& separator);

// An array standing at depth with one item a line one level deeper; "[]"
// when empty.
QString JsonLineArray(const QStringList& items, int depth);

}  // namespace movrel::host
