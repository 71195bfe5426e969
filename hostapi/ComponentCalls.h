// How the host library speaks to the control: every failed call becomes an
// Error carrying the HRESULT and the component's error information.
#pragma once

#include "platform/com/OwnedBstr.h"
#include "platform/com/Unknown.h"

#include <QString>

namespace movrel::hostapi {

// Throws Error when result failed: the thread's error information gives
// the message, else the call's name and the code.
void Check(HRESULT result, const char* call);

// E_INVALIDARG with the library's own text: what the host gave cannot be
// passed on.
[[noreturn]] void RefuseArgument(const QString& why);

QString FromBstr(const com::OwnedBstr& text);
com::OwnedBstr ToBstr(const QString& text);

}  // namespace movrel::hostapi
