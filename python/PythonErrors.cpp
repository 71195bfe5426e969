/*
 * Gives the library's C++ exceptions Python counterparts that carry their details as attributes.
 * RegisterErrors has to run first, because it fills the three type pointers that the rest of the
 * code reads. After that an error takes one of two routes: the translator handles exceptions that
 * leave a binding, while RaiseFormulaError is called directly by code that still has the parsed
 * text. Both routes build the Python object with NewException and add the attributes particular to
 * the type.
 */
#include "python/PythonErrors.h"

#include "python/PythonValues.h"

namespace py = pybind11;

namespace movrel::python {

namespace {

// Null until RegisterErrors has run. Each pointer then keeps its own reference to the exception
// type, apart from the one the module holds.
PyObject* g_error = nullptr;
PyObject* g_formulaError = nullptr;
PyObject* g_sqlError = nullptr;

py::object NewException(PyObject* type, const QString& message, std::int32_t hresult)
{
    py::object exception = py::reinterpret_borrow<py::object>(type)(ToPython(message));
    // An HRESULT of a failure has its top bit set and is negative as a signed number; the cast
    // makes -2147024809 the 2147942487 (0x80070057) that Python code compares with.
    exception.attr("hresult") = static_cast<std::uint32_t>(hresult);
    exception.attr("message") = ToPython(message);
    return exception;
}

[[noreturn]] void Raise(const py::object& exception)
{
    // PyErr_SetObject takes its own references, so the exception object outlives the unwinding.
    // The error has to be set before error_already_set is constructed, since its constructor
    // fetches the pending Python error.
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())), exception.ptr());
    throw py::error_already_set();
}

}  // namespace

void RegisterErrors(py::module_& module)
{
    // Created before the other two because it is their base class, so "except movrel.Error"
    // catches all three.
    g_error = PyErr_NewExceptionWithDoc(
        "movrel.Error",
        "A call into the component failed, or a value cannot be passed on. hresult is the HRESULT "
        "(an unsigned 32-bit number, 0x80070057 for a refused argument), message the component's text.",
        PyExc_Exception, nullptr);
    g_formulaError = PyErr_NewExceptionWithDoc(
        "movrel.FormulaError",
        "parse_formula cannot read the text: position is the index in the text where reading stopped, "
        "reason says why.",
        g_error, nullptr);
    g_sqlError = PyErr_NewExceptionWithDoc(
        "movrel.SqlError",
        "to_sql cannot translate a condition into SQL: index is its position in the list given (from 0), "
        "condition names it, reason says why.",
        g_error, nullptr);
    module.add_object("Error", py::handle(g_error));
    module.add_object("SqlError", py::handle(g_sqlError));
    module.add_object("FormulaError", py::handle(g_formulaError));
    // An exception that matches none of the handlers leaves the lambda again, which is how
    // pybind11 hands it to the next translator.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown)
                std::rethrow_exception(thrown);
        } catch (const FormulaError& error) {
            py::object exception = NewException(g_formulaError, error.message(), error.hresult());
            // The parsed text is not at hand here, so the position is passed on as the error
            // reports it, without the conversion RaiseFormulaError makes.
            exception.attr("position") = error.position();
            exception.attr("reason") = ToPython(error.reason());
            PyErr_SetObject(g_formulaError, exception.ptr());
        } catch (const SqlError& error) {
            py::object exception = NewException(g_sqlError, error.message(), error.hresult());
            exception.attr("index") = error.index();
            exception.attr("condition") = ToPython(error.condition());
            exception.attr("reason") = ToPython(error.reason());
            PyErr_SetObject(g_sqlError, exception.ptr());
        } catch (const Error& error) {
            py::object exception = NewException(g_error, error.message(), error.hresult());
            PyErr_SetObject(g_error, exception.ptr());
        }
    });
}

void RaiseFormulaError(const FormulaError& error, const QString& text)
{
    // Counts the code points in front of the error. With one emoji (two UTF-16 units) and one
    // letter before it, error.position() is 3 and the Python index is 2.
    const int position = static_cast<int>(QStringView(text).left(error.position()).toUcs4().size());
    const QString message =
        QStringLiteral("cannot read the selection text at position %1: %2").arg(position).arg(error.reason());
    // The message is built anew instead of taken from error.message(), so that the number in it
    // agrees with the position attribute. The reason is filled in last, so a percent sign in it is
    // not taken for a place marker.
    py::object exception = NewException(g_formulaError, message, error.hresult());
    exception.attr("position") = position;
    exception.attr("reason") = ToPython(error.reason());
    Raise(exception);
}

}  // namespace movrel::python
