/*
 * Turns failed HRESULTs and refused arguments into Error exceptions, and converts text between
 * QString and BSTR. Check asks ErrorDescription first and makes up a message from the call's name
 * only when that comes back empty. FromBstr and ToBstr pass the length along, so they do not look
 * for a terminating zero.
 */
#include "hostapi/ComponentCalls.h"

#include "hostapi/Error.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"

namespace movrel::hostapi {

namespace {

QString ErrorDescription()
{
    com::ComPtr<IErrorInfo> info;
    // S_FALSE, a success code, means that no error object is set, so the test is for S_OK itself.
    if (GetErrorInfo(0, info.Put()) != S_OK || !info)
        return {};
    com::OwnedBstr description;
    if (FAILED(info->GetDescription(description.Put())))
        return {};
    return FromBstr(description);
}

}  // namespace

void Check(HRESULT result, const char* call)
{
    if (SUCCEEDED(result))
        return;
    QString message = ErrorDescription();
    // The code is printed as eight hexadecimal digits, so E_FAIL reads 0x80004005.
    if (message.isEmpty())
        message = QStringLiteral("%1 failed with 0x%2")
                      .arg(QLatin1String(call))
                      .arg(static_cast<quint32>(result), 8, 16, QLatin1Char('0'));
    throw Error(result, message);
}

void RefuseArgument(const QString& why)
{
    throw Error(E_INVALIDARG, why);
}

QString DescribeValue(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("no value");
    return QStringLiteral("%1 (%2)").arg(value.toString(), QString::fromLatin1(value.typeName()));
}

QString FromBstr(const com::OwnedBstr& text)
{
    const std::u16string_view view = text.View();
    return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
}

com::OwnedBstr ToBstr(const QString& text)
{
    return com::OwnedBstr::Copy(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

}  // namespace movrel::hostapi
