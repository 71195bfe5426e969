// HRESULTs as people read them in messages.
#pragma once

#include "platform/com/ComTypes.h"

#include <string>

namespace movrel::host {

// "0x80004001 (E_NOTIMPL)"; just the number for a code without a name here.
std::string DescribeHResult(HRESULT result);

}  // namespace movrel::host
