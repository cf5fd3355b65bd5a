// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer's clearing of big blocks: exactly the bytes asked for
// become zero, whatever the alignment of the block's ends.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/platform.h"

namespace {

TEST(PlatformZero, ClearsExactlyTheBlockAtAnyAlignment)
{
    struct Case {
        size_t offset, bytes;
    };
    // Empty, shorter than a line, within one line, whole lines, ragged on
    // either side or both, and a pawn cache.
    const Case cases[] = {{0, 0},    {3, 0},     {1, 1},    {5, 58}, {5, 63},      {0, 64},      {7, 64},
                          {64, 128}, {13, 1000}, {0, 1000}, {60, 8}, {0, 2621440}, {33, 2621440}};
    constexpr size_t Guard = 256;

    for (const Case &c : cases) {
        // A 64-byte aligned start, so that the offsets give every alignment.
        std::vector<uint8_t> buffer(Guard + c.offset + c.bytes + Guard + 64, 0xA5);
        uint8_t *base = buffer.data() + (64 - reinterpret_cast<uintptr_t>(buffer.data()) % 64) % 64 + Guard;
        platform_zero_uncached(base + c.offset, c.bytes);

        size_t wrong = 0;
        for (uint8_t *p = buffer.data(); p < buffer.data() + buffer.size(); ++p) {
            const bool inside = p >= base + c.offset && p < base + c.offset + c.bytes;
            wrong += *p != (inside ? 0 : 0xA5);
        }
        EXPECT_EQ(wrong, 0u) << "offset " << c.offset << ", " << c.bytes << " bytes";
    }
}

} // namespace
