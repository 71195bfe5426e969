// The failures that code behind an automation interface raises, and the
// standard texts that describe them to the host. The dispatcher turns them
// into DISP_E_EXCEPTION with an EXCEPINFO; a dual-interface method catches
// them at its edge and returns an HRESULT with error information instead.
// Besides AutomationError, two standard exceptions have a fixed meaning
// there: std::bad_alloc is running out of memory (E_OUTOFMEMORY) and
// std::invalid_argument (the containers' invalid-argument failure derives
// from it) is an invalid argument (E_INVALIDARG).
#pragma once

#include <exception>
#include <string>

#include "platform/com/ComTypes.h"
#include "platform/com/RuntimeApi.h"

namespace movrel::com {

inline constexpr char16_t kOutOfMemoryText[] = u"Out of memory.";
inline constexpr char16_t kUnexpectedFailureText[] = u"An unexpected internal failure occurred.";
inline constexpr char16_t kInvalidArgumentText[] = u"Invalid argument.";
inline constexpr char16_t kPropertyCannotBeSetText[] = u"Property cannot be set.";
inline constexpr char16_t kNotImplementedText[] = u"Not implemented.";

// An automation error raised on purpose: either an SCODE (code() is 0) or a
// 16-bit error code (scode() is 0), with a description and optionally the
// source, a help file and a help context.
class MOVREL_RUNTIME_API AutomationError : public std::exception {
public:
    AutomationError(SCODE scode, std::u16string description, std::u16string source = {}, std::u16string helpFile = {},
                    DWORD helpContext = 0);
    static AutomationError WithCode(WORD code, std::u16string description, std::u16string source = {},
                                    std::u16string helpFile = {}, DWORD helpContext = 0);

    WORD Code() const { return code_; }
    SCODE Scode() const { return scode_; }
    const std::u16string& Description() const { return description_; }
    const std::u16string& Source() const { return source_; }
    const std::u16string& HelpFile() const { return helpFile_; }
    DWORD HelpContext() const { return helpContext_; }

    const char* what() const noexcept override;

private:
    WORD code_ = 0;
    SCODE scode_ = 0;
    std::u16string description_;
    std::u16string source_;
    std::u16string helpFile_;
    DWORD helpContext_ = 0;
};

}  // namespace movrel::com
