// HRESULTs as people read them in messages.
#pragma once

#include "platform/com/ComTypes.h"

#include <string>

namespace movrel::host {

// "0x80004001 (E_NOTIMPL)"; just the number for a code without a name here.
std::string DescribeHResult(HRESULT result);

// UTF-8 of a UTF-16 text (for messages and output).
std::string Utf8(const std::u16string& text);

}  // namespace movrel::host
