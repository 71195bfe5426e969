// Fuzz-style test of the module reader: many random damages of valid modules
// (most of them resealed so that they pass the checksum and reach the
// parser). The reader must never crash or read out of bounds (the asan
// build watches that), and whatever it accepts must be a table that writes
// and reads back unchanged.
#include "ModuleTestData.h"

#include "resources/format/ResourceModuleFormat.h"

#include <gtest/gtest.h>

#include <random>

namespace movrel::resources {
namespace {

using Bytes = std::vector<uint8_t>;

class Mutator {
public:
    explicit Mutator(uint32_t seed) : m_random(seed) {}

    Bytes Mutate(Bytes bytes)
    {
        int steps = 1 + Below(4);
        for (int i = 0; i < steps && !bytes.empty(); ++i) {
            switch (Below(7)) {
            case 0:
                bytes[Below(bytes.size())] ^= static_cast<uint8_t>(1u << Below(8));
                break;
            case 1:
                bytes[Below(bytes.size())] = static_cast<uint8_t>(Below(256));
                break;
            case 2:
                bytes.resize(Below(bytes.size()));
                break;
            case 3:
                bytes.insert(bytes.begin() + Below(bytes.size() + 1), Below(16) + 1, static_cast<uint8_t>(Below(256)));
                break;
            case 4: {
                std::size_t at = Below(bytes.size());
                bytes.erase(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + 1 + Below(16)));
                break;
            }
            case 5:
                PutBoundary(bytes);
                break;
            default: {
                std::size_t from = Below(bytes.size()), to = Below(bytes.size());
                std::size_t count = std::min({bytes.size() - from, bytes.size() - to, Below(32) + 1});
                std::copy_n(Bytes(bytes.begin() + from, bytes.begin() + from + count).begin(), count,
                            bytes.begin() + to);
                break;
            }
            }
        }
        return bytes;
    }

    bool Chance(int percent) { return Below(100) < static_cast<std::size_t>(percent); }

private:
    std::size_t Below(std::size_t n)
    {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random);
    }

    // Counts and sizes at their edges: the values that break careless readers.
    void PutBoundary(Bytes& bytes)
    {
        static const uint32_t values[] = {0,       1,          2,           0x7F,        0x80,
                                          0xFF,    0x100,      0x7FFF,      0x8000,      0xFFFF,
                                          0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
        uint32_t value = values[Below(sizeof values / sizeof values[0])];
        int width = Chance(50) ? 2 : 4;
        if (bytes.size() < static_cast<std::size_t>(width))
            return;
        std::size_t at = Below(bytes.size() - width + 1);
        for (int i = 0; i < width; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }

    std::mt19937 m_random;
};

void CheckReader(const Bytes& seed, uint32_t randomSeed, int rounds)
{
    Mutator mutator(randomSeed);
    int accepted = 0;
    for (int round = 0; round < rounds; ++round) {
        Bytes bytes = mutator.Mutate(seed);
        if (mutator.Chance(90))
            SealResourceModule(bytes);
        ModuleReadResult read = ReadResourceModule(bytes);
        ASSERT_EQ(read.table.has_value(), read.error == ModuleError::None) << "round " << round;
        if (!read.table)
            continue;
        ++accepted;
        ModuleReadResult again = ReadResourceModule(WriteResourceModule(*read.table));
        ASSERT_TRUE(again.table) << "round " << round;
        ASSERT_EQ(*again.table, *read.table) << "round " << round;
    }
    // Some damages leave a valid module (a changed text, a changed id); the
    // round trip above must have been exercised.
    EXPECT_GT(accepted, 0);
}

TEST(ModuleReaderFuzz, SampleModuleSurvivesRandomDamage)
{
    CheckReader(WriteResourceModule(testing::SampleTable()), 20240611u, 20000);
}

TEST(ModuleReaderFuzz, LanguageModuleSurvivesRandomDamage)
{
    Bytes module = testing::ReadFileBytes(MOVREL_TEST_MODULE_DIR "/Movrel_res_DEU.ocx");
    ASSERT_FALSE(module.empty());
    CheckReader(module, 7u, 3000);
}

}  // namespace
}  // namespace movrel::resources
