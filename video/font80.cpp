// svi's own character set for the 80-column card, and the ROM in use.
#include "video/font80.h"

#include <cstring>

#include "base/own_font.h"

namespace {

// The glyphs (base/own_font.h) in the card's layout: lines 8-15 dark.
constexpr std::array<uint8_t, kFont80Size> makeOwnFont() {
    std::array<uint8_t, kFont80Size> rom{};
    for (int code = 0; code < kFont80Codes; ++code)
        for (int line = 0; line < kFont80Lines; ++line) rom[font80Offset(code, line)] = ownGlyphLine(code, line);
    return rom;
}

uint8_t userFont[kFont80Size];   // the user's character ROM, once given

}  // namespace

constexpr std::array<uint8_t, kFont80Size> ownFont80 = makeOwnFont();
const uint8_t* font80 = ownFont80.data();

bool setFont80(const uint8_t* data, size_t size) {
    if (size < static_cast<size_t>(kFont80Size)) return false;
    std::memcpy(userFont, data, kFont80Size);
    font80 = userFont;
    return true;
}

void useOwnFont80() { font80 = ownFont80.data(); }
