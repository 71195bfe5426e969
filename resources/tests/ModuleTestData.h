// Shared test data of the resource tests: a small table with every kind of
// record, and a builder for hand-made (possibly damaged) module files.
#pragma once

#include "resources/format/ResourceModuleFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace movrel::resources::testing {

ResourceTable SampleTable();

std::vector<uint8_t> ReadFileBytes(const std::string& path);

// Builds module bytes field by field; Finish() writes the header with the
// right sizes and checksum unless told otherwise.
class RawModule {
public:
    RawModule& U8(uint32_t value);
    RawModule& U16(uint32_t value);
    RawModule& U32(uint32_t value);
    RawModule& Units(const std::u16string& text);
    RawModule& Text(const std::u16string& text);  // u16 count + units
    // A record header followed by its data.
    RawModule& Record(uint8_t kind, int32_t id, const std::vector<uint8_t>& data);
    std::vector<uint8_t> Bytes() const { return m_bytes; }
    std::vector<uint8_t> Finish(uint32_t recordCount, uint16_t version = ModuleFormat::kVersion,
                                uint16_t language = 0x0409) const;

private:
    std::vector<uint8_t> m_bytes;
};

std::vector<uint8_t> StringData(const std::u16string& text);
std::vector<uint8_t> BitmapData(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels);

}  // namespace movrel::resources::testing
