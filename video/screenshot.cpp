// The bitmap writer.  Header fields are written one by one, little-endian.
#include "video/screenshot.h"

#include <cstring>
#include <vector>

#include "base/le_bytes.h"
#include "host/files.h"
#include "video/palette.h"

namespace {

constexpr char ID[2] = {'B', 'M'};
constexpr int kMaxSide = 4096;

void put16(uint8_t*& p, uint32_t v) {
    putLE16(p, static_cast<uint16_t>(v));
    p += 2;
}

void put32(uint8_t*& p, uint32_t v) {
    putLE32(p, v);
    p += 4;
}

// Rows of a bitmap are padded to whole 32-bit words; a 256-pixel row needs none.
constexpr uint32_t rowStride(uint32_t width) { return (width + 3) & ~3u; }

static_assert(2 + 3 * 4 + 40 == kBMPHeaderSize, "signature, file header, info header");
static_assert(kBMPPixelOffset == 1078 && rowStride(256) * 192 + kBMPPixelOffset == 50230);

uint8_t* putHeader(uint8_t* p, uint32_t width, uint32_t height) {
    uint32_t pixels = rowStride(width) * height;
    *p++ = ID[0];
    *p++ = ID[1];
    put32(p, pixels + kBMPPixelOffset);  // file size
    put32(p, 0);                         // reserved
    put32(p, kBMPPixelOffset);           // offset of the pixel rows
    put32(p, 40);                        // info header size
    put32(p, width);
    put32(p, height);                    // positive: rows bottom-up
    put16(p, 1);                         // planes
    put16(p, 8);                         // bits per pixel
    put32(p, 0);                         // no compression
    put32(p, pixels);                    // image size
    put32(p, 1);                         // horizontal resolution
    put32(p, 1);                         // vertical resolution
    put32(p, 0);                         // colours used: all 256
    put32(p, 0);                         // important colours: all
    return p;
}

// 256 entries of blue, green, red, 0: the set twice, then black.
uint8_t* putPalette(uint8_t* p) {
    for (int i = 0; i < 256; ++i) {
        const uint8_t* rgb = i < 32 ? paletteColor(i) : nullptr;
        *p++ = rgb ? rgb[2] : 0;
        *p++ = rgb ? rgb[1] : 0;
        *p++ = rgb ? rgb[0] : 0;
        *p++ = 0;
    }
    return p;
}

}  // namespace

int createBMP(const char* name, int width, int height, const uint8_t* data) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return 0;
    size_t rowBytes = static_cast<size_t>(width), stride = rowStride(width);
    std::vector<uint8_t> file(kBMPPixelOffset + stride * height);   // zero-filled: the padding
    uint8_t* p = putPalette(putHeader(file.data(), width, height));
    for (int y = height - 1; y >= 0; --y, p += stride) std::memcpy(p, data + y * rowBytes, rowBytes);
    return writeFileAtomic(name, file.data(), file.size()) ? 1 : 0;
}
