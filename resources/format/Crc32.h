#pragma once

#include <cstddef>
#include <cstdint>

namespace movrel::resources {

// The common CRC-32 (reflected polynomial 0xEDB88320), as zip and PNG use it.
uint32_t Crc32(const uint8_t* data, std::size_t size);

}  // namespace movrel::resources
