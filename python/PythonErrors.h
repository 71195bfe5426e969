// The host library's exceptions as Python exceptions: movrel.Error (with
// hresult and message) and its subclasses movrel.FormulaError (with position
// and reason too) and movrel.SqlError (with index, condition and reason).
#pragma once

#include "hostapi/Error.h"

#include <QString>

#include <pybind11/pybind11.h>

namespace movrel::python {

// Makes movrel.Error, movrel.FormulaError and movrel.SqlError in module and translates the
// library's exceptions into them.
void RegisterErrors(pybind11::module_& module);

// The Python FormulaError for error, its position counted in the code
// points of text (Python's indices) rather than UTF-16 units.
[[noreturn]] void RaiseFormulaError(const FormulaError& error, const QString& text);

}  // namespace movrel::python
