/*
 * Compares a module's resource table with the reference table and can fill the gaps that later ids
 * leave in it. FindIncompatibility settles the id sets first, because the marker, dialog and
 * bitmap comparisons after it look ids up with at() and count on finding them.
 * FindMissingLaterResources lists absent strings and bitmaps with later ids, AddMissingResources
 * copies the listed ones from the reference, and DescribeMissingResources turns the same list into
 * text. Dialogs are not part of that list, so a missing dialog remains a difference.
 */
#include "resources/format/ResourceCompatibility.h"

#include "resources/ResourceIds.h"

namespace movrel::resources {

namespace {

std::string Id(int32_t id)
{
    return std::to_string(id);
}

// Checks both directions, so an empty result means that the two maps hold exactly the same ids. An
// absent id is reported before a surplus one, and within each direction the lowest id comes first,
// as the maps are ordered.
template <typename Map>
std::optional<std::string> CompareIds(const Map& module, const Map& reference, const char* what)
{
    for (const auto& entry : reference)
        if (!module.count(entry.first))
            return std::string(what) + " " + Id(entry.first) + " is missing";
    for (const auto& entry : module)
        if (!reference.count(entry.first))
            return std::string(what) + " " + Id(entry.first) + " is not one of the component's";
    return std::nullopt;
}

// The operator lists drop the entries equal to the formula marker; a
// translation must keep exactly the same entries equal to it.
std::optional<std::string> CompareMarkers(const ResourceTable& module, const ResourceTable& reference)
{
    // Without a marker in the reference there is nothing to compare with, so the check passes.
    auto referenceMarker = reference.strings.find(StringId::kFormulaMarker);
    if (referenceMarker == reference.strings.end())
        return std::nullopt;
    // at() finds the id here because the string ids were compared beforehand; the same holds for
    // each id in the loop.
    const std::u16string& moduleMarker = module.strings.at(StringId::kFormulaMarker);
    for (const auto& [id, text] : reference.strings) {
        bool isMarker = text == referenceMarker->second;
        // Each side is compared with its own marker. If a reference text equals the reference
        // marker while the module's text differs from the module's marker, the result is "must
        // equal"; the reverse gives "must differ from".
        if (isMarker != (module.strings.at(id) == moduleMarker))
            return "string " + Id(id) + (isMarker ? " must equal" : " must differ from") + " the formula marker " +
                   Id(StringId::kFormulaMarker);
    }
    return std::nullopt;
}

std::optional<std::string> CompareDialog(int32_t id, const DialogTemplate& module, const DialogTemplate& reference)
{
    std::string name = "dialog " + Id(id);
    if (module.styles != reference.styles)
        return name + ": dialog styles differ";
    // Equal counts are what allow the loop below to index both vectors with the same i.
    if (module.controls.size() != reference.controls.size())
        return name + ": has " + std::to_string(module.controls.size()) + " controls instead of " +
               std::to_string(reference.controls.size());
    // Controls are matched by position, so the same controls in another order count as a
    // difference. Texts and rectangles are not compared.
    for (std::size_t i = 0; i < reference.controls.size(); ++i) {
        const DialogControl& mine = module.controls[i];
        const DialogControl& theirs = reference.controls[i];
        // Messages count controls from 1: index 0 is "control 1".
        std::string where = name + ", control " + std::to_string(i + 1);
        if (mine.id != theirs.id)
            return where + ": id " + Id(mine.id) + " instead of " + Id(theirs.id);
        if (mine.kind != theirs.kind)
            return where + " (id " + Id(mine.id) + "): kind differs";
        if (mine.styles != theirs.styles)
            return where + " (id " + Id(mine.id) + "): styles differ";
    }
    return std::nullopt;
}

bool IsLaterString(int32_t id)
{
    return id > StringId::kLastOriginalString;
}

bool IsLaterBitmap(int32_t id)
{
    return id != BitmapId::kToolbox && id != BitmapId::kScrollButtons;
}

template <typename Map, typename IsLater>
std::vector<int32_t> MissingLater(const Map& module, const Map& reference, IsLater isLater)
{
    std::vector<int32_t> missing;
    for (const auto& entry : reference)
        if (isLater(entry.first) && !module.count(entry.first))
            missing.push_back(entry.first);
    return missing;
}

}  // namespace

MissingResources FindMissingLaterResources(const ResourceTable& module, const ResourceTable& reference)
{
    return {MissingLater(module.strings, reference.strings, IsLaterString),
            MissingLater(module.bitmaps, reference.bitmaps, IsLaterBitmap)};
}

// Each listed id must exist in reference, otherwise at() throws std::out_of_range. An entry that
// module already has under a listed id is overwritten.
void AddMissingResources(ResourceTable& module, const ResourceTable& reference, const MissingResources& missing)
{
    for (int32_t id : missing.strings)
        module.strings[id] = reference.strings.at(id);
    for (int32_t id : missing.bitmaps)
        module.bitmaps[id] = reference.bitmaps.at(id);
}

std::string DescribeMissingResources(const MissingResources& missing)
{
    std::string text;
    const auto add = [&text](const char* what, int32_t id) {
        // The separator is chosen while text is still unchanged, so only the first entry goes
        // without a comma.
        text += (text.empty() ? "" : ", ") + std::string(what) + " " + Id(id);
    };
    for (int32_t id : missing.strings)
        add("string", id);
    for (int32_t id : missing.bitmaps)
        add("bitmap", id);
    return text;
}

std::optional<std::string> FindIncompatibility(const ResourceTable& module, const ResourceTable& reference)
{
    if (auto problem = CompareIds(module.strings, reference.strings, "string"))
        return problem;
    if (auto problem = CompareIds(module.dialogs, reference.dialogs, "dialog"))
        return problem;
    if (auto problem = CompareIds(module.bitmaps, reference.bitmaps, "bitmap"))
        return problem;
    if (auto problem = CompareMarkers(module, reference))
        return problem;
    for (const auto& [id, dialog] : reference.dialogs)
        if (auto problem = CompareDialog(id, module.dialogs.at(id), dialog))
            return problem;
    // Only the size has to agree; pixels may differ.
    for (const auto& [id, bitmap] : reference.bitmaps) {
        const IndexedBitmap& mine = module.bitmaps.at(id);
        if (mine.width != bitmap.width || mine.height != bitmap.height)
            return "bitmap " + Id(id) + " is " + std::to_string(mine.width) + " x " + std::to_string(mine.height) +
                   " instead of " + std::to_string(bitmap.width) + " x " + std::to_string(bitmap.height);
    }
    return std::nullopt;
}

}  // namespace movrel::resources
