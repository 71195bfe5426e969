// How the host library speaks to the control: every failed call becomes an
// Error carrying the HRESULT and the component's error information.
#pragma once

#include "platform/com/OwnedBstr.h"
#include "platform/com/Unknown.h"

#include <QString>
#include <QVariant>

namespace movrel::hostapi {

// Throws Error when result failed: the thread's error information gives
// the message, else the call's name and the code.
void Check(HRESULT result, const char* call);

// E_INVALIDARG with the library's own text: what the host gave cannot be
// passed on.
[[noreturn]] void RefuseArgument(const QString& why);

// A value as a message names it: its text and its type ("300 (int)"), or
// "no value".
QString DescribeValue(const QVariant& value);

QString FromBstr(const com::OwnedBstr& text);
com::OwnedBstr ToBstr(const QString& text);

}  // namespace movrel::hostapi
