// The SV-806 card's character ROM: the user's 4 KB file, or svi's own font.
//
// Layout, for both: 256 character codes of 16 bytes, one byte per scan line
// of the cell (byte = code x 16 + line), bit 7 the leftmost of the cell's
// eight pixels.  The CRT controller's scan-line counter addresses the ROM
// with its low four bits, so rows of more than 16 lines show lines 0-15
// again.  font80Offset() is the one place this layout is written down.
//
// svi's own font, used while no ROM is given, follows the card's codes:
//   0x00-0x5F  the printable ASCII set 0x20-0x7F: an 8 x 8 design, the
//              glyph in lines 0-7 (descenders in line 7), lines 8-15 dark
//   0x60-0xBF  the same 96 characters in reverse video: every line of the
//              cell inverted; DEL (0x5F) is blank, so 0xBF, the BIOS's
//              cursor, is a solid block
//   0xC0-0xFF  2 x 3 block graphics from bits 5-0 of the code: bit 0 top
//              left, 1 top right, 2 middle left, 3 middle right, 4 bottom
//              left, 5 bottom right; halves of 4 pixels, thirds of lines
//              0-2, 3-5 and 6-7; lines 8-15 dark
//
// Use: setFont80(data, size) with the user's file read into memory, or
// nothing for the own font; the picture reads font80.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int kFont80Codes = 256;                        // character codes
constexpr int kFont80Lines = 16;                         // bytes per code, one per scan line
constexpr int kFont80Size = kFont80Codes * kFont80Lines; // 4096: a 2732 EPROM

// Where the byte of a code's scan line sits in the ROM.
constexpr int font80Offset(int code, int line) { return code * kFont80Lines + line; }

extern const std::array<uint8_t, kFont80Size> ownFont80;   // svi's own font, built at compile time
extern const uint8_t* font80;   // the character ROM in use: kFont80Size bytes, ownFont80 or the user's

// Takes the first kFont80Size bytes of a character ROM image as the font in
// use.  An image shorter than that is refused: false, and the font in use
// stays as it was.
bool setFont80(const uint8_t* data, size_t size);
void useOwnFont80();   // back to svi's own font

// The eight pixels of a code's scan line; lines past 15 wrap as on the card.
inline uint8_t font80Line(uint8_t code, int line) { return font80[font80Offset(code, line & 15)]; }
