/*
 * Answers resource lookups from a shared, read-only table that can be exchanged while lookups run.
 * Each lookup takes its own shared pointer under the lock and searches after releasing it, so a
 * table replaced meanwhile lives on until the lookup ends. An empty slot stands for the built-in
 * table, which CurrentResources puts in its place. LoadResourceModule only reads and checks a
 * module; installing it is a separate step through SetCurrentResources or ScopedCurrentResources.
 */
#include "resources/ResourceAccess.h"

#include "resources/format/ResourceCompatibility.h"
#include "resources/format/ResourceModuleFormat.h"

#include <mutex>

extern const unsigned char kMovrelBuiltinResources[];
extern const std::size_t kMovrelBuiltinResourcesSize;

namespace movrel::resources {

namespace {

// A static inside a function is made on first use, so lookups also work while other files' globals
// are still being constructed. CurrentSlot does the same for the pointer.
std::mutex& CurrentMutex()
{
    static std::mutex mutex;
    return mutex;
}

ResourceModulePtr& CurrentSlot()
{
    static ResourceModulePtr current;
    return current;
}

}  // namespace

ResourceModulePtr BuiltinResources()
{
    // The build checks that these bytes read back; an empty table here would
    // show as missing resources, never as a crash.
    static const ResourceModulePtr builtin = [] {
        ModuleReadResult read = ReadResourceModule(kMovrelBuiltinResources, kMovrelBuiltinResourcesSize);
        return std::make_shared<const ResourceTable>(read.table.value_or(ResourceTable{}));
    }();
    return builtin;
}

ResourceModulePtr CurrentResources()
{
    std::lock_guard<std::mutex> lock(CurrentMutex());
    ResourceModulePtr& current = CurrentSlot();
    // BuiltinResources does not take CurrentMutex, so it can be called with the lock held. The
    // result is never null, and callers use it unchecked.
    return current ? current : BuiltinResources();
}

void SetCurrentResources(ResourceModulePtr module)
{
    std::lock_guard<std::mutex> lock(CurrentMutex());
    CurrentSlot() = std::move(module);
}

// m_previous is set before the body runs, so it holds the module from before the change. Nested
// objects have to end in reverse order, as scopes do, or an older module would be put back too
// early.
ScopedCurrentResources::ScopedCurrentResources(ResourceModulePtr module) : m_previous(CurrentResources())
{
    SetCurrentResources(std::move(module));
}

ScopedCurrentResources::~ScopedCurrentResources()
{
    SetCurrentResources(std::move(m_previous));
}

std::optional<std::u16string> LoadString(int id)
{
    ResourceModulePtr module = CurrentResources();
    auto found = module->strings.find(id);
    if (found == module->strings.end())
        return std::nullopt;
    // Returns a copy, so the text stays valid after the module is replaced.
    return found->second;
}

std::optional<DialogTemplate> LoadDialogTemplate(int id)
{
    ResourceModulePtr module = CurrentResources();
    auto found = module->dialogs.find(id);
    if (found == module->dialogs.end())
        return std::nullopt;
    return found->second;
}

QImage RecolourBitmap(const IndexedBitmap& bitmap, const QPalette& palette)
{
    // The order is that of the numbers bitmap.At returns: a pixel with 2 is painted in the Button
    // colour.
    const QRgb colours[kBitmapColourCount] = {
        palette.color(QPalette::ButtonText).rgb(),
        palette.color(QPalette::Dark).rgb(),
        palette.color(QPalette::Button).rgb(),
        palette.color(QPalette::Light).rgb(),
    };
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.width; ++x)
            line[x] = colours[static_cast<int>(bitmap.At(x, y))];
    }
    return image;
}

QImage LoadBitmap(int id, const QPalette& palette)
{
    ResourceModulePtr module = CurrentResources();
    auto found = module->bitmaps.find(id);
    if (found == module->bitmaps.end())
        return QImage();
    return RecolourBitmap(found->second, palette);
}

ModuleLoadResult LoadResourceModule(const uint8_t* data, std::size_t size)
{
    ModuleReadResult read = ReadResourceModule(data, size);
    if (!read.table)
        return {nullptr, std::string(ModuleErrorText(read.error)) + " (" + read.detail + ")", {}};
    // The reference outlives the temporary pointer because the static one in BuiltinResources
    // keeps the table.
    const ResourceTable& builtin = *BuiltinResources();
    const MissingResources missing = FindMissingLaterResources(*read.table, builtin);
    // Filled in before the compatibility check, so that the check sees the completed table and an
    // older translation is not refused for strings or bitmaps added later.
    AddMissingResources(*read.table, builtin, missing);
    if (auto problem = FindIncompatibility(*read.table, builtin))
        return {nullptr, *problem, {}};
    // The table is moved only here, after the last check has read it; from now on it is shared as
    // const.
    return {std::make_shared<const ResourceTable>(std::move(*read.table)), {}, missing};
}

}  // namespace movrel::resources
