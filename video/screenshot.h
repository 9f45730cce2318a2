// Screenshots: 8-bit uncompressed Windows bitmaps of the frame buffer.
//
// The file's palette holds the sixteen colours of the set in use twice
// (entries 0-15 and 16-31) and black in entries 32-255, so the backdrop
// index 16 shows as colour 0, black, whatever the backdrop was on screen.
// Rows are stored bottom-up, width bytes each, padded to a multiple of 4
// bytes as the format requires (no padding at the usual width of 256).
//
// Use: createBMP("SVI000.BMP", 256, 192, vscr).
#pragma once

#include <cstdint>

constexpr int kBMPHeaderSize = 54;                       // file header and info header
constexpr int kBMPPixelOffset = kBMPHeaderSize + 1024;   // then 256 palette entries of 4 bytes

// Writes the picture (width x height indices, rows top to bottom) to the
// file through a temporary file renamed over it.  Returns 1 on success, 0
// when the file could not be written (nothing is left behind, no message)
// or the size is not a picture (width or height below 1 or above 4096).
int createBMP(const char* name, int width, int height, const uint8_t* data);
