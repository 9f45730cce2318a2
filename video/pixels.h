// Eight pixels at a time: a pattern byte turned into a byte mask over eight
// consecutive frame-buffer bytes, for the screen modes and the sprites.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// For each pattern byte, 0xFF in the byte of every pixel whose bit is set;
// bit 7 is the leftmost pixel, the lowest address.
constexpr std::array<uint64_t, 256> makePixelMasks() {
    std::array<uint64_t, 256> masks{};
    for (int p = 0; p < 256; ++p)
        for (int i = 0; i < 8; ++i)
            if (p & (0x80 >> i)) {
                int shift = std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i);
                masks[p] |= uint64_t{0xFF} << shift;
            }
    return masks;
}
inline constexpr std::array<uint64_t, 256> kPixelMasks = makePixelMasks();
inline constexpr uint64_t kEveryByte = 0x0101010101010101;   // times c: c in all eight bytes

inline uint64_t load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store8(uint8_t* p, uint64_t v) { std::memcpy(p, &v, sizeof v); }

// Eight pixels at dst: fg where the pattern bit is set, else bg.
inline void put8(uint8_t* dst, uint8_t pattern, uint8_t fg, uint8_t bg) {
    store8(dst, kEveryByte * bg ^ (kEveryByte * (fg ^ bg) & kPixelMasks[pattern]));
}
