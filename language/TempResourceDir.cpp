// Step 2, the temporary-directory probe. The temporary directory is shared
// with other users, so a module file there is taken only when the
// sub-directory and the file belong to this user, cannot be written by
// group or others, and neither is a symbolic link; anything else counts as
// a missing file (empty hint).
#include "language/ControlLanguage.h"

#include "language/LocaleLibrary.h"
#include "language/files/PrivateFile.h"
#include "text/Utf.h"

#include <unistd.h>

#include <cstdlib>

namespace movrel::locale {

namespace {

// Tags come from the library; one that could leave the directory
// ("../x") or is not a plain name is treated as no tag.
bool IsPlainTag(const std::u16string& tag)
{
    if (tag.empty() || tag.size() > 16)
        return false;
    for (char16_t c : tag)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
              c == u'-'))
            return false;
    return true;
}

}  // namespace

std::u16string UserTemporaryDirectory()
{
    const char* variable = std::getenv("TMPDIR");
    std::u16string directory = u"/tmp/";
    if (variable && variable[0] == '/') {
        if (auto converted = text::Utf16FromUtf8(variable))
            directory = *converted;
    }
    if (directory.back() != u'/')
        directory.push_back(u'/');
    return directory;
}

bool FindTempResourceDir(ControlLanguage& control)
{
    return FindTempResourceDir(control, ::geteuid());
}

bool FindTempResourceDir(ControlLanguage& control, uid_t owner)
{
    const char16_t* tagText = CurrentLocaleLibrary().GetFileTag(control.Language());
    if (!tagText)
        return false;
    std::u16string tag(tagText);
    control.m_szResourceDir.clear();
    if (!IsPlainTag(tag))
        return false;
    std::u16string directory = UserTemporaryDirectory() + kTempResourceSubdirectory;
    std::u16string name = kProbedModulePrefix + tag + kProbedModuleSuffix;
    if (directory.size() + name.size() > kResourceDirCapacity)
        return false;
    auto directoryBytes = text::Utf8FromUtf16(directory);
    auto nameBytes = text::Utf8FromUtf16(name);
    if (!directoryBytes || !nameBytes)
        return false;
    if (files::CheckPrivateFile(*directoryBytes, *nameBytes, owner) != files::FileRefusal::None)
        return false;
    control.m_szResourceDir = directory;
    return true;
}

}  // namespace movrel::locale
