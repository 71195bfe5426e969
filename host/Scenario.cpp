/*
 * Reads a scenario as bytes and turns it into a checked Scenario for the host to pass to the
 * control. ReadScenarioInput fetches the bytes within a size limit; ParseScenario parses them and
 * walks the JSON through ReadField, ReadRange and the small typed readers. Each reader receives
 * the place of its value, so that Refuse can name it, and the first problem ends the parse with an
 * InputError. Doubtful but passable codes just add to the scenario's warnings. Fields are read
 * before ranges, because a range may name only a field of the same scenario.
 */
#include "host/Scenario.h"

#include "host/HostErrors.h"
#include "host/StrictJson.h"
#include "platform/com/VariantTime.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace movrel::host {
namespace {

// ReadCode uses these bounds to warn, not to refuse. The last type also stands in for a missing
// one in ReadField.
constexpr std::int32_t kFirstFieldType = 1;
constexpr std::int32_t kLastFieldType = 22;
constexpr std::int32_t kFirstOperation = 1;
constexpr std::int32_t kLastOperation = 18;

// Ends the parse by throwing. Since it never returns, callers go on after a failed check without a
// return of their own. An empty place is for problems of the document as a whole.
[[noreturn]] void Refuse(const QString& place, const QString& problem)
{
    throw InputError((place.isEmpty() ? problem : place + QStringLiteral(": ") + problem).toStdString());
}

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// How a JSON value is named in messages.
QString Describe(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // 17 significant digits tell any two doubles apart, so a refused 2147483647.5 is not shown
        // rounded to a whole number that would look acceptable. The price is that 0.1 appears as
        // 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::String:
        return Quoted(value.toString());
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    // An undefined value, as QJsonObject gives for a key it does not hold.
    default:
        return QStringLiteral("nothing");
    }
}

// Line and column (from 1) of a byte offset, for JSON syntax errors.
QString PositionOf(const QByteArray& json, int offset)
{
    int line = 1;
    int column = 1;
    // The second condition stops at the end of the text when the offset lies beyond it.
    for (int i = 0; i < offset && i < json.size(); ++i) {
        if (json[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(json[i]) & 0xC0) != 0x80) {
            // Continuation bytes of UTF-8 have the form 10xxxxxx and are left out, so columns
            // count characters and not bytes: the two bytes C3 A9 of an accented e advance the
            // column by one.
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

// Refuses the first key that is not in the known list. Most keys are optional, so a misspelled one
// would otherwise pass unnoticed and leave its default in force. The comparison is exact,
// including case.
void RefuseUnknownKeys(const QJsonObject& object, const QString& place, std::initializer_list<const char*> known)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const bool isKnown =
            std::any_of(known.begin(), known.end(), [&](const char* key) { return it.key() == QLatin1String(key); });
        if (!isKnown) {
            QStringList names;
            for (const char* key : known)
                names << QString::fromLatin1(key);
            Refuse(
                place,
                QStringLiteral("unknown key %1 (known: %2)").arg(Quoted(it.key()), names.join(QStringLiteral(", "))));
        }
    }
}

QString Member(const QString& place, const char* key)
{
    return MemberPlace(place, QString::fromLatin1(key));
}

QString Element(const QString& place, int index)
{
    return ElementPlace(place, index);
}

// A whole number from lowest to highest (at most 32 bits wide).
std::int64_t ReadInteger(const QJsonValue& value, const QString& place, std::int64_t lowest, std::int64_t highest,
                         const QString& meaning)
{
    // A lambda, so that both checks below share one message and its text is built only when a
    // check fails.
    const auto expected = [&] {
        return QStringLiteral("expected %1 from %2 to %3, got %4")
            .arg(meaning)
            .arg(lowest)
            .arg(highest)
            .arg(Describe(value));
    };
    if (!value.isDouble())
        Refuse(place, expected());
    const double number = value.toDouble();
    // JSON numbers arrive as doubles, so 5, 5.0 and 5e0 are the same value here and 2.5 fails the
    // floor test. Bounds of at most 32 bits are exact as doubles, so the comparisons do not round.
    if (!std::isfinite(number) || std::floor(number) != number || number < static_cast<double>(lowest) ||
        number > static_cast<double>(highest))
        Refuse(place, expected());
    // Converted only after the range test, since casting a double that the integer type cannot
    // hold is undefined.
    return static_cast<std::int64_t>(number);
}

// Kept in 64 bits so that the signed and the unsigned 32-bit limits fit the same parameters of
// ReadInteger.
constexpr std::int64_t kLongMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kLongMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kULongMax = std::numeric_limits<std::uint32_t>::max();

// A code of an enumeration: any 32-bit integer passes on to the component,
// which defines what every code does; one outside the enumeration gets a
// warning, since it is more likely a slip than a test of those codes.
std::int32_t ReadCode(const QJsonValue& value, const QString& place, const char* enumeration, std::int32_t first,
                      std::int32_t last, std::vector<std::string>& warnings)
{
    // The range is checked before the cast, so no bits are lost. As a field type, 23 is stored
    // with a warning, while 2147483648 is refused because it exceeds 32 signed bits.
    const auto code = static_cast<std::int32_t>(
        ReadInteger(value, place, kLongMin, kLongMax, QStringLiteral("a %1 code").arg(QLatin1String(enumeration))));
    if (code < first || code > last)
        warnings.push_back(QStringLiteral("%1: %2 is not a %3 value (%4 to %5); passed on as it is")
                               .arg(place)
                               .arg(code)
                               .arg(QLatin1String(enumeration))
                               .arg(first)
                               .arg(last)
                               .toStdString());
    return code;
}

// The values a browse value of each integer type can hold, by public type.
struct IntegerRange {
    std::int64_t lowest;
    std::int64_t highest;
};
// To be called with types 1 to 6 only, as ReadBrowseValue does; any other type would get the
// unsigned 32-bit range of the default branch.
IntegerRange IntegerRangeOf(std::int32_t type)
{
    switch (type) {
    case 1:
        return {-128, 127};
    case 2:
        return {0, 255};
    case 3:
        return {-32768, 32767};
    case 4:
        return {0, 65535};
    case 5:
        return {kLongMin, kLongMax};
    default:  // 6, unsigned 32-bit
        return {0, kULongMax};
    }
}

bool ReadBool(const QJsonValue& value, const QString& place)
{
    // Nothing is converted: 0, 1 and "true" are refused. The same strictness holds for the string,
    // array and object readers below.
    if (!value.isBool())
        Refuse(place, QStringLiteral("expected true or false, got %1").arg(Describe(value)));
    return value.toBool();
}

QString ReadString(const QJsonValue& value, const QString& place)
{
    if (!value.isString())
        Refuse(place, QStringLiteral("expected a string, got %1").arg(Describe(value)));
    return value.toString();
}

QJsonArray ReadArray(const QJsonValue& value, const QString& place)
{
    // Tested first because toArray gives an empty array for a value of another kind, which would
    // look like a list without entries.
    if (!value.isArray())
        Refuse(place, QStringLiteral("expected an array, got %1").arg(Describe(value)));
    return value.toArray();
}

QJsonObject ReadObject(const QJsonValue& value, const QString& place)
{
    if (!value.isObject())
        Refuse(place, QStringLiteral("expected an object, got %1").arg(Describe(value)));
    return value.toObject();
}

// "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS", a real date of the years 100 to 9999.
DATE ReadDate(const QJsonValue& value, const QString& place)
{
    // Static, so the pattern is compiled once and not for each value. The time is optional as a
    // whole: hours without minutes and seconds do not match.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})(?:T([0-9]{2}):([0-9]{2}):([0-9]{2}))?$"));
    const QString expected = QStringLiteral("expected a date YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS, got %1");
    if (!value.isString())
        Refuse(place, expected.arg(Describe(value)));
    const QRegularExpressionMatch match = pattern.match(value.toString());
    if (!match.hasMatch())
        Refuse(place, expected.arg(Describe(value)));
    // The groups of a missing time are captured as empty strings and become 0, so a bare date
    // means midnight. Four digits at most keep each number within a WORD.
    const auto part = [&](int group) {
        return static_cast<WORD>(match.captured(group).isEmpty() ? 0 : match.captured(group).toUInt());
    };
    SYSTEMTIME time{};
    time.wYear = part(1);
    time.wMonth = part(2);
    time.wDay = part(3);
    time.wHour = part(4);
    time.wMinute = part(5);
    time.wSecond = part(6);
    // The component's calendar is Julian up to 4 October 1582 and Gregorian
    // from the next day, 15 October: the days between do not exist there.
    if (time.wYear == 1582 && time.wMonth == 10 && time.wDay >= 5 && time.wDay <= 14)
        Refuse(
            place,
            QStringLiteral("%1 is not a date: the calendar goes from 1582-10-04 to 1582-10-15").arg(Describe(value)));
    DATE date = 0;
    // The pattern checks just the shape, so 2024-13-01 gets this far; whether the numbers form a
    // date is left to the conversion, and a zero result is a refusal.
    if (!SystemTimeToVariantTime(&time, &date))
        Refuse(place,
               QStringLiteral("%1 is not a date of the years 100 to 9999 (or not a valid time)").arg(Describe(value)));
    return date;
}

// The browse value in the VARIANT type that fields of this public type take.
BrowseValue ReadBrowseValue(const QJsonValue& value, std::int32_t type, const QString& place, const QString& fieldName)
{
    // Only the member that belongs to the chosen VARIANT type is filled in, so a user of the
    // result has to look at browse.type first.
    BrowseValue browse;
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: {  // the integer types
        const IntegerRange range = IntegerRangeOf(type);
        // All six integer types share VT_I4; their different widths matter only for the range
        // check. For type 6, 4294967295 has the bits FFFFFFFF and is stored as -1, while -1 of
        // type 5 comes through the same casts unchanged.
        browse.type = VT_I4;
        // An unsigned 32-bit value travels as the signed one of its bits.
        browse.integer = static_cast<LONG>(static_cast<std::uint32_t>(
            ReadInteger(value, place, range.lowest, range.highest,
                        QStringLiteral("an integer of field %1's type %2").arg(Quoted(fieldName)).arg(type))));
        break;
    }
    case 7:
    case 8:  // number, currency
        if (!value.isDouble())
            Refuse(place, QStringLiteral("expected a number, got %1").arg(Describe(value)));
        // Currency values travel as doubles too, just like plain numbers.
        browse.type = VT_R8;
        browse.number = value.toDouble();
        break;
    case 10:
    case 16:  // date, date-time
        // Both types accept both spellings, so a value for a type 10 field may carry a time.
        browse.type = VT_DATE;
        browse.date = ReadDate(value, place);
        break;
    case 12:  // string
        browse.type = VT_BSTR;
        browse.text = ReadString(value, place).toStdU16String();
        break;
    default:
        // Reached by the remaining known types and by codes outside the enumeration that ReadCode
        // let through with a warning. An empty "values" list does not come here, so such a field
        // is fine without values.
        Refuse(place, QStringLiteral("field %1 is of type %2, which takes no browse values "
                                     "(integer types 1-6, number 7, currency 8, date 10, "
                                     "string 12 and date-time 16 do)")
                          .arg(Quoted(fieldName))
                          .arg(type));
    }
    return browse;
}

// Reads one entry of "fields". Only the name is required. The type is read before the values
// because it decides how each of them is read, whatever the order of the keys in the file.
ScenarioField ReadField(const QJsonValue& value, const QString& place, std::vector<std::string>& warnings)
{
    const QJsonObject object = ReadObject(value, place);
    RefuseUnknownKeys(object, place, {"name", "type", "size", "values"});
    ScenarioField field;
    if (!object.contains(QLatin1String("name")))
        Refuse(place, QStringLiteral("a field needs a \"name\""));
    const QString name = ReadString(object.value(QLatin1String("name")), Member(place, "name"));
    if (name.isEmpty())
        Refuse(Member(place, "name"), QStringLiteral("a field name may not be empty"));
    field.name = name.toStdU16String();
    if (object.contains(QLatin1String("type")))
        field.type = ReadCode(object.value(QLatin1String("type")), Member(place, "type"), "VQFieldValueType",
                              kFirstFieldType, kLastFieldType, warnings);
    if (object.contains(QLatin1String("size")))
        field.size = static_cast<std::int32_t>(ReadInteger(object.value(QLatin1String("size")), Member(place, "size"),
                                                           0, kLongMax, QStringLiteral("a size (nBytesInField)")));
    if (object.contains(QLatin1String("values"))) {
        const QString valuesPlace = Member(place, "values");
        const QJsonArray values = ReadArray(object.value(QLatin1String("values")), valuesPlace);
        // A field without a type is of the unknown type, which takes no values.
        if (!field.type && !values.isEmpty())
            Refuse(valuesPlace,
                   QStringLiteral("field %1 has no \"type\", so it takes no browse values").arg(Quoted(name)));
        // The fallback satisfies the call below but is never used by it: without a type the list
        // is empty at this point, since a filled one was refused above.
        const std::int32_t type = field.type.value_or(kLastFieldType);
        for (int i = 0; i < values.size(); ++i)
            field.values.push_back(ReadBrowseValue(values[i], type, Element(valuesPlace, i), name));
    }
    // A string field without a size gets the length of its longest browse value in UTF-16 units:
    // "USA" and "CANADA" give 6, no values give 0. Other types are left without a size.
    if (!field.size && field.type == 12) {
        std::size_t longest = 0;
        for (const BrowseValue& browse : field.values)
            longest = std::max(longest, browse.text.size());
        // Capped before the cast, so that a length beyond 32 signed bits cannot turn negative.
        field.size = static_cast<std::int32_t>(std::min<std::size_t>(longest, kLongMax));
    }
    return field;
}

// Reads one entry of "ranges". Only "field" is required, and it must be among fieldNames; keys
// left out keep the defaults of ScenarioRange.
ScenarioRange ReadRange(const QJsonValue& value, const QString& place, const std::set<std::u16string>& fieldNames,
                        std::vector<std::string>& warnings)
{
    const QJsonObject object = ReadObject(value, place);
    RefuseUnknownKeys(object, place, {"field", "operation", "selectWithinRange", "inclusive", "values"});
    ScenarioRange range;
    if (!object.contains(QLatin1String("field")))
        Refuse(place, QStringLiteral("a range needs a \"field\""));
    const QString field = ReadString(object.value(QLatin1String("field")), Member(place, "field"));
    range.field = field.toStdU16String();
    // Names are compared unit by unit, so "country" does not find "Country". The message lists the
    // known names in the sorted order of the set, not in that of the file.
    if (fieldNames.count(range.field) == 0) {
        QStringList known;
        for (const std::u16string& name : fieldNames)
            known << Quoted(QString::fromStdU16String(name));
        Refuse(Member(place, "field"),
               QStringLiteral("unknown field name %1 (the scenario's fields: %2)")
                   .arg(Quoted(field), known.isEmpty() ? QStringLiteral("none") : known.join(QStringLiteral(", "))));
    }
    if (object.contains(QLatin1String("operation")))
        range.operation = ReadCode(object.value(QLatin1String("operation")), Member(place, "operation"),
                                   "VQSelectionOperation", kFirstOperation, kLastOperation, warnings);
    if (object.contains(QLatin1String("selectWithinRange")))
        range.selectWithinRange =
            ReadBool(object.value(QLatin1String("selectWithinRange")), Member(place, "selectWithinRange"));
    if (object.contains(QLatin1String("inclusive")))
        range.inclusive = ReadBool(object.value(QLatin1String("inclusive")), Member(place, "inclusive"));
    if (object.contains(QLatin1String("values"))) {
        const QString valuesPlace = Member(place, "values");
        const QJsonArray values = ReadArray(object.value(QLatin1String("values")), valuesPlace);
        // Strings whatever the type of the field: "5" is taken and a bare 5 is refused. The texts
        // are not compared with the field's type here.
        for (int i = 0; i < values.size(); ++i)
            range.values.push_back(ReadString(values[i], Element(valuesPlace, i)).toStdU16String());
    }
    return range;
}

}  // namespace

// Gives the whole input as bytes, or throws InputError with the name in front when it cannot be
// opened or read, holds a NUL byte or exceeds the limit. An empty input is returned as empty and
// left for ParseScenario to refuse.
QByteArray ReadScenarioInput(const std::string& name, qint64 limit)
{
    QFile file;
    // The comma expression sets the file name before opening, so that both branches yield the
    // result of open. QFile does not close a stdin handed to it this way.
    const bool opened = name == "-" ? file.open(stdin, QIODevice::ReadOnly)
                                    : (file.setFileName(QString::fromStdString(name)), file.open(QIODevice::ReadOnly));
    if (!opened)
        throw InputError("cannot read " + name + ": " + file.errorString().toStdString());
    // Read piece by piece, so that an endless input stops at the limit and
    // one that is plainly no text (/dev/zero) at its first piece.
    constexpr qint64 kPiece = 64 * 1024;
    QByteArray json;
    for (;;) {
        // One byte more than the limit is asked for, which tells a full input from one that is too
        // large. With a limit of 100000, a first piece of 65536 leaves at most 34465 to read;
        // reaching 100001 is refused, while exactly 100000 ends with an empty piece. The request
        // is never zero, because a size above the limit has already thrown.
        const QByteArray piece = file.read(std::min(kPiece, limit + 1 - json.size()));
        if (piece.isEmpty()) {
            // An empty piece means either the end or a failed read, and only the error state tells
            // them apart. Without this test a read error would pass off a cut text as complete.
            if (file.error() != QFileDevice::NoError)
                throw InputError("cannot read " + name + ": " + file.errorString().toStdString());
            return json;
        }
        // The offset counts from 0 over the whole input: a NUL at index 10 of a piece that follows
        // 65536 bytes is reported as byte 65546.
        if (piece.contains('\0'))
            throw InputError(name + ": byte " + std::to_string(json.size() + piece.indexOf('\0')) +
                             " is a NUL byte: a scenario is JSON text");
        json += piece;
        if (json.size() > limit)
            throw InputError(name + ": larger than " + std::to_string(limit) + " bytes, the most a scenario may have");
    }
}

// Turns the bytes into a Scenario or throws InputError without the file's name, which the caller
// adds. Every top-level key is optional, so an empty object gives a scenario without fields or
// ranges.
Scenario ParseScenario(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        Refuse(QString(),
               QStringLiteral("not valid JSON at %1: %2").arg(PositionOf(json, error.offset), error.errorString()));
    if (!document.isObject())
        Refuse(QString(), QStringLiteral("a scenario is a JSON object"));
    // Works on the bytes and not on the parsed document, and runs only once Qt has accepted them
    // as a JSON object.
    CheckStrictJson(json);
    const QJsonObject top = document.object();
    RefuseUnknownKeys(top, QString(), {"fields", "ranges", "searchMode", "formula"});
    // The selection text, written for people who read the file: the ranges
    // say what is selected, so it is checked to be a text and not read.
    if (top.contains(QLatin1String("formula")))
        ReadString(top.value(QLatin1String("formula")), QStringLiteral("formula"));

    Scenario scenario;
    // Filled while the fields are read and then used to check the ranges. A name that occurs twice
    // is held once here, while scenario.fields keeps both entries.
    std::set<std::u16string> fieldNames;
    if (top.contains(QLatin1String("fields"))) {
        const QJsonArray fields = ReadArray(top.value(QLatin1String("fields")), QStringLiteral("fields"));
        for (int i = 0; i < fields.size(); ++i) {
            scenario.fields.push_back(ReadField(fields[i], Element(QStringLiteral("fields"), i), scenario.warnings));
            fieldNames.insert(scenario.fields.back().name);
        }
    }
    // Has to follow the fields: a scenario with ranges but no "fields" leaves the set empty, and
    // its first range is refused as naming an unknown field.
    if (top.contains(QLatin1String("ranges"))) {
        const QJsonArray ranges = ReadArray(top.value(QLatin1String("ranges")), QStringLiteral("ranges"));
        for (int i = 0; i < ranges.size(); ++i)
            scenario.ranges.push_back(
                ReadRange(ranges[i], Element(QStringLiteral("ranges"), i), fieldNames, scenario.warnings));
    }
    // Any signed 32-bit integer is accepted, without the warning that ReadCode gives for types and
    // operations.
    if (top.contains(QLatin1String("searchMode")))
        scenario.searchMode =
            static_cast<std::int32_t>(ReadInteger(top.value(QLatin1String("searchMode")), QStringLiteral("searchMode"),
                                                  kLongMin, kLongMax, QStringLiteral("an integer")));
    return scenario;
}

}  // namespace movrel::host
