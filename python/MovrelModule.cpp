// The Python module movrel: the host library's names in Python's terms.
#include "hostapi/FormulaParser.h"
#include "hostapi/Selection.h"
#include "hostapi/SqliteFunctions.h"
#include "hostapi/ToSql.h"
#include "python/PythonErrors.h"
#include "python/PythonValues.h"

#include <QWidget>

#include <pybind11/pybind11.h>
#include <pybind11/operators.h>

namespace py = pybind11;

namespace movrel::python {

namespace {

// The text Python's own repr() gives, used for error messages and for the __repr__ methods below.
// It runs Python code, so the interpreter lock must be held.
std::string Repr(const py::object& object)
{
    return py::repr(object).cast<std::string>();
}

// Converts whatever Python can iterate over, generators included, with the function the caller
// chooses: BrowseValue for a Field, ConditionValue for a Condition. The result is complete before
// a setter assigns it, so an exception on one value leaves the old values in place.
QList<QVariant> Values(py::iterable values, QVariant (*convert)(py::handle))
{
    QList<QVariant> converted;
    for (py::handle value : values)
        converted.append(convert(value));
    return converted;
}

// Makes a new Python list at each call. Appending to the list read from a values property
// therefore does not change the C++ object; the whole list has to be assigned back.
py::list ValuesOf(const QList<QVariant>& values)
{
    py::list list;
    for (const QVariant& value : values)
        list.append(ToPython(value));
    return list;
}

// Checks the type of an item before casting it, so that a wrong one raises a TypeError that names
// the expected class and shows the item: a 1 among fields gives "expected Field items, not 1". The
// items are copied into the list.
template <class Item>
QList<Item> ListOf(py::iterable items)
{
    QList<Item> list;
    for (py::handle item : items) {
        if (!py::isinstance<Item>(item))
            throw py::type_error("expected " + py::type::of<Item>().attr("__name__").template cast<std::string>() +
                                 " items, not " + Repr(py::reinterpret_borrow<py::object>(item)));
        list.append(item.cast<Item>());
    }
    return list;
}

// The counterpart of ListOf. py::cast copies an item passed by const reference, so Python receives
// objects of its own: changing one read from selection.fields has no effect on the selection until
// the list is assigned again.
template <class Item>
py::list PythonList(const QList<Item>& items)
{
    py::list list;
    for (const Item& item : items)
        list.append(py::cast(item));
    return list;
}

// A PyQt6 widget (the same Qt as this module's), or None.
QWidget* WidgetOf(py::handle parent)
{
    if (parent.is_none())
        return nullptr;
    // Imported when a parent is actually given, so hosts that pass None do not need PyQt6 for this
    // call. A failing import reaches the caller as a Python exception.
    const py::object widgetType = py::module_::import("PyQt6.QtWidgets").attr("QWidget");
    // Has to come before unwrapinstance, because the address it yields is reinterpreted below
    // without a further check of its type.
    if (!py::isinstance(parent, widgetType))
        throw py::type_error("parent must be a PyQt6.QtWidgets.QWidget or None");
    // unwrapinstance gives the C++ address as an integer. Ownership does not move, so the Python
    // side must keep the widget alive while the pointer is in use.
    const auto address = py::module_::import("PyQt6.sip").attr("unwrapinstance")(parent).cast<std::uintptr_t>();
    return reinterpret_cast<QWidget*>(address);
}

void DefineEnumerations(py::module_& m)
{
    // The values are reached through the class, as in FieldType.Number; without export_values()
    // they are not also names of the module.
    py::enum_<FieldType>(m, "FieldType", "The value types, with the values of VQFieldValueType.")
        .value("Int8s", FieldType::Int8s)
        .value("Int8u", FieldType::Int8u)
        .value("Int16s", FieldType::Int16s)
        .value("Int16u", FieldType::Int16u)
        .value("Int32s", FieldType::Int32s)
        .value("Int32u", FieldType::Int32u)
        .value("Number", FieldType::Number)
        .value("Currency", FieldType::Currency)
        .value("Boolean", FieldType::Boolean)
        .value("Date", FieldType::Date)
        .value("Time", FieldType::Time)
        .value("String", FieldType::String)
        .value("TransientMemo", FieldType::TransientMemo)
        .value("PersistentMemo", FieldType::PersistentMemo)
        .value("Blob", FieldType::Blob)
        .value("DateTime", FieldType::DateTime)
        .value("Bitmap", FieldType::Bitmap)
        .value("Icon", FieldType::Icon)
        .value("Picture", FieldType::Picture)
        .value("Ole", FieldType::Ole)
        .value("Chart", FieldType::Chart)
        .value("Unknown", FieldType::Unknown);
    py::enum_<Operation>(m, "Operation", "The operations, with the values of VQSelectionOperation.")
        .value("AnyChange", Operation::AnyChange)
        .value("Equal", Operation::Equal)
        .value("NotEqual", Operation::NotEqual)
        .value("LessThan", Operation::LessThan)
        .value("NotLessThan", Operation::NotLessThan)
        .value("GreaterThan", Operation::GreaterThan)
        .value("NotGreaterThan", Operation::NotGreaterThan)
        .value("InRange", Operation::InRange)
        .value("NotInRange", Operation::NotInRange)
        .value("OneOf", Operation::OneOf)
        .value("NotOneOf", Operation::NotOneOf)
        .value("InPeriod", Operation::InPeriod)
        .value("NotInPeriod", Operation::NotInPeriod)
        .value("StartWith", Operation::StartWith)
        .value("NotStartWith", Operation::NotStartWith)
        .value("Like", Operation::Like)
        .value("NotLike", Operation::NotLike)
        .value("Expression", Operation::Expression);
}

void DefineField(py::module_& m)
{
    // The name and the values pass through converting functions in both directions, while type and
    // size are bound to their members directly. The default for values is an empty tuple, which
    // cannot be changed by one call to affect the next.
    py::class_<Field>(m, "Field", "A database field: name, value type, size and the browse values offered.")
        .def(py::init([](py::handle name, FieldType type, int size, py::iterable values) {
                 return Field(ToQString(name), type, size, Values(values, &BrowseValue));
             }),
             py::arg("name"), py::arg("type"), py::arg("size") = 0, py::arg("values") = py::tuple())
        .def_property(
            "name", [](const Field& f) { return ToPython(f.name); },
            [](Field& f, py::handle name) { f.name = ToQString(name); })
        .def_readwrite("type", &Field::type)
        .def_readwrite("size", &Field::size)
        .def_property(
            "values", [](const Field& f) { return ValuesOf(f.values); },
            [](Field& f, py::iterable values) { f.values = Values(values, &BrowseValue); })
        .def(py::self == py::self)
        .def(py::self != py::self)
        .def("__repr__", [](const Field& f) {
            // The parts come from Python's repr, so a name appears quoted and special characters
            // in it are escaped.
            return "Field(" + Repr(ToPython(f.name)) + ", " + Repr(py::cast(f.type)) + ", " + std::to_string(f.size) +
                   ", " + Repr(ValuesOf(f.values)) + ")";
        });
}

void DefineCondition(py::module_& m)
{
    // Built like Field, but its values go through ConditionValue instead of BrowseValue, in the
    // constructor as well as in the setter.
    py::class_<Condition>(m, "Condition",
                          "A condition: a field's name, an operation and the values it compares with. Values "
                          "read back are texts (str); conditions compare equal when their value texts are equal.")
        .def(py::init([](py::handle field, Operation operation, py::iterable values) {
                 return Condition(ToQString(field), operation, Values(values, &ConditionValue));
             }),
             py::arg("field"), py::arg("operation"), py::arg("values") = py::tuple())
        .def_property(
            "field", [](const Condition& c) { return ToPython(c.field); },
            [](Condition& c, py::handle field) { c.field = ToQString(field); })
        .def_readwrite("operation", &Condition::operation)
        .def_property(
            "values", [](const Condition& c) { return ValuesOf(c.values); },
            [](Condition& c, py::iterable values) { c.values = Values(values, &ConditionValue); })
        .def(py::self == py::self)
        .def(py::self != py::self)
        .def("__repr__", [](const Condition& c) {
            return "Condition(" + Repr(ToPython(c.field)) + ", " + Repr(py::cast(c.operation)) + ", " +
                   Repr(ValuesOf(c.values)) + ")";
        });
}

void DefineSelection(py::module_& m)
{
    // Has no constructor for Python and no setters: objects of this class are obtained from
    // Selection.language.
    py::class_<Language>(m, "Language", "Which language the control chose and where its texts come from.")
        .def_readonly("locale_id", &Language::localeId)
        .def_readonly("resource_language", &Language::resourceLanguage)
        .def_property_readonly("resource_module", [](const Language& l) { return ToPython(l.resourceModule); });

    // Fields and conditions are read as copies and replaced as whole lists. ListOf finishes before
    // setFields or setConditions is called, so an item of the wrong type leaves the selection
    // unchanged.
    py::class_<Selection>(m, "Selection", "One control of the component and its selection dialog.")
        .def(py::init<>())
        .def_property(
            "fields", [](const Selection& s) { return PythonList(s.fields()); },
            [](Selection& s, py::iterable fields) { s.setFields(ListOf<Field>(fields)); })
        .def_property(
            "conditions", [](const Selection& s) { return PythonList(s.conditions()); },
            [](Selection& s, py::iterable conditions) { s.setConditions(ListOf<Condition>(conditions)); })
        .def(
            "exec",
            [](Selection& s, py::handle parent) {
                // Must stay ahead of the release of the interpreter lock, since it imports
                // modules, calls Python and may raise.
                QWidget* widget = WidgetOf(parent);
                py::gil_scoped_release unlocked;  // the dialog's event loop runs Python slots in its turn
                // The result is computed without the lock. The destructor of unlocked takes the
                // lock back, also when an exception leaves the function, before pybind11 turns the
                // result into a Python object.
                return s.exec(widget);
            },
            py::arg("parent") = py::none())
        .def(
            "formula",
            [](const Selection& s, bool braces) { return ToPython(braces ? s.formula() : s.formulaWithoutBraces()); },
            py::arg("braces") = true)
        .def_property_readonly("language", &Selection::language);
}

// The comparison is exact, so "SQLite" is refused with a ValueError that quotes the given name.
SqlDialect DialectNamed(const std::string& name)
{
    if (name == "sqlite")
        return SqlDialect::Sqlite;
    if (name == "postgresql")
        return SqlDialect::PostgreSql;
    throw py::value_error("dialect must be \"sqlite\" or \"postgresql\", not " + Repr(py::str(name)));
}

// The paramstyles of Python's database interface that the drivers of the
// two dialects read.
Placeholders PlaceholdersNamed(const std::string& name)
{
    if (name == "qmark")
        return Placeholders::QuestionMark;
    if (name == "named")
        return Placeholders::Colon;
    if (name == "format")
        return Placeholders::Format;
    if (name == "pyformat")
        return Placeholders::PyFormat;
    // Other styles known from Python's database interface, such as "numeric", end here.
    throw py::value_error("paramstyle must be \"qmark\", \"named\", \"format\" or \"pyformat\", not " +
                          Repr(py::str(name)));
}

// (where, params): a list for the positional styles, a dict for the named.
py::tuple ToSqlTuple(py::iterable conditions, py::iterable fields, const std::string& dialect,
                     const std::string& paramstyle, py::handle textCollation)
{
    // With None the options keep their default collation; an empty text is not None and is passed
    // on.
    SqlOptions options;
    if (!textCollation.is_none())
        options.textCollation = ToQString(textCollation);
    // Both names are resolved before the iterables are read, so a wrong dialect or paramstyle is
    // reported ahead of a wrong item.
    const SqlDialect sqlDialect = DialectNamed(dialect);
    const Placeholders placeholders = PlaceholdersNamed(paramstyle);
    QList<SqlColumn> columns;
    // The list is a temporary, which the range-based loop keeps alive until it ends.
    for (const Field& field : ListOf<Field>(fields))
        columns << SqlColumn(field);
    const SqlWhere sql = toSql(ListOf<Condition>(conditions), columns, sqlDialect, placeholders, options);
    // Positional placeholders are matched by order alone, so the parameters go out as a list in
    // the order toSql gave them.
    if (placeholders != Placeholders::Colon && placeholders != Placeholders::PyFormat)
        return py::make_tuple(ToPython(sql.where), ValuesOf(sql.parameters));
    py::dict named;
    // names and parameters run in parallel: the name at i is the key for the value at i.
    for (qsizetype i = 0; i < sql.parameters.size(); ++i)
        named[ToPython(sql.names[i])] = ToPython(sql.parameters[i]);
    return py::make_tuple(ToPython(sql.where), named);
}

// What the SQLite functions of to_sql's SQL compute, for
// install_sqlite_functions, which registers them on a sqlite3 connection.
void DefineSqliteFunctions(py::module_& m)
{
    m.def(
        "_fold_case", [](py::handle text) { return ToPython(foldCase(ToQString(text))); }, py::arg("text"));
    // Bound directly, so pybind11 converts the arguments and the result itself, whereas its two
    // neighbours take handles and pass them through ToQString.
    m.def("_shown_number", &shownNumber, py::arg("value"), py::arg("decimals"));
    m.def(
        "_matches_any_like",
        [](py::handle text, py::handle patterns) { return matchesAnyLike(ToQString(text), ToQString(patterns)); },
        py::arg("text"), py::arg("patterns"));
}

}  // namespace

// The name given here must match the file name of the built extension, or Python cannot find its
// init function.
PYBIND11_MODULE(_movrel, m)
{
    m.doc() = "The VQuarrin selection dialog for Python hosts.";
    RegisterErrors(m);
    // The enumerations and classes are registered before the functions and classes that use them,
    // so the signatures pybind11 writes into the docstrings show their Python names.
    DefineEnumerations(m);
    DefineField(m);
    DefineCondition(m);
    DefineSelection(m);
    m.def(
        "parse_formula",
        [](py::handle text, py::iterable fields) {
            // Converted once and kept outside the try block, because the error handler needs the
            // same text as the parser.
            const QString formula = ToQString(text);
            try {
                return PythonList(parseFormula(formula, ListOf<Field>(fields)));
            } catch (const FormulaError& error) {
                // Must leave by throwing: the lambda returns a list from the try block and has
                // nothing to return after this call. Other exceptions, such as the TypeError from
                // ListOf, pass by this handler.
                RaiseFormulaError(error, formula);
            }
        },
        py::arg("text"), py::arg("fields"),
        "The conditions of a selection text the component wrote (either form); FormulaError for any other text.");
    // The py::arg entries follow the parameter order of ToSqlTuple. After kw_only(),
    // text_collation has to be given by name. With the defaults, SQLite and "qmark", the
    // parameters come back as a list.
    m.def("to_sql", &ToSqlTuple, py::arg("conditions"), py::arg("fields"), py::arg("dialect") = "sqlite",
          py::arg("paramstyle") = "qmark", py::kw_only(), py::arg("text_collation") = py::none(),
          "(where, params): the conditions as an SQL condition for WHERE with every value a parameter, in the "
          "paramstyle of the driver; SqlError for a condition that has no SQL translation. text_collation: "
          "the collation PostgreSQL folds texts under (\"und-x-icu\" folds every script).");
    DefineSqliteFunctions(m);
}

}  // namespace movrel::python
