// The component's resource lookups: strings, dialog templates and bitmaps,
// answered from the current resource module. The current module starts as
// the built-in US English resources; the language steps in language/ replace
// it with the module of a control's language.
#pragma once

#include "resources/ResourceIds.h"
#include "resources/format/ResourceCompatibility.h"
#include "resources/format/ResourceTable.h"

#include <QImage>
#include <QPalette>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace movrel::resources {

// The string with this id, or nothing when the module has none (the operator
// lists rely on that to stop).
std::optional<std::u16string> LoadString(int id);

// The bitmap with this id recoloured to palette: black becomes ButtonText,
// dark grey Dark, light grey Button and white Light. A null QImage when the
// module has no such bitmap. Call it again after a palette change.
QImage LoadBitmap(int id, const QPalette& palette);

// The dialog template with this id, or nothing.
std::optional<DialogTemplate> LoadDialogTemplate(int id);

using ResourceModulePtr = std::shared_ptr<const ResourceTable>;

// The resources compiled into the component (language 0x0409).
ResourceModulePtr BuiltinResources();

// Where the lookups above answer from. Safe to call from any thread.
ResourceModulePtr CurrentResources();
// Installs module as the current one; null installs the built-in resources.
void SetCurrentResources(ResourceModulePtr module);

// Installs a module for the life of the object, then restores the previous one.
class ScopedCurrentResources {
public:
    explicit ScopedCurrentResources(ResourceModulePtr module);
    ~ScopedCurrentResources();
    ScopedCurrentResources(const ScopedCurrentResources&) = delete;
    ScopedCurrentResources& operator=(const ScopedCurrentResources&) = delete;

private:
    ResourceModulePtr m_previous;
};

// Paints an indexed bitmap in the palette's colours (as LoadBitmap does).
QImage RecolourBitmap(const IndexedBitmap& bitmap, const QPalette& palette);

struct ModuleLoadResult {
    ResourceModulePtr module;  // null when refused
    std::string error;         // why it was refused
    // The later strings and bitmaps the module lacked; the module holds the
    // built-in English ones in their place.
    MissingResources missing;
};

// Reads the bytes of a resource module file and accepts it only when it can
// stand in for the built-in resources as a whole, once the strings and
// bitmaps added after the first set that it lacks are taken from them.
ModuleLoadResult LoadResourceModule(const uint8_t* data, std::size_t size);

}  // namespace movrel::resources
