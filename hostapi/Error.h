// The failures of the host library as exceptions.
#pragma once

#include "hostapi/Export.h"

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace movrel {

// A call into the component failed, or what the host gave cannot be passed
// on. hresult() is the component's HRESULT (E_INVALIDARG for a value or a
// name the library refused before asking), message() the component's error
// information, or the library's own text when there is none.
class MOVREL_HOSTAPI_API Error : public std::runtime_error {
public:
    Error(std::int32_t hresult, const QString& message);

    std::int32_t hresult() const { return m_hresult; }
    QString message() const { return m_message; }

private:
    std::int32_t m_hresult;
    QString m_message;
};

// A selection text that parseFormula cannot read: position() is the index
// (in UTF-16 units) where reading stopped, reason() says why. Its HRESULT is
// E_INVALIDARG.
class MOVREL_HOSTAPI_API FormulaError : public Error {
public:
    FormulaError(int position, const QString& reason);

    int position() const { return m_position; }
    QString reason() const { return m_reason; }

private:
    int m_position;
    QString m_reason;
};

// A condition that toSql cannot translate into SQL: index() is its position
// in the list given (from 0), condition() names it ("{Qty} is equal to"),
// reason() says why. Its HRESULT is E_INVALIDARG.
class MOVREL_HOSTAPI_API SqlError : public Error {
public:
    SqlError(int index, const QString& condition, const QString& reason);

    int index() const { return m_index; }
    QString condition() const { return m_condition; }
    QString reason() const { return m_reason; }

private:
    int m_index;
    QString m_condition;
    QString m_reason;
};

}  // namespace movrel
