/*
 * Builds the exceptions' messages, while the derived classes also keep the parts as members for
 * callers that want them singly.
 */
#include "hostapi/Error.h"

namespace movrel {

namespace {

constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057);

}  // namespace

// what() returns a UTF-8 copy of the message; message() returns the QString itself.
Error::Error(std::int32_t hresult, const QString& message)
    : std::runtime_error(message.toStdString()), m_hresult(hresult), m_message(message)
{}

FormulaError::FormulaError(int position, const QString& reason)
    : Error(kInvalidArgument,
            QStringLiteral("cannot read the selection text at position %1: %2").arg(position).arg(reason)),
      m_position(position), m_reason(reason)
{}

SqlError::SqlError(int index, const QString& condition, const QString& reason)
    : Error(kInvalidArgument,
            QStringLiteral("condition %1 (%2) has no SQL translation: %3").arg(index).arg(condition, reason)),
      m_index(index), m_condition(condition), m_reason(reason)
{}

}  // namespace movrel
