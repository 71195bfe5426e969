/*
 * Asks the control for its IQuarrinLanguage interface and copies the answers into a
 * LanguageReport. Each call on that interface goes through Check, which throws on failure, so the
 * caller gets a complete report or none. Strings arrive in OwnedBstr objects that free them on
 * every way out, and are copied into the report before that.
 */
#include "host/LanguageReport.h"

#include "automation/MovrelInterfaces.h"
#include "host/ComponentActivation.h"
#include "host/HResultText.h"
#include "host/HostErrors.h"
#include "platform/com/ComPtr.h"
#include "platform/com/OwnedBstr.h"

#include <QString>
#include <QStringList>

namespace movrel::host {
namespace {

using com::OwnedBstr;

// S_FALSE is a success code and passes, which OperatorStrings relies on to see the end of its
// list.
void Check(HRESULT result, const char* call)
{
    if (FAILED(result))
        throw ComponentError(std::string(call) + " failed: " + DescribeHResult(result));
}

// The operator list of the resources in use, read as the dialog reads it:
// from its first id up to the first id without a string.
std::vector<std::u16string> OperatorStrings(IQuarrinLanguage& language)
{
    constexpr LONG kMostOperators = 64;  // a list is far shorter; this only bounds the loop
    std::vector<std::u16string> operators;
    for (LONG id = kFirstOperatorString; id < kFirstOperatorString + kMostOperators; ++id) {
        OwnedBstr text;
        const HRESULT result = language.GetResourceString(id, text.Put());
        Check(result, "IQuarrinLanguage::GetResourceString");
        // The end of the list, not an error: ids must follow one another without a gap, as strings
        // behind a missing id are not read.
        if (result == S_FALSE)
            break;
        operators.push_back(text.ToU16String());
    }
    return operators;
}

// "10326 10327" as numbers.
std::vector<LONG> IdList(const OwnedBstr& text)
{
    std::vector<LONG> ids;
    // Skipping empty parts makes an empty text an empty list; otherwise it would yield one id of
    // 0, which is what toInt gives for text that is no number.
    for (const QString& id : QString::fromStdU16String(text.ToU16String()).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        ids.push_back(id.toInt());
    return ids;
}

}  // namespace

LanguageReport ReadLanguage(IUnknown* control)
{
    com::ComPtr<IQuarrinLanguage> language;
    Check(control->QueryInterface(IID_IQuarrinLanguage, language.PutVoid()), "QueryInterface(IQuarrinLanguage)");
    LanguageReport report;
    Check(language->GetLocaleId(&report.localeId), "IQuarrinLanguage::GetLocaleId");
    OwnedBstr directory;
    Check(language->GetResourceDirectory(directory.Put()), "IQuarrinLanguage::GetResourceDirectory");
    report.resourceDirectory = directory.ToU16String();
    OwnedBstr file;
    OwnedBstr refusal;
    // One call fills three results: the language goes straight into the report, the file and the
    // refusal through their BSTRs.
    Check(language->GetResourceModule(&report.resourceLanguage, file.Put(), refusal.Put()),
          "IQuarrinLanguage::GetResourceModule");
    report.resourceModule = file.ToU16String();
    report.refusal = refusal.ToU16String();
    report.operators = OperatorStrings(*language.Get());
    OwnedBstr missingStrings;
    OwnedBstr missingBitmaps;
    Check(language->GetMissingResources(missingStrings.Put(), missingBitmaps.Put()),
          "IQuarrinLanguage::GetMissingResources");
    report.missingStrings = IdList(missingStrings);
    report.missingBitmaps = IdList(missingBitmaps);
    report.componentModule = QString::fromStdString(ModuleFileOf(control)).toStdU16String();
    return report;
}

}  // namespace movrel::host
