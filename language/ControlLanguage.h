// The language steps a control runs when it is constructed, and again when
// its host gives it a site with a non-zero ambient LocaleID:
//
//   1. its language: the locale library's default, replaced by the host's
//      ambient LocaleID when that is non-zero;
//   2. the temporary-directory probe: $TMPDIR (else /tmp) + "RIRivura12/"
//      becomes the resource-directory hint when it holds the module file
//      "Movrel_res_<tag>.ocx" of the language and passes the safety checks;
//   3. opening the process-wide set of resource modules, once, under the
//      set's lock (the hint reaches the library only from the construction
//      that opens it); a language that a site brings later finds its module
//      as if the control had been constructed with it: when its probe found
//      a hint the open set does not search, the set is opened again with it;
//   4. choosing the module of the language as the current resource module
//      of the component (every later lookup of every control goes there);
//   5. at module exit, releasing the set (ReleaseResourceModuleSet, through
//      the component's one ResourceModuleExit).
#pragma once

#include "language/tqlocale/tqlocale.h"
#include "resources/format/ResourceCompatibility.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

class IDispatch;

namespace movrel::locale {

inline constexpr std::size_t kResourceDirCapacity = 260;  // characters, without the terminator
inline constexpr char16_t kTempResourceSubdirectory[] = u"RIRivura12/";
inline constexpr char16_t kProbedModulePrefix[] = u"Movrel_res_";
inline constexpr char16_t kProbedModuleSuffix[] = u".ocx";
inline constexpr char16_t kResourceModulePattern[] = u"%M_res_%L.ocx";
inline constexpr int32_t kOpenResourceModulesFlags = TQL_OPEN_SEARCH_STANDARD_DIRECTORIES;

// The two per-control fields of the language steps.
struct ControlLanguage {
    uint32_t m_langId = 0;           // only its low 16 bits are a language identifier
    std::u16string m_szResourceDir;  // empty, or the temporary directory holding the module
    // The hint of the set this control's module was chosen from: the
    // directory actually searched first, which can differ from the probe's
    // when another control opened the set. Empty when no set is open.
    std::u16string m_searchedDirectory;

    uint16_t Language() const { return static_cast<uint16_t>(m_langId & 0xFFFFu); }
};

// Steps 1 to 4, as the control's constructor runs them. ambientLocaleId is
// the host's answer to the ambient LocaleID, or nothing when it gave none.
ControlLanguage SetUpControlLanguage(std::optional<uint32_t> ambientLocaleId = std::nullopt);

// The same with the answer read from a site (null: no site).
ControlLanguage SetUpControlLanguage(IDispatch* site);

// For a site that arrives after construction: runs steps 1 to 4 again when
// the site's ambient LocaleID is non-zero; true when it did. A hint found
// by this probe reaches the library even when the set is open already
// (ReopenResourceModules), so that the site's language is served as the
// environment's would have been.
bool ApplyAmbientLocale(ControlLanguage& control, std::optional<uint32_t> ambientLocaleId);
bool ApplyAmbientLocale(ControlLanguage& control, IDispatch* site);

// Step 1: the library's default language, or a non-zero ambient LocaleID.
ControlLanguage ChooseControlLanguage(std::optional<uint32_t> ambientLocaleId);

// Step 2: sets m_szResourceDir to the temporary sub-directory when the
// language's module file is there and safe to use, else empties it. The
// result says which; the caller needs only the field.
bool FindTempResourceDir(ControlLanguage& control);

// The user's temporary directory with a trailing '/': $TMPDIR when it is an
// absolute path, otherwise /tmp.
std::u16string UserTemporaryDirectory();

// Step 2 with the expected owner given (tests check the owner refusal with
// another user's id).
bool FindTempResourceDir(ControlLanguage& control, uid_t owner);

// Step 3: under the set lock, opens the set if it is not open; true when it
// is open afterwards. Once open, the arguments are ignored.
bool OpenResourceModules(const TqlModule* instance, const std::u16string& hint, const std::u16string& pattern,
                         int32_t flags);

// Step 3 for a language a site brought: as OpenResourceModules, but an open
// set whose hint differs from a non-empty hint is closed and opened again
// with it (the modules read from the old set stay valid for whoever shows
// them). True when the set is open afterwards.
bool ReopenResourceModules(const TqlModule* instance, const std::u16string& hint, const std::u16string& pattern,
                           int32_t flags);

// The hint the open set was opened with; empty when none is open.
std::u16string ResourceSetHint();

// Step 4: installs the library's module for language as the component's
// current resource module. A module that is damaged or does not match the
// built-in resources is refused whole: the built-in resources are used.
void SelectResourceModule(uint16_t language);

// Step 5: under the set lock, releases the set if it is open. The built-in
// resources become current again.
void CloseResourceModules();

// Step 5 as the module's exit runs it: releases the set if it is open and
// forgets the modules read from it, but leaves the current resources alone.
// It touches only objects that are never destroyed, so it is safe from the
// destructor of any object of static storage duration. True when a set was
// open.
bool ReleaseResourceModuleSet();

// Whether the set is open (for diagnostics and tests).
bool ResourceModulesOpen();

// Which module the component's lookups answer from now.
struct CurrentModuleInfo {
    uint16_t language = 0;  // of the resources in use
    std::string path;       // the module file; empty for the built-in resources
    std::string refusal;    // why the library's module was refused, if it was
    // The later strings and bitmaps the module lacks (shown in English).
    resources::MissingResources missing;
};
CurrentModuleInfo CurrentResourceModule();

// Closes the set when the module goes away (one static instance in the
// component; tests use it to see that an exit without controls calls nothing).
// It may be made before or after anything the language steps make on first
// use: the release reaches nothing that static destruction ends.
class ResourceModuleExit {
public:
    ResourceModuleExit() = default;
    ~ResourceModuleExit() { ReleaseResourceModuleSet(); }
    ResourceModuleExit(const ResourceModuleExit&) = delete;
    ResourceModuleExit& operator=(const ResourceModuleExit&) = delete;
};

}  // namespace movrel::locale
