// Little-endian fields of the stored formats (register block, PSG record,
// machine images, screenshots): every multi-byte value is written and read
// byte by byte, whatever the host's byte order.
#pragma once

#include <cstdint>

inline void putLE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void putLE32(uint8_t* p, uint32_t v) {
    putLE16(p, static_cast<uint16_t>(v));
    putLE16(p + 2, static_cast<uint16_t>(v >> 16));
}
inline uint16_t getLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t getLE32(const uint8_t* p) { return getLE16(p) | static_cast<uint32_t>(getLE16(p + 2)) << 16; }
