// Python values and the host library's Qt values, both ways.
#pragma once

#include <QString>
#include <QVariant>

#include <pybind11/pybind11.h>

namespace movrel::python {

// Texts pass as UTF-16 both ways, lone surrogates included, so that no
// text changes on its way through.
QString ToQString(pybind11::handle text);
pybind11::str ToPython(const QString& text);

// A condition's value: str, int, float, decimal.Decimal (its exact text),
// bool, datetime.date, datetime.datetime (an aware one in local time) or
// datetime.time. TypeError for anything else.
QVariant ConditionValue(pybind11::handle value);

// A browse value: the same kinds, a decimal.Decimal as the number it is
// (the field stores a double).
QVariant BrowseValue(pybind11::handle value);

// The Python value of a Qt value the library gives (str for every text).
pybind11::object ToPython(const QVariant& value);

}  // namespace movrel::python
