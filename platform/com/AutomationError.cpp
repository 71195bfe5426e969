/*
 * Builds the exception that carries a failure's texts and either an SCODE or a 16-bit code.
 */
#include "platform/com/AutomationError.h"

#include <utility>

namespace movrel::com {

AutomationError::AutomationError(SCODE scode, std::u16string description, std::u16string source,
                                 std::u16string helpFile, DWORD helpContext)
    : scode_(scode), description_(std::move(description)), source_(std::move(source)), helpFile_(std::move(helpFile)),
      helpContext_(helpContext)
{}

AutomationError AutomationError::WithCode(WORD code, std::u16string description, std::u16string source,
                                          std::u16string helpFile, DWORD helpContext)
{
    // Passing 0 as the SCODE keeps the two kinds of code exclusive.
    AutomationError error(0, std::move(description), std::move(source), std::move(helpFile), helpContext);
    error.code_ = code;
    return error;
}

const char* AutomationError::what() const noexcept
{
    // Fixed text, because the real description is UTF-16 and what() returns char.
    return "automation error";
}

}  // namespace movrel::com
