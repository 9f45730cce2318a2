// The three colour sets of the sixteen VDP colours.
#pragma once

#include <cstdint>

extern const uint8_t* palptr;   // the set in use: 16 RGB triples
void setPalette(int n);         // 0, 1 or 2
