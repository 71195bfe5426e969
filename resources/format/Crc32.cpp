/*
 * Checksums data one byte at a time through a 256-entry table, built on the first call and then
 * kept.
 */
#include "resources/format/Crc32.h"

#include <array>

namespace movrel::resources {

namespace {

std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        // One step per bit of n, lowest first.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, std::size_t size)
{
    static const std::array<uint32_t, 256> table = MakeTable();
    // Starting from all ones makes leading zero bytes count; empty input still gives 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace movrel::resources
