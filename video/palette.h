// The three built-in colour sets of the sixteen VDP colours.
//
// Set 0 is the default, set 1 a brighter set, set 2 a grey scale; colours 0
// (transparent) and 1 (black) are black in all three.  The user picks one
// with "-pal"; the display (video/display.h) and the screenshots
// (video/screenshot.h) read the set in use through `palptr`.
//
// Use: setPalette(n) once after the options are read.
#pragma once

#include <cstdint>

extern const uint8_t SVIpal[3][16][3];   // the three sets one after the other: 16 RGB triples each
inline const uint8_t (&SVIpal0)[16][3] = SVIpal[0];
inline const uint8_t (&SVIpal1)[16][3] = SVIpal[1];
inline const uint8_t (&SVIpal2)[16][3] = SVIpal[2];

extern const uint8_t* palptr;   // the set in use: 16 RGB triples, 48 bytes
void setPalette(int n);         // 0, 1 or 2; any other number selects set 0

// The RGB triple of VDP colour c (0-15) in the set in use.
inline const uint8_t* paletteColor(int c) { return palptr + 3 * (c & 0x0F); }
