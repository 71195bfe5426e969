// The file format of resource modules ("Movrel_res_<tag>.ocx"): plain data,
// read by a checked parser that never trusts a length or a count. Version 1:
//
//   header (20 bytes, little-endian)
//     8 bytes  magic "MVRLRSRC"
//     u16      format version (1)
//     u16      language identifier of the resources
//     u32      payload size in bytes (the file is exactly header + payload)
//     u32      CRC-32 of the payload
//   payload
//     u32      record count, then each record:
//       u8 kind (1 string, 2 dialog template, 3 bitmap), u8 0, u16 0,
//       i32 resource id, u32 data size, data
//   string data:  UTF-16LE code units (no terminator)
//   text:         u16 unit count, UTF-16LE code units
//   dialog data:  u16 width, u16 height, u32 dialog styles, u16 font points,
//                 text font name, text caption, u16 control count, then per
//                 control: i32 id, u8 kind, u8 0, u32 styles, u16 x, u16 y,
//                 u16 width, u16 height, text
//   bitmap data:  u16 width, u16 height, width x height bytes, each a
//                 colour index 0..3 (black, dark grey, light grey, white)
//
// A file that breaks any rule is refused whole: nothing of it is used.
#pragma once

#include "resources/format/ResourceTable.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace movrel::resources {

namespace ModuleFormat {
constexpr char kMagic[8] = {'M', 'V', 'R', 'L', 'R', 'S', 'R', 'C'};
constexpr uint16_t kVersion = 1;
constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kMaxFileSize = 1u << 20;
constexpr uint32_t kMaxRecords = 4096;
constexpr std::size_t kMaxTextUnits = 4096;
constexpr int kMaxBitmapSide = 1024;
constexpr int kMaxDialogUnits = 4096;
constexpr std::size_t kMaxControls = 256;
constexpr int kMaxFontPoints = 96;
enum RecordKind : uint8_t { kString = 1, kDialog = 2, kBitmap = 3 };
}  // namespace ModuleFormat

enum class ModuleError {
    None,
    TooLarge,          // larger than the format allows
    Truncated,         // shorter than its header or its own sizes say
    BadMagic,          // not a resource module
    UnknownVersion,    // a format version this reader does not know
    SizeMismatch,      // header's payload size disagrees with the file
    ChecksumMismatch,  // payload damaged
    TooManyRecords,
    UnknownRecordKind,
    ReservedNotZero,
    RecordOverrun,  // a record or a field runs past its end
    TrailingData,   // bytes left over inside a record or the payload
    DuplicateId,
    BadText,    // NUL, unpaired surrogate or too long
    BadDialog,  // sizes, styles, kinds or control ids out of bounds
    BadBitmap,  // sizes out of bounds or a colour index above 3
};

const char* ModuleErrorText(ModuleError error);

struct ModuleReadResult {
    std::optional<ResourceTable> table;  // set exactly when error is None
    ModuleError error = ModuleError::None;
    std::string detail;  // where the reader stopped, for messages
};

ModuleReadResult ReadResourceModule(const uint8_t* data, std::size_t size);
inline ModuleReadResult ReadResourceModule(const std::vector<uint8_t>& bytes)
{
    return ReadResourceModule(bytes.data(), bytes.size());
}

// The bytes of a module holding table. The table must keep the format's
// limits (a script compiler checks them before).
std::vector<uint8_t> WriteResourceModule(const ResourceTable& table);

// Recomputes the header's size and checksum after the payload was changed
// (used by tests that damage modules on purpose).
void SealResourceModule(std::vector<uint8_t>& bytes);

}  // namespace movrel::resources
