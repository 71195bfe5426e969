/*
 * Converts single values between Python and Qt. On the way in, ConditionValue and BrowseValue
 * share CommonValue and differ only in the function they pass for decimal.Decimal: one keeps its
 * text, the other makes a double. CommonValue tests the Python types in a fixed order, because
 * some of them are subclasses of others. On the way out, ToPython chooses by the type stored in
 * the QVariant. Text goes through UTF-16 in both directions, and failures surface as Python
 * exceptions.
 */
#include "python/PythonValues.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <pybind11/pybind11.h>

#include <cmath>

namespace py = pybind11;

namespace movrel::python {

namespace {

py::module_ Datetime()
{
    return py::module_::import("datetime");
}

bool IsDecimal(py::handle value)
{
    return py::isinstance(value, py::module_::import("decimal").attr("Decimal"));
}

QDate DateOf(py::handle value)
{
    return QDate(value.attr("year").cast<int>(), value.attr("month").cast<int>(), value.attr("day").cast<int>());
}

QTime TimeOf(py::handle value)
{
    // QTime counts milliseconds, so the integer division drops the rest: 123456 microseconds
    // become 123 ms, and come back from ToPython as 123000.
    return QTime(value.attr("hour").cast<int>(), value.attr("minute").cast<int>(), value.attr("second").cast<int>(),
                 value.attr("microsecond").cast<int>() / 1000);
}

// The kinds both conversions share; decimalValue says what a Decimal becomes.
QVariant CommonValue(py::handle value, QVariant (*decimalValue)(py::handle))
{
    if (py::isinstance<py::str>(value))
        return ToQString(value);
    // Has to come before the int test: Python's bool is a subclass of int, and True would
    // otherwise arrive as the number 1.
    if (py::isinstance<py::bool_>(value))
        return value.cast<bool>();
    if (py::isinstance<py::int_>(value)) {
        int overflow = 0;
        // A number out of range sets overflow to 1 or -1 without raising a Python error, so
        // nothing has to be cleared before the text is used. 9223372036854775807 still passes as a
        // number; one more becomes a string.
        const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
        if (overflow != 0)
            return ToQString(py::str(value));  // beyond 64 bits: its decimal text
        return static_cast<qlonglong>(number);
    }
    if (py::isinstance<py::float_>(value))
        return value.cast<double>();
    if (IsDecimal(value))
        return decimalValue(value);
    const py::module_ datetime = Datetime();
    // datetime.datetime is a subclass of datetime.date, so testing for date first would lose the
    // time of day.
    if (py::isinstance(value, datetime.attr("datetime"))) {
        py::object local = py::reinterpret_borrow<py::object>(value);
        // astimezone() without an argument converts to the system's local zone, and removing
        // tzinfo then leaves plain local clock fields. At two hours ahead of UTC, 12:00 UTC
        // becomes 14:00. A datetime without tzinfo is taken as local already.
        if (!local.attr("tzinfo").is_none())
            local = local.attr("astimezone")().attr("replace")(py::arg("tzinfo") = py::none());
        return QDateTime(DateOf(local), TimeOf(local));
    }
    if (py::isinstance(value, datetime.attr("date")))
        return DateOf(value);
    if (py::isinstance(value, datetime.attr("time")))
        return TimeOf(value);
    // None ends here too, and the message then names NoneType.
    throw py::type_error("a value must be str, int, float, decimal.Decimal, bool, datetime.date, "
                         "datetime.datetime or datetime.time, not " +
                         py::str(py::type::of(value).attr("__name__")).cast<std::string>());
}

QVariant DecimalText(py::handle value)
{
    // Refuses NaN and the infinities, whose text would be a word such as "NaN" and not a number.
    if (!value.attr("is_finite")().cast<bool>())
        throw py::value_error("a decimal.Decimal value must be finite");
    // The text keeps trailing zeros: Decimal("1.10") becomes "1.10", where a double would lose
    // that digit.
    return ToQString(py::str(value));
}

QVariant DecimalNumber(py::handle value)
{
    if (!value.attr("is_finite")().cast<bool>())
        throw py::value_error("a decimal.Decimal value must be finite");
    return py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>();
}

}  // namespace

QString ToQString(py::handle text)
{
    // Naming the byte order in the codec keeps a byte order mark out of the result. Without
    // "surrogatepass" a lone surrogate would make the encoding fail.
    const py::object units =
        py::reinterpret_steal<py::object>(PyUnicode_AsEncodedString(text.ptr(), "utf-16-le", "surrogatepass"));
    if (!units)
        throw py::error_already_set();
    char* data = nullptr;
    Py_ssize_t size = 0;
    PyBytes_AsStringAndSize(units.ptr(), &data, &size);
    // Two bytes make one QChar, so an emoji of four bytes gives two. QString copies the data,
    // which belongs to units and goes away with it.
    return QString(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
}

py::str ToPython(const QString& text)
{
    // -1 fixes the byte order as little endian. With 0 the decoder would take a leading U+FEFF for
    // a byte order mark and drop it from the text.
    int littleEndian = -1;
    PyObject* decoded = PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(text.utf16()),
                                              static_cast<Py_ssize_t>(text.size()) * 2, "surrogatepass", &littleEndian);
    if (decoded == nullptr)
        throw py::error_already_set();
    // The decoder returns a new reference, which the py::str takes over without counting it again.
    return py::reinterpret_steal<py::str>(decoded);
}

QVariant ConditionValue(py::handle value)
{
    return CommonValue(value, &DecimalText);
}

QVariant BrowseValue(py::handle value)
{
    return CommonValue(value, &DecimalNumber);
}

py::object ToPython(const QVariant& value)
{
    const py::module_ datetime = Datetime();
    switch (value.typeId()) {
    case QMetaType::QString:
        return ToPython(value.toString());
    case QMetaType::Bool:
        return py::bool_(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        // The three types share this case because each of their values fits into a signed 64-bit
        // number.
        return py::int_(value.toLongLong());
    // Kept apart from the other integers because values above 9223372036854775807 do not fit into
    // a signed 64-bit number.
    case QMetaType::ULongLong:
        return py::int_(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return py::float_(value.toDouble());
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return datetime.attr("date")(date.year(), date.month(), date.day());
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        const QDate date = moment.date();
        const QTime time = moment.time();
        // The result has no tzinfo: it carries the clock fields of moment as they stand, the
        // counterpart of what CommonValue stores.
        return datetime.attr("datetime")(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                                         time.second(), time.msec() * 1000);
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        return datetime.attr("time")(time.hour(), time.minute(), time.second(), time.msec() * 1000);
    }
    // An empty QVariant arrives here as well as types without a case above, so None does not tell
    // the two apart.
    default:
        return py::none();
    }
}

}  // namespace movrel::python
